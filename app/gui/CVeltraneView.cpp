/*
 * Draws the navigation chart view. A global chart plot, built in OnInitialUpdate, renders the
 * chart and its overlays into an off-screen back buffer that paint events only copy to the screen.
 * Invalidate rebuilds the whole picture, while OnUpdate with hint 1 either ticks the hold, follows
 * the boat, or draws only the changes onto the buffer. Mouse input goes by the current mouse mode
 * (zoom, pan, GRIB area, quick route, waypoint drag, mesh) to crosshairs, rubber boxes, pan drags,
 * the quick route or the mesh editor, each drawing and erasing itself on the back buffer. Posted
 * notices from warps and GRIB edits set request flags that the next Invalidate or redraw acts on.
 */
#include "CVeltraneView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "CMainFrame.h"
#include "CTchMenu.h"
#include "CVeltraneApp.h"
#include "ChartPlot.h"
#include "CursorReadout.h"
#include "DataLogReplay.h"
#include "DrawContext.h"
#include "EuronavStandIn.h"
#include "Document.h"
#include "FloatValue.h"
#include "GribRequestDialog.h"
#include "VEditMeshMgr.h"
#include "IF_Display.h"
#include "IsochroneLayer.h"
#include "NavPositions.h"
#include "PhotoChartLayer.h"
#include "PlanningLayers.h"
#include "QuickRoute.h"
#include "ProgramState.h"
#include "StringTable.h"
#include "VNavFrm.h"

