// The chart view's planning commands: isochrones and their displays, the vector animation, the
// GRIB view with its bar (time, fields, options, files), and the GRIB request mailed for an area
// dragged on the chart. The handlers are thin: the work is the isochrone layer's, the GRIB view
// layer's and the plan set-up document's.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "DataFolder.h"
#include "DrawContext.h"
#include "GribDecoder.h"
#include "GribEditor.h"
#include "GribRequest.h"
#include "GribViewLayer.h"
#include "IsochroneLayer.h"
#include "MailSender.h"
#include "MenuTable.h"
#include "PlanningDialogs.h"
#include "Profile.h"
#include "ProgramResources.h"
#include "UiServices.h"
#include "VNavFrm.h"

namespace {

// Command numbers of the planning, animation and GRIB commands; 32886 to 32890 form a range that
// the registration walks in a loop.
constexpr int kCmdDoIsochrones = 32783;
constexpr int kCmdOptimumDetails = 32784;
constexpr int kCmdIsochroneLayers = 32865;
constexpr int kCmdShowCurrent = 32866;
constexpr int kCmdShowWind = 32867;
constexpr int kCmdShowIsochrones = 32868;
constexpr int kCmdSetupPlan = 32869;
constexpr int kCmdAnimationStart = 32879;
constexpr int kCmdAnimationBack = 32880;
constexpr int kCmdAnimationStop = 32881;
constexpr int kCmdAnimationPlay = 32882;
constexpr int kCmdAnimationForward = 32883;
constexpr int kCmdAnimationEnd = 32884;
constexpr int kCmdShowAnimation = 32885;
constexpr int kCmdVectorArrows = 32886;
constexpr int kCmdWindVectors = 32890;
constexpr int kCmdEditGribs = 32893;
constexpr int kCmdGribView = 34003;
constexpr int kCmdFindGribFile = 34221;
constexpr int kCmdGribRequestArea = 34223;
// The key under which the GRIB editor's window placement is loaded and saved.
constexpr int kGribEditorPlacement = 653;

// Active and ActiveWithWindGrid test the plot for null before use. OptionOn gives 0 without a
// plot, so an option counts as off then.
bool Active() { return g_chartPlot != nullptr && g_chartPlot->IsochronesActive(); }
int OptionOn(int command) {
    return g_chartPlot != nullptr ? g_chartPlot->IsIsochroneOptionOn(command) : 0;
}
bool ActiveWithWindGrid() { return Active() && g_chartPlot->UsesWindGrid() != 0; }

// Null without a plot, and also when the plot's GRIB layer is not a GribViewLayer.
GribViewLayer* GribLayer() {
    return g_chartPlot != nullptr ? dynamic_cast<GribViewLayer*>(g_chartPlot->GribLayer()) : nullptr;
}

// A named child (the decimal id) of the frame's GRIB bar; null without a frame, a bar or such a
// child.
template <typename W>
W* BarControl(VNavFrm* frame, int id) {
    return frame != nullptr && frame->GribBar() != nullptr
               ? frame->GribBar()->findChild<W*>(QString::number(id))
               : nullptr;
}

}  // namespace

// Empty until a test sets it; the header gives the Saildocs Setup dialog as the empty case.
std::function<bool(int, int, int, int, std::string*)> CVeltraneView::s_gribRequestDialog;
// Set by OnDownloadFinished and cleared by the exchange in OnFindGribFile.
std::atomic<bool> g_downloadFinished{false};

