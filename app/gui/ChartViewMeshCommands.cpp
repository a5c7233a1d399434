// The chart view's grid mesh commands: "&make Grid..." switches the mesh editor and its bar on
// and off (mouse mode 5), the bar's "Actions..." pop-up loads and saves node files, saves the
// grid and starts a group, and its boxes set arrows, preview and resolution. The work is the
// editor's (VEditMeshMgr).

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <cstdio>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "DataFolder.h"
#include "MenuTable.h"
#include "MeshDialogs.h"
#include "ProgramResources.h"
#include "TypedNumber.h"
#include "VEditMeshMgr.h"
#include "VNavFrm.h"

namespace {

// Command numbers of the mesh commands; the four actions share one handler, OnMeshAction, which
// switches on them.
constexpr int kCmdMakeGrid = 34004;
constexpr int kCmdLoadNodes = 34005;
constexpr int kCmdSaveNodes = 34006;
constexpr int kCmdSaveToGrid = 34007;
constexpr int kCmdGroup = 34008;

// The frame's mesh bar as the editor reads and fills it.
class FrameMeshBar : public MeshBar {
public:
    // Adapts the frame's mesh bar to the editor's MeshBar interface. Controls are found by object
    // name, the decimal form of their id (id 7 is named "7"). m_bar is a QPointer: once the bar
    // widget is gone, the getters return empty text and the setters do nothing.
    explicit FrameMeshBar(QWidget* bar) : m_bar(bar) {}
    std::string SpeedText() const override { return Text(VNavFrm::kMeshSpeed); }
    std::string DirectionText() const override { return Text(VNavFrm::kMeshDirection); }
    void SetSpeedText(const std::string& t) override { SetText(VNavFrm::kMeshSpeed, t); }
    void SetDirectionText(const std::string& t) override { SetText(VNavFrm::kMeshDirection, t); }
    void SetResolutionText(const std::string& t) override { SetText(VNavFrm::kMeshResolution, t); }
    void SetArrows(bool on) override {
        if (auto* box = Find<QCheckBox>(VNavFrm::kMeshArrows)) box->setChecked(on);
    }

private:
    template <typename W>
    W* Find(int id) const {
        // Null both without a bar and when no child of that type carries the name.
        return m_bar != nullptr ? m_bar->findChild<W*>(QString::number(id)) : nullptr;
    }
    std::string Text(int id) const {
        const auto* edit = Find<QLineEdit>(id);
        return edit != nullptr ? edit->text().toStdString() : std::string();
    }
    void SetText(int id, const std::string& t) {
        if (auto* edit = Find<QLineEdit>(id)) {
            // Signals are blocked while the editor fills the field, so the textChanged connection
            // made in ConnectMeshBar does not send the value straight back to the editor and
            // redraw.
            const QSignalBlocker quiet(edit);
            edit->setText(QString::fromStdString(t));
        }
    }
    QPointer<QWidget> m_bar;
};

}  // namespace

// "&make Grid..." is checked while the mesh mode is set; the four actions are enabled only while
// an editor exists.
void CVeltraneView::RegisterMeshCommands() {
    OnCommand(kCmdMakeGrid, [this](int) { OnMakeGrid(); },
              [this](CmdUI& ui) { ui.SetCheck(m_modes.Is(kModeMesh)); });
    for (int command : {kCmdLoadNodes, kCmdSaveNodes, kCmdSaveToGrid, kCmdGroup})
        OnCommand(command, [this](int id) { OnMeshAction(id); },
                  [this](CmdUI& ui) { ui.Enable(m_meshEditor != nullptr); });
}

VEditMeshMgr* CVeltraneView::MeshEditor() const { return m_meshEditor.get(); }

void CVeltraneView::ConnectMeshBar() {
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    QWidget* bar = frame != nullptr ? frame->MeshBar() : nullptr;
    if (bar == nullptr) return;
    if (auto* b = bar->findChild<QPushButton*>(QString::number(VNavFrm::kMeshActions)))
        connect(b, &QPushButton::clicked, this, [this] { OnMeshActions(); });
    // Shared by the bar's boxes. It does nothing without an editor or before the back buffer
    // exists. Otherwise it applies the change, puts back what lay under the mesh, draws the mesh
    // again into the buffer and repaints the screen from it.
    const auto redraw = [this](const std::function<void(VEditMeshMgr&)>& change) {
        if (!m_meshEditor || m_backBuffer.isNull()) return;
        change(*m_meshEditor);
        QPainter p(&m_backBuffer);
        m_meshEditor->RestoreBackground(p);
        m_meshEditor->Draw(p);
        p.end();
        update();
    };
    if (auto* box = bar->findChild<QCheckBox*>(QString::number(VNavFrm::kMeshArrows)))
        connect(box, &QCheckBox::toggled, this, [redraw](bool on) { redraw([on](VEditMeshMgr& e) { e.SetShowArrows(on); }); });
    if (auto* box = bar->findChild<QCheckBox*>(QString::number(VNavFrm::kMeshPreview)))
        connect(box, &QCheckBox::toggled, this, [redraw](bool on) { redraw([on](VEditMeshMgr& e) { e.SetPreview(on); }); });
    if (auto* edit = bar->findChild<QLineEdit*>(QString::number(VNavFrm::kMeshResolution)))
        connect(edit, &QLineEdit::textChanged, this, [redraw](const QString& text) {
            // A text that says no number is no resolution: the grid takes its 1 degree.
            const float r = ReadTypedFloat(text.toStdString()).value_or(0.0f);
            redraw([r](VEditMeshMgr& e) { e.SetGridResolution(r); });
        });
}