namespace {

// Command ids of the zoom and pan buttons. The zoom-mode handler maps each one to its mouse mode
// and to its cursor resource (121, 122, 123).
constexpr int kCmdZoomIn = 32803;
constexpr int kCmdZoomOut = 32805;
constexpr int kCmdPan = 32834;
constexpr int kCmdEditGribs = 32893;   // isochrone display option "edit GRIBs"
constexpr int kCmdAnimation = 32885;   // isochrone display option of the animation

// The layer pick list of the chart plot on the program's pick-list dialog.
std::optional<std::vector<int>> PickLayers(QWidget* parent, const std::string& caption,
                                           const std::vector<LayerChoice>& items) {
    CTchMenu menu(caption, parent);
    menu.m_multiple = 1;
    int order = 0;
    // Chosen items get a running number starting at 1 and unchosen ones get 0. For the choices
    // off, on, on the numbers passed are 0, 1, 2.
    for (const auto& item : items) menu.AddItem(item.index, item.chosen ? ++order : 0, item.name);
    // A cancelled dialog and an empty selection both give nullopt, so the caller sees the same
    // result for either.
    if (menu.exec() != QDialog::Accepted || menu.Result().empty()) return std::nullopt;
    std::vector<int> chosen;
    for (const auto& r : menu.Result()) chosen.push_back(r.value);
    return chosen;
}

// Maps the cursor resource numbers kept in m_modeCursor to Qt shapes. Any number not listed falls
// back to the arrow.
Qt::CursorShape CursorOf(int resource) {
    switch (resource) {
    case 121:
    case 122: return Qt::CrossCursor;
    case 123: return Qt::OpenHandCursor;
    case 127: return Qt::PointingHandCursor;
    case 196: return Qt::CrossCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

// m_modes gets the address of m_modeCursor, plus a callback that copies its active state into
// m_modeActive.
CVeltraneView::CVeltraneView()
    : m_modes(&m_modeCursor, [this](bool active) { m_modeActive = active; }) {
    setObjectName("navigation view");
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The hold's owner callback returns the view to no mouse mode, which erases any crosshair or
    // quick route.
    m_hold.SetOwner([this] { SetMouseMode(kModeNone); });
    OnCommand(32786, [this](int) { OnViewOptions(); });
    // The three buttons share one handler. Each is enabled only while a chart is shown and no
    // outside-chart interaction runs, and each is checked while its own mode is current.
    for (int command : {kCmdZoomIn, kCmdZoomOut, kCmdPan})
        OnCommand(command, [this](int id) { OnZoomModeCommand(id); },
                  [this, command](CmdUI& ui) {
                      ui.Enable(g_chartPlot != nullptr && g_chartPlot->ChartShown() &&
                                m_chartInteraction == 0);
                      const int mode = command == kCmdZoomIn    ? kModeZoomIn
                                       : command == kCmdZoomOut ? kModeZoomOut
                                                                : kModePan;
                      ui.SetCheck(m_modes.Is(mode) ? 1 : 0);
                  });
    RegisterChartCommands();
    RegisterChartSourceCommands();
    RegisterEuronavCommands();
    RegisterPlanningCommands();
    RegisterMeshCommands();
}

// Resets the quick route and mesh editor first. It then closes the plot's GRIB editor before
// deleting the global plot, and nulls the pointer so the null checks elsewhere skip it.
CVeltraneView::~CVeltraneView() {
    m_quickRoute.reset();
    m_meshEditor.reset();
    if (g_chartPlot != nullptr) {
        g_chartPlot->CloseGribEditor();
        delete g_chartPlot;
        g_chartPlot = nullptr;
    }
    m_snapshot.Release();
    // The layer's dialogs and frames were this view's.
    IsochroneLayer::s_optimumRouteDialog = nullptr;
    IsochroneLayer::s_selectLayersDialog = nullptr;
    IsochroneLayer::s_showFrame = nullptr;
    IsochroneLayer::s_openGribEditor = nullptr;
    IsochroneLayer::s_closeGribEditor = nullptr;
}

// The client rectangle in widget coordinates always starts at 0,0. The plot is fitted to it and
// told its size before each full draw.
ChartRect CVeltraneView::Client() const { return ChartRect{0, 0, width(), height()}; }

// Rebuilds the chart plot from scratch for the application's chart source. Any previous global
// plot is deleted, and the setup gets a data-log replay reader and two dialog callbacks. The plot
// then opens its chart in this widget.
void CVeltraneView::OnInitialUpdate() {
    const int source = theApp.ChartSource();
    g_chartSource = source;
    m_redrawAll = 1;
    delete g_chartPlot;
    g_chartPlot = nullptr;
    ChartPlotSetup setup;
    setup.chartSource = source;
    setup.logReader = MakeDataLogReplayReader();
    // Layer choices are made on the pick-list dialog, with this view as its parent.
    setup.chooseLayers = [this](const std::string& caption,
                                const std::vector<LayerChoice>& items) {
        return PickLayers(this, caption, items);
    };
    // A static hook, when set, replaces the GRIB request dialog. Otherwise the dialog runs
    // modally, and true means the user accepted it.
    setup.gribRequest = [this](int west, int north, int east, int south, std::string* text) {
        if (s_gribRequestDialog) return s_gribRequestDialog(west, north, east, south, text);
        GribRequestDialog d(this);
        d.SetArea(west, north, east, south);
        d.SetRequestText(text);
        return d.exec() == QDialog::Accepted;
    };
    g_chartPlot = new ChartPlot(std::move(setup));
    RebuildTitle();
    g_chartPlot->OpenChart(this, Client());
    // The outside chart window's widget is kept, so that Invalidate can paint its picture and
    // event can forward interaction messages to it.
    m_chartWindow = EcChartWindowWidget(g_chartPlot->ChartWindow());
    m_initialised = 1;
    // Only a VNavFrm parent gets the chart host fitted and the GRIB and mesh bars connected. With
    // any other frame these steps are skipped.
    if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) {
        frame->m_chartView = this;
        frame->FitChartHost(width(), height());
        // The GRIB view holds the periodic redraw while it shows a grid; without one loaded a
        // hold would freeze the chart until the user switched the layer off.
        GribViewLayerBase* grib = g_chartPlot->GribLayer();
        if (g_chartPlot->GribLayerShown() && grib != nullptr && grib->HasGridData())
            m_hold.Hold(1, 1307);
        frame->ShowGribBar(g_chartPlot->GribLayerShown());
        ConnectGribBar();
        ConnectMeshBar();
    }
    Invalidate();
}

// The title is string 400 followed by the plot's waypoint title. Nothing happens until both a
// document and a plot exist.
void CVeltraneView::RebuildTitle() {
    if (GetDocument() == nullptr || g_chartPlot == nullptr) return;
    GetDocument()->SetTitle(LoadString(400) + g_chartPlot->WaypointTitle());
}

// Hint 1 is the periodic update: unless the waypoints changed, it ticks a held view, fully redraws
// when following the boat, or draws the changes onto the existing buffer. Any other hint, or a
// waypoint change, rebuilds the title and the whole picture.
void CVeltraneView::OnUpdate(View* sender, long hint, void* object) {
    (void)sender, (void)object;
    m_modes.PromoteArmed();
    if (g_chartPlot == nullptr) return;
    if (hint == 1) {
        ++m_redraws;
        m_redrawAll = g_chartPlot->CheckWaypointChange() ? 1 : 0;
        if (m_redrawAll == 0) {
            // While the hold count is nonzero, the update only ticks the hold and leaves the
            // picture untouched.
            if (m_hold.Count() != 0) {
                m_hold.Tick();
            } else if (g_chartPlot->FollowBoat()) {
                m_redrawAll = 1;
                Invalidate();
            } else if (!m_backBuffer.isNull()) {
                QPainter p(&m_backBuffer);
                g_chartPlot->DrawUpdate(&p);
                p.end();
                update();
            }
            return;
        }
    }
    RebuildTitle();
    Invalidate();
}

// Redraws the full picture into the back buffer and then schedules a paint. Nothing happens before
// a plot exists or while the widget has no area.
void CVeltraneView::Invalidate() {
    if (g_chartPlot == nullptr || width() <= 0 || height() <= 0) return;
    const ChartRect client = Client();
    // A size change allocates a new buffer and forces a refit. For example, growing from 800x600
    // to 1024x768 reallocates the buffer and sets m_redrawAll.
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QImage(size(), QImage::Format_RGB32);
        m_redrawAll = 1;
    }
    // Only a full redraw refits the plot to the client and sets m_recaptureChart. m_redrawAll is
    // cleared either way, so the next call draws without refitting.
    if (m_redrawAll != 0) {
        m_recaptureChart = true;
        g_chartPlot->FitToClient(client);
    }
    m_redrawAll = 0;
    m_backBuffer.fill(Qt::white);
    {
        QPainter p(&m_backBuffer);
        // The outside chart window behind the view draws the chart; the overlays go over its
        // picture.
        if (m_chartWindow != nullptr && g_chartPlot->ChartShown() && !g_chartPlot->RasterShown())
            EcPaintChartWindow(g_chartPlot->ChartWindow(), p);
        // The screen size is the larger side, for example 1024 for a 1024x768 view.
        g_chartPlot->SetScreenSize(std::max(client.Width(), client.Height()));
        g_chartPlot->SetClientRect(client);
        g_chartPlot->DrawAll(&p);
        ++m_fullDraws;
        m_modes.PromoteArmed();
        DrawViewFigures(p);
    }
    // Warp requests are served after the picture is complete. Request 1 starts a capture with this
    // view as receiver, and request 2 (set by notice code 1) calls it with a null receiver.
    if (m_warpCaptureRequest == 1) {
        m_warpCaptureRequest = 0;
        // A chart source that offers no warp, or a warp that cannot start, frees the command.
        if (g_chartPlot->WarpCapture(static_cast<QObject*>(this)) == 0) m_warpBusy = 0;
    } else if (m_warpCaptureRequest == 2) {
        m_warpCaptureRequest = 0;
        g_chartPlot->WarpCapture(nullptr);
    }
    update();
}

// Figures are drawn above the chart in a fixed order: crosshair, quick route, mesh editor, then
// the isochrone animation when its option is on.
void CVeltraneView::DrawViewFigures(QPainter& p) {
    if (m_crosshair) m_crosshair->Draw(p);
    if (m_quickRoute) m_quickRoute->Draw(&p);
    if (m_meshEditor) m_meshEditor->Draw(p);  // after the chart and its overlays
    if (g_chartPlot->IsochronesActive() && g_chartPlot->IsIsochroneOptionOn(kCmdAnimation)) {
        g_chartPlot->SetAnimationArea(&p);
        CurrentDCScope scope(&p);  // the animation starts from the picture just drawn
        g_chartPlot->BeginAnimation(this);
    }
}

// Painting only copies the back buffer. Before the first Invalidate creates it, the widget is
// filled white.
void CVeltraneView::OnDraw(QPainter& painter) {
    if (m_backBuffer.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.drawImage(0, 0, m_backBuffer);
}

// Resizes before OnInitialUpdate are ignored. Later ones tell the plot the new size, refit the
// chart host and force a full redraw.
void CVeltraneView::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    if (m_initialised == 0) return;
    m_redrawAll = 1;
    if (g_chartPlot != nullptr) g_chartPlot->SetWindowSize(width(), height());
    if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) frame->FitChartHost(width(), height());
    Invalidate();
}