// The update callbacks keep these modes apart. Isochrone computation and plan set-up are refused
// while GRIB editing is on. Animation and GRIB editing each disable the other. Plan set-up is also
// refused while the animation runs or chart interaction is 1.
void CVeltraneView::RegisterPlanningCommands() {
    OnCommand(kCmdDoIsochrones, [this](int) { OnDoIsochrones(); }, [](CmdUI& ui) {
        ui.Enable(!(ActiveWithWindGrid() && OptionOn(kCmdEditGribs) != 0));
    });
    OnCommand(kCmdOptimumDetails, [](int) { if (g_chartPlot) g_chartPlot->ShowOptimumRoute(); },
              [](CmdUI& ui) { ui.Enable(Active()); });
    OnCommand(kCmdIsochroneLayers, [this](int) { OnIsochroneLayers(); },
              [](CmdUI& ui) { ui.Enable(Active()); });
    // The three display options share one handler that receives its own command id; they are
    // disabled during chart interaction.
    for (int option : {kCmdShowCurrent, kCmdShowWind, kCmdShowIsochrones})
        OnCommand(option, [this](int id) { OnToggleIsochroneOption(id); },
                  [this, option](CmdUI& ui) {
                      ui.Enable(m_chartInteraction == 0);
                      ui.SetCheck(Active() && OptionOn(option) != 0);
                  });
    OnCommand(kCmdShowAnimation, [this](int) { OnShowAnimation(); }, [this](CmdUI& ui) {
        ui.Enable(m_chartInteraction == 0 && OptionOn(kCmdEditGribs) == 0);
        ui.SetCheck(Active() && OptionOn(kCmdShowAnimation) != 0);
    });
    OnCommand(kCmdEditGribs, [this](int) { OnEditGribs(); }, [this](CmdUI& ui) {
        ui.Enable(ActiveWithWindGrid() && m_chartInteraction == 0 && OptionOn(kCmdShowAnimation) == 0);
        ui.SetCheck(ActiveWithWindGrid() && OptionOn(kCmdEditGribs) != 0);
    });
    OnCommand(kCmdSetupPlan, [this](int) { OnSetupPlan(); }, [this](CmdUI& ui) {
        ui.Enable(!(ActiveWithWindGrid() && OptionOn(kCmdEditGribs) != 0) &&
                  !(Active() && OptionOn(kCmdShowAnimation) != 0) && m_chartInteraction != 1);
    });
    for (int command : {kCmdAnimationStart, kCmdAnimationBack, kCmdAnimationStop,
                        kCmdAnimationForward, kCmdAnimationEnd})
        OnCommand(command, [this](int id) { OnAnimationCommand(id); });
    // Five commands, 32886 to 32890 inclusive, each checked by the plot's state for that command.
    for (int command = kCmdVectorArrows; command <= kCmdWindVectors; ++command)
        OnCommand(command, [this](int id) { OnAnimationCommand(id); }, [command](CmdUI& ui) {
            ui.SetCheck(Active() && g_chartPlot->IsAnimationCommandChecked(command) != 0);
        });
    OnCommand(kCmdAnimationPlay, [this](int) { OnAnimationPlay(); }, [](CmdUI& ui) {
        // Play is shown checked by the plot's state for the vector-arrows command.
        ui.SetCheck(Active() && g_chartPlot->IsAnimationCommandChecked(kCmdVectorArrows) != 0);
    });
    OnCommand(kCmdGribView, [this](int) { OnGribView(); }, [](CmdUI& ui) {
        ui.SetCheck(g_chartPlot != nullptr && g_chartPlot->GribLayerShown());
    });
    OnCommand(kCmdFindGribFile, [this](int) { OnFindGribFile(); });
    OnCommand(kCmdGribRequestArea, [this](int) { OnZoomSaildocsArea(); }, [](CmdUI& ui) {
        // The Saildocs area command needs a mail program: it is enabled when one is available and
        // otherwise taken out of the menu.
        const bool available = TheMailSender().Available();
        ui.Enable(available);
        if (available || ui.m_menu == nullptr || ui.m_action == nullptr) return;
        // Without a mail program the entry goes, with one of the separators around it.
        QMenu* menu = ui.m_menu;
        const auto actions = menu->actions();
        // The index is taken before removal, so afterwards the entry that followed sits at the
        // same index. For example, [A, sep, X, sep, B] with X at 2 becomes [A, sep, sep, B]. Both
        // neighbours are separators, so rest[1] goes, leaving [A, sep, B]. A single neighbouring
        // separator stays.
        const int at = static_cast<int>(actions.indexOf(ui.m_action));
        ui.RemoveFromMenu();
        const auto rest = menu->actions();
        const bool above = at > 0 && rest[at - 1]->isSeparator();
        const bool below = at < rest.size() && rest[at]->isSeparator();
        if (above && below) menu->removeAction(rest[at - 1]);
    });

    // The isochrone layer's dialogs and the animation's frames.
    IsochroneLayer::s_optimumRouteDialog = [this](IsochroneRouter& router) {
        OptimumRouteDialog d(router, this);
        d.exec();
    };
    IsochroneLayer::s_selectLayersDialog = [this](bool choices[3]) {
        SelectIsochroneLayersDialog d(choices, this);
        return d.exec() == QDialog::Accepted;
    };
    // The hooks below hold a QPointer to the view, so each one returns without effect once the
    // view is destroyed.
    QPointer<CVeltraneView> self(this);
    // The GRIB forecast editor: its messages reach the view through its event queue.
    IsochroneLayer::s_openGribEditor = [self](ChartWindowHandle, IsochroneRouter& router) {
        // Nothing opens without a wind grid; an editor that is already open is raised and
        // activated instead of a second one being made.
        if (self.isNull() || router.WindGrid() == nullptr) return;
        if (!self->m_gribEditor.isNull()) {
            self->m_gribEditor->raise();
            self->m_gribEditor->activateWindow();
            return;
        }
        // Turns a view member into a callback that queues the call on the view's event loop. The
        // view's existence is checked both when the call is posted and when it runs.
        const auto post = [self](void (CVeltraneView::*handler)()) {
            return [self, handler] {
                if (!self.isNull())
                    QMetaObject::invokeMethod(self.data(), [self, handler] {
                        if (!self.isNull()) (self.data()->*handler)();
                    }, Qt::QueuedConnection);
            };
        };
        GribEditorHost host;
        host.gridChanged = post(&CVeltraneView::OnGribEditRedraw);
        host.overlayChanged = post(&CVeltraneView::OnGribEditRefresh);
        host.closed = post(&CVeltraneView::OnReleaseHold);
        // Loads the saved placement under kGribEditorPlacement; nullopt when none was loaded.
        host.loadPlacement = []() -> std::optional<WindowPlacement> {
            WindowPlacement p;
            if (theApp.LoadWindowPlacement(p, kGribEditorPlacement)) return p;
            return std::nullopt;
        };
        host.savePlacement = [](const WindowPlacement& p) { theApp.SaveWindowPlacement(p, kGribEditorPlacement, 0); };
        // The test hook adjusts the host before the editor is constructed with it.
        if (self->m_gribEditorHost) self->m_gribEditorHost(host);
        // The editor is a child of the view. m_gribEditor is a QPointer and turns null when the
        // editor is destroyed, so the next open makes a new one.
        self->m_gribEditor = new VGRIBEditFrm(router, *router.WindGrid(), std::move(host), self.data());
        self->m_gribEditor->show();
    };
    IsochroneLayer::s_closeGribEditor = [self] {
        if (!self.isNull()) {
            // Asks an open editor to close, with argument true; without an editor nothing happens.
            if (VGRIBEditFrm* editor = self->GribEditor()) editor->CloseEditor(true);
        }
    };
    IsochroneLayer::s_showFrame = [self](ChartWindowHandle, const QImage& frame, const std::string& label,
                                         std::shared_ptr<const std::atomic<bool>> live) {
        // Any thread: the frame reaches the view through its event queue, and is shown only if
        // its animation has not ended or captured the view anew in the meantime.
        if (self.isNull()) return;
        // The frame and label are captured by value; live is read when the queued call runs, so a
        // frame of an ended or restarted animation is dropped.
        QMetaObject::invokeMethod(self.data(), [self, frame, label, live] {
            if (!self.isNull() && live->load()) self->ShowAnimationFrame(frame, label);
        }, Qt::QueuedConnection);
    };
}