void CVeltraneView::OnMakeGrid() {
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    // A second "&make Grid..." switches everything off: the hold is cleared, the capture released
    // and the mode ended. The editor and its nodes are destroyed with the bar adapter, and the bar
    // is hidden.
    if (m_modes.Is(kModeMesh)) {
        m_hold.SetCount(0);
        ReleaseCapture();
        SetMouseMode(kModeNone);
        m_meshEditor.reset();
        m_meshBar.reset();
        if (frame != nullptr) frame->ShowMeshBar(false);
        Invalidate();
        return;
    }
    // Without a chart plot the mesh cannot start; the mode is not set.
    if (g_chartPlot == nullptr) return;
    // Any other interaction ends first; the mesh mode then stands on whatever mode was below.
    ReleaseCapture();
    SetMouseMode(kModeNone);
    // The guard keeps a second mesh entry off the mode stack.
    if (!m_modes.Is(kModeMesh)) m_modes.Set(kModeMesh);
    UpdateCursor();
    if (frame != nullptr) frame->ShowMeshBar(true);
    if (m_meshEditor) {
        // Another command ended the mesh mode while the editor stayed: its nodes are taken up
        // again rather than thrown away for a new mesh.
        if (m_hold.Command() != kCmdMakeGrid) m_hold.Hold(1, kCmdMakeGrid);
        Invalidate();
        return;
    }
    // Test dialogs when given, else the program's mesh dialogs. The bar adapter exists only with a
    // frame, so StartMesh can receive null.
    m_meshEditor = std::make_unique<VEditMeshMgr>(g_chartPlot, m_meshDialogs ? *m_meshDialogs : MakeMeshDialogs(this));
    if (frame != nullptr) m_meshBar = std::make_unique<FrameMeshBar>(frame->MeshBar());
    m_meshEditor->StartMesh(m_meshBar.get());
    m_hold.Hold(1, kCmdMakeGrid);  // no periodic redraw under the mesh while it is edited
    Invalidate();
}

void CVeltraneView::OnMeshActions() {
    if (!m_meshEditor) return;
    // The pop-up is built from the mesh-edit menu, with each entry taken from the main window's
    // action for its command id. A CANCEL entry without a command is added, and UpdateMenu applies
    // the update callbacks before it is shown 90 pixels above the view's foot, or handed to the
    // test hook.
    std::unique_ptr<QMenu> menu(LoadPopup(kMenuMeshEdit, 0, this, [](int id, const std::string& text) -> QAction* {
        App* a = App::Get();
        return a != nullptr && a->m_pMainWnd != nullptr ? a->m_pMainWnd->CommandAction(id, text) : nullptr;
    }));
    if (menu == nullptr) return;
    menu->addSeparator();
    menu->addAction("CANCEL");
    if (App* app = App::Get(); app != nullptr && app->m_pMainWnd != nullptr) app->m_pMainWnd->UpdateMenu(menu.get());
    if (m_popupHook)
        m_popupHook(menu.get());
    else
        menu->exec(mapToGlobal(QPoint(0, height() - 90)));
}

void CVeltraneView::OnMeshAction(int command) {
    if (!m_meshEditor || m_backBuffer.isNull()) return;
    // Picks a node file: the test chooser when set, else a dialog in the data folder filtered to
    // ".nod" that appends that suffix. It saves in save mode and opens an existing file otherwise.
    // A cancel or an empty selection gives nullopt.
    const auto choose = [this](bool save) -> std::optional<std::string> {
        if (m_chooseNodeFile) return m_chooseNodeFile(save);
        QFileDialog d(this, {}, QString::fromStdString(DataFolder().string()), "Node Files (*.nod)");
        d.setDefaultSuffix("nod");
        if (save) d.setAcceptMode(QFileDialog::AcceptSave);
        else d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().front().toStdString();
    };
    switch (command) {
    case kCmdLoadNodes:
        if (const auto path = choose(false)) {
            // The background is put back before loading, so the old mesh's figure is wiped; the
            // loaded nodes are then drawn on the same painter.
            QPainter p(&m_backBuffer);
            m_meshEditor->RestoreBackground(p);
            m_meshEditor->LoadNodes(*path);
            m_meshEditor->Draw(p);
        }
        break;
    case kCmdSaveNodes:
        if (const auto path = choose(true)) m_meshEditor->SaveNodes(*path);
        break;
    case kCmdSaveToGrid: m_meshEditor->SaveToGrid(); break;
    case kCmdGroup: m_meshEditor->BeginGroup(); break;
    default: break;
    }
    // Repaints from the buffer in every case, including after a cancelled chooser.
    update();
}