void CVeltraneView::focusInEvent(QFocusEvent* e) {
    View::focusInEvent(e);
    m_hasFocus = true;
}

void CVeltraneView::focusOutEvent(QFocusEvent* e) {
    View::focusOutEvent(e);
    m_hasFocus = false;
}

// Custom events are handled before the base class. A chart-picture request receives a pointer to
// the back buffer, and a photochart notice goes to OnUpdateNavWindow, with a missing value read as
// 0.
bool CVeltraneView::event(QEvent* e) {
    // A warp asks for the picture of the chart as drawn; the image chart library sends its
    // notices.
    if (e->type() == ChartPictureEvent::EventType()) {
        static_cast<ChartPictureEvent*>(e)->picture = &m_backBuffer;
        return true;
    }
    if (e->type() == static_cast<QEvent::Type>(kPhotochartNoticeEvent)) {
        const auto* notice = static_cast<const IF_NoticeEvent*>(e);
        OnUpdateNavWindow(notice->code, notice->value != nullptr ? *notice->value : 0.0f);
        return true;
    }
    // While the user works in an outside chart window directly, its messages go there.
    if (m_chartWindow != nullptr && m_chartInteraction != 0) {
        // A close or destroy ends the interaction and still reaches the base handler. Paint events
        // always stay with this view.
        if (e->type() == QEvent::Close || e->type() == QEvent::Destroy) {
            m_chartInteraction = 0;
        } else if (e->type() != QEvent::Paint) {
            return QApplication::sendEvent(m_chartWindow, e);
        }
    }
    return View::event(e);
}