// m_gribEditor is only assigned a new VGRIBEditFrm in this file, which is what the static_cast
// relies on.
VGRIBEditFrm* CVeltraneView::GribEditor() const { return static_cast<VGRIBEditFrm*>(m_gribEditor.data()); }

// Wires the GRIB bar's controls by id. The six check boxes map in order to field flags 0 to 5:
// wind, current, pressure, temperature, wind contours and current contours. The connections use
// clicked and activated, which follow user actions only, so OpenGribViewFile's setChecked, clear
// and addItem calls do not reach these handlers.
void CVeltraneView::ConnectGribBar() {
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    if (frame == nullptr || frame->GribBar() == nullptr) return;
    if (auto* b = BarControl<QPushButton>(frame, VNavFrm::kGribFileButton))
        connect(b, &QPushButton::clicked, this, [this] { OnSelectGribFile(); });
    if (auto* c = BarControl<QComboBox>(frame, VNavFrm::kGribTimes))
        connect(c, &QComboBox::activated, this, [this](int i) { OnGribTimeChanged(i); });
    const std::pair<int, int> flags[] = {{VNavFrm::kGribWind, 0},          {VNavFrm::kGribCurrent, 1},
                                         {VNavFrm::kGribPressure, 2},      {VNavFrm::kGribTemperature, 3},
                                         {VNavFrm::kGribWindContours, 4},  {VNavFrm::kGribCurrentContours, 5}};
    for (const auto& [id, flag] : flags)
        if (auto* box = BarControl<QCheckBox>(frame, id))
            connect(box, &QCheckBox::clicked, this, [this, flag = flag](bool on) { OnGribField(flag, on); });
    if (auto* o = BarControl<QPushButton>(frame, VNavFrm::kGribOptions))
        connect(o, &QPushButton::clicked, this, [this] { OnGribOptions(); });
}