void CVeltraneView::OnViewOptions() {
    // After the options dialog, the callback redraws all views.
    RunNavigationOptions(this, [this] { RedrawAllViews(0); });
}

// ---------------------------------------------------------------- posted messages

void CVeltraneView::OnGribEditRedraw() {
    // Both GRIB-edit notices end the outside chart interaction first, even when isochrones are off
    // or the edit option is unset. A redraw recomputes the isochrones onto the buffer.
    m_chartInteraction = 0;
    if (g_chartPlot == nullptr || !g_chartPlot->IsochronesActive() ||
        g_chartPlot->IsIsochroneOptionOn(kCmdEditGribs) == 0)
        return;
    QPainter p(&m_backBuffer);
    g_chartPlot->RecomputeIsochrones(&p);
    p.end();
    update();
}

void CVeltraneView::OnGribEditRefresh() {
    // Same guard as OnGribEditRedraw, but only the vectors are redrawn, not the isochrones.
    m_chartInteraction = 0;
    if (g_chartPlot == nullptr || !g_chartPlot->IsochronesActive() ||
        g_chartPlot->IsIsochroneOptionOn(kCmdEditGribs) == 0)
        return;
    QPainter p(&m_backBuffer);
    g_chartPlot->RedrawVectors(&p);
    p.end();
    update();
}

void CVeltraneView::OnReleaseHold() {
    // The hold is cleared, then restarted at 5 if a command still owns it, and the picture is
    // rebuilt.
    m_hold.SetCount(0);
    if (m_hold.Command() != 0) m_hold.SetCount(5);
    Invalidate();
}

// Notice code 1 asks the next Invalidate to make the second warp call. Code 2 applies the rotation
// with a full redraw and frees the warp command, and code 3 only frees it. Every code, known or
// not, queues a redraw and returns 1.
int CVeltraneView::OnUpdateNavWindow(int code, float rotation) {
    if (code == 1) {
        m_warpCaptureRequest = 2;
    } else if (code == 2) {
        m_redrawAll = 1;
        if (g_chartPlot != nullptr) g_chartPlot->SetRotation(rotation);
        m_warpBusy = 0;
    } else if (code == 3) {
        m_warpBusy = 0;
    }
    // The notice may come while the view is drawing (the warp's last step runs there): the
    // redraw follows once that drawing is done.
    QMetaObject::invokeMethod(this, [this] { Invalidate(); }, Qt::QueuedConnection);
    return 1;
}


// ---------------------------------------------------------------- mouse modes

void CVeltraneView::UpdateCursor() {
    // Only the modes listed here show the mode cursor. Mesh mode and no mode show the arrow.
    const int mode = m_modes.Current();
    const bool own = mode == kModeZoomIn || mode == kModeZoomOut || mode == kModePan ||
                     mode == kModeQuickRoute || mode == kModeDragWaypoint || mode == kModeGribArea;
    setCursor(own ? CursorOf(m_modeCursor) : Qt::ArrowCursor);
}

// Leaving any mode erases the quick route (rubber band first) and the crosshair from the buffer
// and discards them, so an unfinished quick route is dropped.
void CVeltraneView::SetMouseMode(int mode) {
    if (m_quickRoute) {
        if (!m_backBuffer.isNull()) {
            QPainter p(&m_backBuffer);
            m_quickRoute->EraseRubberBand(&p);
            m_quickRoute->Erase(&p);
        }
        m_quickRoute.reset();
        update();
    }
    if (m_crosshair) {
        if (!m_backBuffer.isNull()) {
            QPainter p(&m_backBuffer);
            m_crosshair->Erase(p);
        }
        m_crosshair.reset();
        update();
    }
    m_modes.Set(mode);
    UpdateCursor();
}

// Pressing the button of the current mode turns that mode off and clears the hold. Otherwise the
// mode is entered with its cursor, the hold is taken for the command, and zoom modes get a
// crosshair.
void CVeltraneView::OnZoomModeCommand(int command) {
    const int mode = command == kCmdZoomIn ? kModeZoomIn
                     : command == kCmdZoomOut ? kModeZoomOut
                                              : kModePan;
    if (m_modes.Is(mode)) {
        m_hold.SetCount(0);
        SetMouseMode(kModeNone);
        return;
    }
    SetMouseMode(mode);
    m_modeCursor = command == kCmdZoomIn ? 121 : command == kCmdZoomOut ? 122 : 123;
    m_modes.TopCursor() = m_modeCursor;
    m_hold.Hold(70, command);
    if (mode != kModePan) m_crosshair = std::make_unique<ZoomCrosshair>(rect());
    UpdateCursor();
}

// In zoom or GRIB-area mode, a press swaps the crosshair for a rubber box anchored at the point.
// In pan mode it starts a drag of the buffer picture. Both set the hold count to 1.
void CVeltraneView::OnLButtonDown(QPoint point) {
    const int mode = m_modes.Current();
    switch (mode) {
    case kModeNone: return;
    case kModeZoomIn:
    case kModeZoomOut:
    case kModeGribArea:
        if (m_crosshair) {
            QPainter p(&m_backBuffer);
            m_crosshair->Erase(p);
            m_crosshair.reset();
        }
        m_rubberBox = std::make_unique<RubberBox>(rect(), point);
        m_hold.SetCount(1);
        break;
    case kModePan:
        m_panDrag = std::make_unique<PanDrag>(m_backBuffer, rect(), point);
        m_hold.SetCount(1);
        break;
    case kModeQuickRoute:
    case kModeDragWaypoint:
        m_hold.SetCount(1);
        QuickRouteMouse(0, point);
        // Quick-route presses return before m_capture is set. The release handler accepts them by
        // their mode instead.
        return;
    case kModeMesh:
        if (m_meshEditor && !m_backBuffer.isNull()) {
            QPainter p(&m_backBuffer);
            m_meshEditor->OnLButtonDown(p, point);
        }
        break;
    default: break;
    }
    m_capture = true;
    update();
}