// ---------------------------------------------------------------- planning

void CVeltraneView::OnDoIsochrones() {
    // A hold of 1 covers the computation. Each painter lives in its own block and ends before
    // RedrawOverlays or Invalidate paints the same buffer, since an image takes one active painter
    // at a time.
    if (g_chartPlot == nullptr || m_backBuffer.isNull()) return;
    m_hold.Hold(1, kCmdDoIsochrones);
    // The old router's fronts and route leave the chart before the new computation draws, and
    // also when its set-up fails: the chart is shown again without them, as a zoom shows it.
    bool cleared = false;
    {
        QPainter p(&m_backBuffer);
        cleared = g_chartPlot->ClearIsochrones(&p);
    }
    if (cleared) RedrawOverlays();
    int computed = 0;
    {
        QPainter p(&m_backBuffer);
        computed = g_chartPlot->DoIsochrones(&p);
    }
    // The fronts and the route were drawn over the boat and the laylines as they were computed,
    // and the next update would put back what lay under those before (the route round the boat
    // wiped): the overlays are drawn again in their order, as a full redraw draws them.
    if (computed != 0) RedrawOverlays();
    {
        QPainter p(&m_backBuffer);
        // The finished picture is kept as the view snapshot, together with the client rectangle.
        m_snapshot.Save(&p, Client());
    }
    // The hold ends once the snapshot is taken, also when the computation gave nothing.
    m_hold.SetCount(0);
    // Only a successful computation shows the isochrone buttons, hides the time bar and asks for
    // the toolbar to be redrawn.
    if (computed != 0) {
        if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) {
            frame->ShowIsochroneButtons(true);
            frame->ShowTimeBar(false);
            frame->RequestToolbarRedraw();
        }
    }
    update();
}

void CVeltraneView::OnIsochroneLayers() {
    if (g_chartPlot == nullptr) return;
    g_chartPlot->SelectIsochroneLayers();
    Invalidate();
}

void CVeltraneView::OnToggleIsochroneOption(int command) {
    if (g_chartPlot == nullptr) return;
    g_chartPlot->ToggleIsochroneOption(command);
    Invalidate();
}

void CVeltraneView::OnShowAnimation() {
    if (g_chartPlot == nullptr) return;
    g_chartPlot->ToggleIsochroneOption(kCmdShowAnimation);
    // The option is read back after the toggle; the time bar follows it, even when the buffer does
    // not yet exist and no drawing follows.
    const bool on = OptionOn(kCmdShowAnimation) != 0;
    if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) frame->ShowTimeBar(on);
    if (m_backBuffer.isNull()) return;
    QPainter p(&m_backBuffer);
    // Starting needs active isochrones: a hold, the animation area set on the buffer, and that
    // painter as the current drawing context while the animation begins.
    if (Active() && on) {
        m_hold.Hold(1, kCmdShowAnimation);
        g_chartPlot->SetAnimationArea(&p);
        CurrentDCScope scope(&p);  // the animation starts from the picture being drawn
        g_chartPlot->BeginAnimation(this);
    } else {
        // Stopping clears the hold's count; when the hold still names a command, the count is set
        // to 5 instead.
        m_hold.SetCount(0);
        if (m_hold.Command() != 0) m_hold.SetCount(5);
        g_chartPlot->StopAnimation(&p);  // the picture from before the animation back
    }
    p.end();
    update();
}

void CVeltraneView::OnEditGribs() {
    if (!ActiveWithWindGrid()) return;
    // With the option already on, only the editor is opened again; the open hook raises an
    // existing one.
    if (OptionOn(kCmdEditGribs) != 0) {
        g_chartPlot->OpenGribEditor(this);
        return;
    }
    // First use: hold, option on, editor open, then a full pass.
    m_hold.Hold(1, kCmdEditGribs);
    g_chartPlot->ToggleIsochroneOption(kCmdEditGribs);
    g_chartPlot->OpenGribEditor(this);
    Invalidate();
}

void CVeltraneView::OnSetupPlan() {
    // The test hook replaces the Planning Setup dialog.
    if (m_planningSetupDialog) {
        m_planningSetupDialog();
        return;
    }
    PlanningSetupDialog d(this);
    d.exec();
}

void CVeltraneView::OnAnimationCommand(int command) {
    if (g_chartPlot == nullptr || m_backBuffer.isNull()) return;
    QPainter p(&m_backBuffer);
    // The painter ends before the repaint, so the screen shows the finished buffer.
    g_chartPlot->OnAnimationCommand(&p, command);
    p.end();
    update();
}

void CVeltraneView::OnAnimationPlay() {
    if (g_chartPlot == nullptr) return;
    // A hold count of 1 while playing; the frames arrive through s_showFrame and
    // ShowAnimationFrame.
    m_hold.SetCount(1);
    g_chartPlot->PlayAnimation(this);
}

void CVeltraneView::ShowAnimationFrame(const QImage& frame, const std::string& label) {
    // Ignored before the back buffer exists or for an empty frame. The frame is drawn from the
    // top-left corner, its label goes to the frame's time bar, and m_animationFrames counts the
    // frames shown.
    if (m_backBuffer.isNull() || frame.isNull()) return;
    {
        QPainter p(&m_backBuffer);
        p.drawImage(0, 0, frame);
    }
    ++m_animationFrames;
    if (auto* f = dynamic_cast<VNavFrm*>(GetParentFrame())) f->SetTimeText(label);
    update();
}

// ---------------------------------------------------------------- GRIB view

void CVeltraneView::OnGribView() {
    if (g_chartPlot == nullptr) return;
    SetMouseMode(kModeNone);
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    // Turning off: layer hidden, bar hidden, the layer's kept background discarded, and the hold
    // cleared as in OnShowAnimation. Turning on: layer and bar shown with a hold count of 1. A
    // full pass follows either way.
    if (g_chartPlot->GribLayerShown()) {
        g_chartPlot->ShowGribView(0);
        if (frame != nullptr) frame->ShowGribBar(false);
        if (GribViewLayer* layer = GribLayer()) layer->DiscardBackground();
        m_hold.SetCount(0);
        if (m_hold.Command() != 0) m_hold.SetCount(5);
    } else {
        g_chartPlot->ShowGribView(1);
        if (frame != nullptr) frame->ShowGribBar(true);
        m_hold.SetCount(1);
    }
    Invalidate();
}

void CVeltraneView::RedrawGribLayer() {
    if (g_chartPlot == nullptr || GribLayer() == nullptr || m_backBuffer.isNull()) return;
    // The layer lies under the marks, the boat and the laylines, and the laylines and the boat
    // have moved since its picture was kept: putting that picture back would lose some figures
    // and double others. So every overlay is drawn again over the kept chart.
    RedrawOverlays();
}

// Falls back to a full pass when one is pending (m_redrawAll), when the buffer no longer matches
// the widget's size, or when the plot cannot redraw the overlays. For example, an 800x600 buffer
// in a view resized to 1024x768 takes the full pass.
void CVeltraneView::RedrawOverlays() {
    if (g_chartPlot == nullptr || m_backBuffer.isNull()) return;
    if (m_redrawAll != 0 || m_backBuffer.size() != size()) {
        Invalidate();
        return;
    }
    bool drawn = false;
    {
        QPainter p(&m_backBuffer);
        drawn = g_chartPlot->RedrawOverlays(&p);
        // The view's own figures go on top of the plot's overlays while the same painter is
        // active.
        if (drawn) DrawViewFigures(p);
    }
    if (!drawn) {
        Invalidate();
        return;
    }
    update();
}