void CVeltraneView::OnLButtonUp(QPoint point) {
    (void)point;
    const int mode = m_modes.Current();
    // Releases are handled only after a captured press, except in the two quick-route modes, and
    // never without a plot.
    if (mode != kModeQuickRoute && mode != kModeDragWaypoint && !m_capture) return;
    if (g_chartPlot == nullptr) return;
    switch (mode) {
    case kModeZoomIn:
    case kModeZoomOut:
    case kModeGribArea: {
        ReleaseCapture();
        QRect box;
        if (m_rubberBox) {
            box = m_rubberBox->Rect();
            QPainter p(&m_backBuffer);
            m_rubberBox->Erase(p);
            m_rubberBox.reset();
        }
        m_crosshair = std::make_unique<ZoomCrosshair>(rect());
        // A box of 5 pixels or less on either side counts as a click, so no zoom or GRIB request
        // follows. For example, a 6x6 box zooms, but a 5x40 box does not.
        const bool big = box.width() > 5 && box.height() > 5;
        ChartRect client = Client();
        ChartRect b{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
        // GRIB-area mode sends a request built from the box, when the plot can make one, and
        // always leaves the mode.
        if (mode == kModeGribArea) {
            if (big) {
                std::string request;
                if (g_chartPlot->GribRequestFromBox(&b, &request)) SendGribRequest(request);
            }
            m_hold.SetCount(0);
            SetMouseMode(kModeNone);
            break;
        }
        const int changed = !big ? 0
                            : mode == kModeZoomIn ? g_chartPlot->ZoomInBox(&client, &b)
                                                  : g_chartPlot->ZoomOutBox(client, b);
        // A nonzero zoom result means the chart changed, so every view of the document is updated,
        // or this view alone when there is no document.
        if (changed != 0) {
            m_redrawAll = 1;
            if (GetDocument() != nullptr) GetDocument()->UpdateAllViews(nullptr, 0, nullptr);
            else OnUpdate(nullptr, 0, nullptr);
        }
        // The hold count of 50 makes the following periodic updates only tick the hold, instead of
        // drawing onto the new picture.
        m_hold.SetCount(50);
        break;
    }
    // Pan moves the chart by the vector from the press point to the last drag point. All views are
    // then redrawn, even when no drag was recorded.
    case kModePan: {
        ReleaseCapture();
        if (m_panDrag) {
            ChartRect client = Client();
            const QPoint s = m_panDrag->StartPoint(), e = m_panDrag->LastPoint();
            m_panDrag.reset();
            g_chartPlot->PanDrag(&client, s.x(), s.y(), e.x(), e.y());
        }
        m_redrawAll = 1;
        if (GetDocument() != nullptr) GetDocument()->UpdateAllViews(nullptr, 0, nullptr);
        else OnUpdate(nullptr, 0, nullptr);
        m_hold.SetCount(50);
        break;
    }
    case kModeMesh:
        ReleaseCapture();
        if (m_meshEditor && !m_backBuffer.isNull()) {
            QPainter p(&m_backBuffer);
            m_meshEditor->OnLButtonUp(p, point);
        }
        break;
    case kModeQuickRoute:
        QuickRouteMouse(1, point);
        break;
    // A waypoint drag finishes the route on release and drops back to no mode with the hold
    // cleared.
    case kModeDragWaypoint:
        ReleaseCapture();
        QuickRouteMouse(1, point);
        FinishQuickRoute();
        m_modes.Set(kModeNone);
        m_hold.SetCount(0);
        break;
    default: break;
    }
    update();
}

// In mesh mode the double click goes to the mesh editor. In quick-route mode it finishes the route
// and asks the frame to redraw its toolbar.
void CVeltraneView::OnLButtonDblClk(QPoint point) {
    if (m_modes.Current() == kModeMesh && m_meshEditor && !m_backBuffer.isNull()) {
        QPainter p(&m_backBuffer);
        m_meshEditor->OnLButtonDblClk(p, point);
    }
    if (m_modes.Current() == kModeQuickRoute) {
        ReleaseCapture();
        FinishQuickRoute();
        if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) frame->RequestToolbarRedraw();
    }
}

// Converts a screen point to a chart position through the chart layer. The result is nullopt when
// no chart is shown or the conversion fails.
std::optional<position> CVeltraneView::CursorPosition(QPoint point) const {
    if (g_chartPlot == nullptr || !g_chartPlot->ChartShown()) return std::nullopt;
    ChartLayer* chart = g_chartPlot->GetChartLayer();
    position cursor;
    if (chart == nullptr || chart->WinToPos(&cursor, point.x(), point.y()) == 0) return std::nullopt;
    return cursor;
}

void CVeltraneView::ShowGribReadout() {
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    if (g_chartPlot == nullptr || frame == nullptr) return;
    std::string texts[4];
    GribViewLayerBase* grib = g_chartPlot->GribLayer();
    // All four GRIB-bar texts are always set; they stay empty when no grid is loaded or no cursor
    // place is known.
    if (grib != nullptr && grib->HasGridData() && m_gribPlace) grib->FormatValuesAt(*m_gribPlace, texts);
    frame->SetGribBarTexts(texts[0], texts[1], texts[2], texts[3]);
}