// The combo's index becomes the layer's time; the readout is refreshed after the redraw for that
// time.
void CVeltraneView::OnGribTimeChanged(int index) {
    GribViewLayer* layer = GribLayer();
    if (layer == nullptr) return;
    layer->SetTimeIndex(index);
    RedrawGribLayer();
    ShowGribReadout();
}

void CVeltraneView::OnGribField(int flag, bool on) {
    GribViewLayer* layer = GribLayer();
    // Flag is 0 to 5 from ConnectGribBar and indexes the layer's six-entry flag array; without an
    // array nothing changes.
    if (layer == nullptr || layer->Data().FieldFlags() == nullptr) return;
    (*layer->Data().FieldFlags())[static_cast<std::size_t>(flag)] = on ? 1 : 0;
    RedrawGribLayer();
}

void CVeltraneView::OnGribOptions() {
    GribViewLayer* layer = GribLayer();
    // The dialog needs loaded grid data; its record starts from the layer's settings.
    if (layer == nullptr || !layer->HasGridData()) return;
    GribViewPropertiesDialog d(this);
    d.m_record = layer->GetSettings();
    if (m_gribOptionsDialog)
        m_gribOptionsDialog(d);
    else
        d.exec();
    // Whatever closed the dialog, its record is written.
    layer->SetSettings(d.m_record);
    RedrawGribLayer();
}

// The "Get GRIB file" pop-up: entries are the main window's command actions, with a CANCEL entry
// and update states added. It is shown 20 pixels in and 40 above the view's foot, or handed to the
// test hook.
void CVeltraneView::OnSelectGribFile() {
    App* app = App::Get();
    std::unique_ptr<QMenu> menu(LoadPopup(kMenuGetGribFile, 0, this, [](int id, const std::string& text) -> QAction* {
        App* a = App::Get();
        return a != nullptr && a->m_pMainWnd != nullptr ? a->m_pMainWnd->CommandAction(id, text) : nullptr;
    }));
    if (menu == nullptr) return;
    menu->addSeparator();
    menu->addAction("CANCEL");
    if (app != nullptr && app->m_pMainWnd != nullptr) app->m_pMainWnd->UpdateMenu(menu.get());
    if (m_popupHook)
        m_popupHook(menu.get());
    else
        menu->exec(mapToGlobal(QPoint(20, height() - 40)));
}

void CVeltraneView::OnFindGribFile() {
    // After a download the files are in the download folder; otherwise the chooser starts in
    // the data folder.
    std::string start;
    // The exchange clears the flag, so only the first search after a download starts in the folder
    // from the profile; an empty entry falls back to the data folder.
    if (g_downloadFinished.exchange(false)) start = GetProfileString("data files", "zelor", "");
    if (start.empty()) start = DataFolder().string();
    std::optional<std::string> chosen;
    if (m_chooseGribFile) {
        chosen = m_chooseGribFile(start);
    } else {
        // A cancelled dialog returns an empty name, which leaves chosen empty and opens nothing.
        const QString f = QFileDialog::getOpenFileName(
            this, {}, QString::fromStdString(start),
            "Grib Files (*.grb *.bin);;CGF Files (*.cgf);;All files (*)");
        if (!f.isEmpty()) chosen = f.toStdString();
    }
    if (chosen) OpenGribViewFile(*chosen);
}