void CVeltraneView::ShowReadouts(QPoint point) {
    const auto at = CursorPosition(point);
    if (!at) return;
    const position& cursor = *at;
    m_positionText = CursorPositionText(cursor);
    const fineposition* boat = g_currentPosition.load();
    // Range and bearing are measured from the boat, or from a default-constructed position while
    // no boat position is known.
    const vec v = cursor - (boat != nullptr ? position(*boat) : position());
    m_rangeBearingText = ::RangeBearingText(v.Range(), v.Bearing(), g_magVariation.load());
    m_gribPlace = cursor;
    if (GribViewLayerBase* grib = g_chartPlot->GribLayer(); grib != nullptr && grib->HasGridData())
        ShowGribReadout();
    m_isochroneText = g_chartPlot->IsochroneReadout(cursor);
    // All three status panes are updated only when a main frame exists.
    if (CMainFrame* main = theApp.MainFrame()) {
        main->SetPositionPane(m_positionText);
        main->SetRangeBearingPane(m_rangeBearingText);
        main->SetWindPane(m_isochroneText);
    }
}

void CVeltraneView::OnMouseMove(QPoint point) {
    // Readouts update on every move, even before the buffer exists. The drawing below needs the
    // buffer.
    ShowReadouts(point);
    const int mode = m_modes.Current();
    if (m_backBuffer.isNull()) return;
    if (mode == kModeZoomIn || mode == kModeZoomOut || mode == kModeGribArea) {
        QPainter p(&m_backBuffer);
        // The crosshair follows the cursor until a press replaces it with a rubber box, which then
        // tracks the drag. The last argument is true for zoom boxes only.
        if (m_crosshair)
            m_crosshair->MoveTo(p, point);
        else if (m_capture && m_rubberBox)
            m_rubberBox->MoveTo(p, point.x(), point.y(), mode != kModeGribArea);
        p.end();
        update();
    } else if (mode == kModePan && m_capture && m_panDrag) {
        m_panDrag->MoveTo(m_backBuffer, point);
        update();
    } else if (mode == kModeQuickRoute || mode == kModeDragWaypoint) {
        QuickRouteMouse(2, point);
    } else if (mode == kModeMesh && m_meshEditor && !m_backBuffer.isNull()) {
        QPainter p(&m_backBuffer);
        m_meshEditor->OnMouseMove(p, point);
        p.end();
        if (m_meshEditor->Selected() >= 0) setFocus();  // for the Delete key
        update();
    }
}

void CVeltraneView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint point = e->position().toPoint();
    // The second press of a double click comes before the double click itself; in a quick
    // route it would start a drag of the point the first click made (or hit).
    const bool second =
        m_lastPressTime != 0 &&
        e->timestamp() - m_lastPressTime <= static_cast<unsigned long>(QApplication::doubleClickInterval()) &&
        (point - m_lastPress).manhattanLength() <= QApplication::startDragDistance();
    m_lastPressTime = second ? 0 : e->timestamp();
    m_lastPress = point;
    // In a quick route, that second press and its release are swallowed. The double-click event
    // then finishes the route.
    if (second && m_modes.Current() == kModeQuickRoute) {
        m_ignoreRelease = true;
        return;
    }
    OnLButtonDown(point);
}

void CVeltraneView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A quick-route double click is completed on its release. It is posted with a zero-delay
    // timer, so OnLButtonDblClk runs after this event returns.
    if (m_finishOnRelease) {
        m_finishOnRelease = m_ignoreRelease = false;
        const QPoint point = e->position().toPoint();
        QTimer::singleShot(0, this, [this, point] { OnLButtonDblClk(point); });
        return;
    }
    if (m_ignoreRelease) {
        m_ignoreRelease = false;
        return;
    }
    OnLButtonUp(e->position().toPoint());
}

void CVeltraneView::mouseMoveEvent(QMouseEvent* e) { OnMouseMove(e->position().toPoint()); }

void CVeltraneView::keyPressEvent(QKeyEvent* e) {
    // Delete removes the mesh editor's selected node while in mesh mode. Every other key goes to
    // the base handler.
    if (e->key() == Qt::Key_Delete && m_modes.Is(kModeMesh) && m_meshEditor && !m_backBuffer.isNull()) {
        QPainter p(&m_backBuffer);
        m_meshEditor->DeleteSelectedNode(p);
        p.end();
        update();
        return;
    }
    View::keyPressEvent(e);
}

void CVeltraneView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // In a quick route, the double click only sets a flag, so that the release event completes it.
    // Other double clicks are handled at once.
    if (m_modes.Current() == kModeQuickRoute && (e->buttons() & Qt::LeftButton)) {
        m_finishOnRelease = true;  // finished when the button is up
        return;
    }
    OnLButtonDblClk(e->position().toPoint());
}