void CVeltraneView::OpenGribViewFile(const std::string& path) {
    GribViewLayer* layer = GribLayer();
    if (layer == nullptr) return;
    // Any name IsGridFileName does not accept is taken as a GRIB file and decoded first; the
    // refused and unwritten lists collect its messages.
    const bool grib = !IsGridFileName(path);
    // The decoder checks what it reads and removes the cut files of an earlier decoding, so a
    // file it cannot read leaves nothing to load. The messages it leaves out are named once,
    // over the fields that did load.
    std::vector<std::string> refused, unwritten;
    if (grib) ProcessGRIB(path, nullptr, 2, &refused, &unwritten);
    const std::string display = ShortenPath(path);
    const std::filesystem::path base = CutFileBase(path);
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    auto* button = BarControl<QPushButton>(frame, VNavFrm::kGribFileButton);
    auto* times = BarControl<QComboBox>(frame, VNavFrm::kGribTimes);
    // The file button shows the shortened path, and the times list is emptied before the load and
    // refilled from the layer afterwards.
    if (button != nullptr) button->setText(QString::fromStdString(display));
    if (times != nullptr) times->clear();
    // A GRIB file loads its cut files from the base; a grid file loads the base with ".cgf"
    // appended.
    if (grib)
        layer->LoadCutFiles(base);
    else
        layer->LoadFile(std::filesystem::path(base.string() + ".cgf"));
    if (times != nullptr) {
        times->setEnabled(true);
        for (const std::string& t : layer->Data().TimeList()) times->addItem(QString::fromStdString(t));
    }
    // Of the four fields only the first one loaded stays on.
    std::array<int32_t, 6>* flags = layer->Data().FieldFlags();
    const int boxes[] = {VNavFrm::kGribWind, VNavFrm::kGribCurrent, VNavFrm::kGribPressure,
                         VNavFrm::kGribTemperature};
    const int speedBoxes[] = {VNavFrm::kGribWindContours, VNavFrm::kGribCurrentContours};
    bool first = true;
    // Example: loaded flags {0,1,1,0}. i=0: box disabled and unchecked. i=1: first loaded, so flag
    // and box stay on. i=2: loaded but not first, so its flag is set to 0 and the box is enabled
    // and unchecked. i=3: box disabled. The two contour boxes follow their field's enabled state
    // and always start unchecked.
    for (int i = 0; i < 4; ++i) {
        const bool loaded = flags != nullptr && (*flags)[static_cast<std::size_t>(i)] != 0;
        if (loaded && !first) (*flags)[static_cast<std::size_t>(i)] = 0;
        if (auto* box = BarControl<QCheckBox>(frame, boxes[i])) {
            box->setEnabled(loaded);
            box->setChecked(loaded && first);
        }
        if (i < 2)
            if (auto* box = BarControl<QCheckBox>(frame, speedBoxes[i])) {
                box->setEnabled(loaded);
                box->setChecked(false);
            }
        if (loaded) first = false;
    }
    // The view starts at the first time, then draws and shows the readout for it.
    layer->SetTimeIndex(0);
    RedrawGribLayer();
    ShowGribReadout();
    // Each list in one message, a line each.
    const auto tell = [](const std::vector<std::string>& lines, unsigned style) {
        if (lines.empty()) return;
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
        Ui().MessageBox(text, style);
    };
    tell(refused, MB_OK | MB_ICONWARNING);
    // The fields whose grids could not be written beside the GRIB file are missing from the
    // view: the navigator is told which files and why.
    tell(unwritten, MB_OK | MB_ICONERROR);
}

// The flag is set and then consumed at once by OnFindGribFile, so the chooser opens in the
// download folder.
int CVeltraneView::OnDownloadFinished() {
    g_downloadFinished = true;
    OnFindGribFile();
    return 1;
}

// ---------------------------------------------------------------- mailed GRIB request

void CVeltraneView::OnZoomSaildocsArea() {
    // Starts the GRIB area mode with cursor 196, which is stored as the top mode's cursor. A hold
    // of 70 updates is taken, and a crosshair over the view is made if none exists.
    SetMouseMode(kModeGribArea);
    m_modeCursor = 196;
    m_modes.TopCursor() = m_modeCursor;
    m_hold.Hold(70, kCmdGribRequestArea);
    if (!m_crosshair) m_crosshair = std::make_unique<ZoomCrosshair>(rect());
    UpdateCursor();
}

void CVeltraneView::SendGribRequest(const std::string& request) {
    // Nullopt when the request is not to be sent; that case is reported inside GribRequestMail.
    const std::optional<MailMessage> message = GribRequestMail(request);  // told when not sent
    if (!message) return;
    // While the send runs, the window is disabled under a wait cursor; afterwards it is enabled,
    // activated and focus returns to the view.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* owner = window();
    if (owner != nullptr) owner->setEnabled(false);
    const MailSender::Result r = TheMailSender().Send(*message);
    if (owner != nullptr) {
        owner->setEnabled(true);
        owner->activateWindow();
    }
    setFocus();
    QApplication::restoreOverrideCursor();
    // Success, a cancel by the user and a login failure raise no error message here; any other
    // result does.
    if (r != MailSender::kSuccess && r != MailSender::kUserAbort && r != MailSender::kLoginFailure)
        Ui().MessageBox("Send Mail failed to send message.", MB_OK | MB_ICONERROR);
}
