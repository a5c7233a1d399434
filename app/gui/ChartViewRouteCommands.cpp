// The chart view's commands over the chart plot: the view and zoom commands, and the waypoint,
// dead-reckoning and route commands with the quick-route editor's share of the mouse.
#include <QMenu>
#include <QPainter>

#include "CVeltraneView.h"
#include "ChartLayerDialogs.h"
#include "ChartPlot.h"
#include "CompetitorInfoDialog.h"
#include "CompetitorListDialog.h"
#include "DataFolder.h"
#include "Document.h"
#include "EditHighWaterDialog.h"
#include "EditMarksDialog.h"
#include "LayerTable.h"
#include "LineEndDialog.h"
#include "NordlyxEngineLayers.h"
#include "QuickRoute.h"
#include "QuickRouteDialog.h"
#include "SelectRouteDialog.h"
#include "StringTable.h"
#include "UiServices.h"
#include "VNavFrm.h"
#include "WaypointCommands.h"
#include "WaypointStore.h"
#include "WindwardLeewardDialog.h"

namespace {

// Registers the chart view's command handlers and their enable and check updaters, and implements
// them over the global chart plot and waypoint store. Most handlers first drop the current mouse
// mode with SetMouseMode(kModeNone), change g_chartPlot or g_waypointStore, then call
// RedrawAllViews so every view of the document repaints. The quick-route and drag-waypoint
// commands only arm a mouse mode. QuickRouteMouse then creates a QuickRoute editor on the first
// move and feeds it button and move events, painting into the back buffer. FinishQuickRoute runs
// the editor's closing dialog, compiles waypoints and route when it commits, and ends or keeps the
// mode.
constexpr int kAnimationOption = 32885;  // the isochrone layer's animation

// Many updaters call this to grey commands; it is true only when there is no active mouse mode and
// no chart interaction.
bool PlotIdle(int modeActive, int chartInteraction) {
    return modeActive == 0 && chartInteraction == 0;
}

// The vector chart's own entries leave the menu being shown while an outside chart library
// draws the chart; elsewhere (a toolbar) they are greyed.
bool VectorChartEntry(CmdUI& ui) {
    // For sources 2 and 3 the false return tells the caller not to set the entry's enabled state.
    if (g_chartSource != 2 && g_chartSource != 3) return true;
    ui.RemoveFromMenu();
    return false;
}

}  // namespace

// m_redrawAll is stored before the update so each view's OnUpdate can read it; with no document
// only this view updates.
void CVeltraneView::RedrawAllViews(int redrawAll) {
    m_redrawAll = redrawAll;
    if (GetDocument() != nullptr) GetDocument()->UpdateAllViews(nullptr, 0, nullptr);
    else OnUpdate(nullptr, 0, nullptr);
}

void CVeltraneView::RegisterChartCommands() {
    // Because the lambda captures this, idle reads m_modeActive and m_chartInteraction at each
    // update, not at registration.
    const auto idle = [this] { return PlotIdle(m_modeActive ? 1 : 0, m_chartInteraction); };
    // Zoom presets: ticked in their view mode.
    const struct {
        int id;
        char which;
        int viewMode;
    } presets[] = {{32774, 'A', ViewThisLeg}, {32775, 'B', ViewBoatToMark}, {32773, 'C', ViewOnBoat}};
    // Each preset is ticked while the plot's view mode matches its own; for example, 32775 is
    // ticked while ViewMode() equals ViewBoatToMark.
    for (const auto& p : presets)
        OnCommand(p.id, [this, w = p.which](int) { OnZoomPreset(w); },
                  [idle, mode = p.viewMode](CmdUI& ui) {
                      ui.Enable(idle());
                      ui.SetCheck(g_chartPlot != nullptr && g_chartPlot->ViewMode() == mode);
                  });
    // Preset 'D' is enabled only in north-up display and when the plot is idle.
    OnCommand(32825, [this](int) { OnZoomPreset('D'); }, [idle](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && g_chartPlot->NorthUp() != 0 && idle());
    });
    // This updater tests only m_chartInteraction, so the command stays enabled while a mouse mode
    // runs; OnZoomFullChart ends zoom and pan modes itself.
    OnCommand(32835, [this](int) { OnZoomFullChart(); }, [this](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && g_chartPlot->ChartShown() && m_chartInteraction == 0);
    });
    OnCommand(32988, [this](int) { OnChartZoom1to1(); });
    // The step commands are enabled only while the plot reports that a LastZoom or NextZoom step
    // is available.
    OnCommand(34198, [this](int) { OnStepZoom(true); },
              [](CmdUI& ui) { ui.Enable(g_chartPlot != nullptr && g_chartPlot->CanLastZoom()); });
    OnCommand(34199, [this](int) { OnStepZoom(false); },
              [](CmdUI& ui) { ui.Enable(g_chartPlot != nullptr && g_chartPlot->CanNextZoom()); });
    OnCommand(32802, [this](int) { OnNorthUp(); },
              [](CmdUI& ui) { ui.SetCheck(g_chartPlot != nullptr && g_chartPlot->NorthUp() != 0); });
    OnCommand(32798, [this](int) { OnDisplayTime(); });
    OnCommand(32837, [this](int) { OnRefresh(); });
    OnCommand(32785, [this](int) { OnLayersGeneral(); });
    // The vector chart's colours and layers (chart source 1).
    OnCommand(32808, [this](int) {
        if (ChooseChartColour(this)) RedrawAllViews();
    });
    // The mouse mode is dropped before the modal dialog. The edited states reach the engine only
    // if the engine is open, and the chart redraws either way.
    OnCommand(32812, [this](int) {
        SetMouseMode(kModeNone);
        if (g_chartPlot == nullptr) return;
        HydrographicLayersDialog dlg(g_chartPlot->EditHydroStates().data(), this);
        if (dlg.exec() != QDialog::Accepted) return;
        if (NordlyxChartEngineLayers().IsOpen())
            ApplyHydroStates(g_chartPlot->HydroStates().data(), NordlyxChartEngineLayers());
        RedrawAllViews(0);
    }, [](CmdUI& ui) {
        if (VectorChartEntry(ui)) ui.Enable(g_chartPlot != nullptr);
    });
    OnCommand(32810, [this](int) {
        SetMouseMode(kModeNone);
        NordlyxLayersDialog dlg(&NordlyxChartEngineLayers(), this);
        if (dlg.exec() == QDialog::Accepted) RedrawAllViews(0);
    }, [](CmdUI& ui) {
        if (VectorChartEntry(ui)) ui.Enable(NordlyxChartEngineLayers().IsOpen());
    });

    // Waypoints, dead reckoning and routes.
    const std::pair<int, char> setWaypoint[] = {{32793, 'A'}, {32795, 'B'}, {32792, 'C'},
                                                {32796, 'D'}, {32794, 'E'}, {32813, 'F'},
                                                {32913, 'G'}, {34201, 'H'}};
    // Each of the eight entries sends its own code letter to OnSetWaypoint.
    for (const auto& [id, code] : setWaypoint)
        OnCommand(id, [this, c = code](int) { OnSetWaypoint(c); });
    // Directions 0 and 1 are greyed when not idle; direction 2 has no updater.
    OnCommand(32777, [this](int) { OnGotoWaypoint(0); }, [idle](CmdUI& ui) { ui.Enable(idle()); });
    OnCommand(32778, [this](int) { OnGotoWaypoint(1); }, [idle](CmdUI& ui) { ui.Enable(idle()); });
    OnCommand(32797, [this](int) { OnGotoWaypoint(2); });
    // The letters do not follow the ids in order: 32789 maps to 'C' and 32790 maps to 'B'.
    OnCommand(32788, [](int) { SetDeadReckoning('A'); });
    OnCommand(32789, [](int) { SetDeadReckoning('C'); });
    OnCommand(32790, [](int) { SetDeadReckoning('B'); });
    OnCommand(34206, [this](int) { OnDragCurrentWaypoint(); });
    // The check shows both the armed and the running state, so it is ticked before the first move
    // creates the editor.
    OnCommand(32836, [this](int) { OnQuickRoute(); }, [this, idle](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && g_chartPlot->ChartShown() && idle());
        ui.SetCheck(m_modes.Is(kModeQuickRoute) || m_modes.Is(kModeQuickRouteArmed));
    });
    OnCommand(32779, [this](int) { OnMakeRoute(); }, [idle](CmdUI& ui) { ui.Enable(idle()); });
    // The frame's set-waypoint button: greyed while a mouse mode runs, as the frame greys it
    // while the user works in an outside chart.
    CmdTarget::OnUpdate(32990, [this](CmdUI& ui) {
        // The frame decides first and this view then overrides; reversing the order would let the
        // frame re-enable the button during a mouse mode.
        auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
        if (frame != nullptr) frame->OnCmdMsg(32990, &ui);
        if (m_modeActive) ui.Enable(false);
    });
    OnCommand(32870, [this](int) { OnEditWaypoints(); });
    OnCommand(32871, [this](int) { OnEditHighWater(); });
    OnCommand(34002, [this](int) { OnCompetitors(); });
}

// ---------------------------------------------------------------- view and zoom

void CVeltraneView::OnZoomPreset(char which) {
    if (g_chartPlot == nullptr) return;
    g_chartPlot->ZoomPreset(which);
    SetMouseMode(kModeNone);
    m_redrawAll = 1;
    if (m_chartWindow != nullptr) m_chartWindow->update();
    RedrawAllViews();
    // Every preset except 'C' asks the frame to redraw its toolbar.
    if (which != 'C')
        if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) frame->RequestToolbarRedraw();
}

void CVeltraneView::OnZoomFullChart() {
    if (g_chartPlot == nullptr) return;
    const int mode = m_modes.Current();
    // Only the zoom and pan modes are ended here, with the hold count cleared first; other modes,
    // such as quick route, keep running.
    if (mode == kModeZoomIn || mode == kModeZoomOut || mode == kModePan) {
        m_hold.SetCount(0);
        SetMouseMode(kModeNone);
    }
    ChartRect client = Client();
    // A nonzero return means the zoom changed, and only then do the views and toolbar redraw.
    if (g_chartPlot->ZoomFullChart(&client) != 0) {
        RedrawAllViews();
        if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) frame->RequestToolbarRedraw();
    }
}

void CVeltraneView::OnChartZoom1to1() {
    if (g_chartPlot == nullptr) return;
    SetMouseMode(kModeNone);
    ChartRect client = Client();
    if (g_chartPlot->ZoomChart1to1(&client) != 0) {
        RedrawAllViews();
        if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) frame->RequestToolbarRedraw();
    }
}

void CVeltraneView::OnStepZoom(bool back) {
    if (g_chartPlot == nullptr) return;
    // Unlike the other zoom commands, this one marks and invalidates only this view and does not
    // tell the other views.
    if (back) g_chartPlot->LastZoom();
    else g_chartPlot->NextZoom();
    m_redrawAll = 1;
    Invalidate();
}

void CVeltraneView::OnNorthUp() {
    if (g_chartPlot == nullptr) return;
    SetMouseMode(kModeNone);
    // Toggles a 0/1 flag: 1 - 0 gives 1, and 1 - 1 gives 0.
    g_chartPlot->SetNorthUp(1 - g_chartPlot->NorthUp());
    RedrawAllViews();
}

void CVeltraneView::OnDisplayTime() {
    if (g_chartPlot != nullptr && g_chartPlot->AskDisplayTime() != 0) RedrawAllViews(0);
}

void CVeltraneView::OnRefresh() {
    // m_redrawAll stays 0 when there is no chart window; with a window, the chart is recaptured
    // and fully redrawn.
    m_redrawAll = 0;
    if (m_chartWindow != nullptr) {
        m_recaptureChart = true;
        m_redrawAll = 1;
        m_chartWindow->update();
    }
    if (QWidget* frame = GetParentFrame()) {
        frame->update();
        if (auto* nav = dynamic_cast<VNavFrm*>(frame)) nav->RequestHostRepaint();
    }
    Invalidate();
}

void CVeltraneView::OnLayersGeneral() {
    // A zero from ChooseLayers means nothing changed, so the frame is left alone and nothing
    // redraws.
    if (g_chartPlot == nullptr || g_chartPlot->ChooseLayers() == 0) return;
    // The planning buttons and the animation's time bar follow the isochrone layer.
    if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) {
        const bool isochrones = g_chartPlot->IsochronesActive();
        frame->ShowIsochroneButtons(isochrones);
        // The time bar needs both active isochrones and the animation option.
        frame->ShowTimeBar(isochrones && g_chartPlot->IsIsochroneOptionOn(kAnimationOption) != 0);
    }
    RedrawAllViews(0);
}

// ---------------------------------------------------------------- waypoints and routes

void CVeltraneView::OnSetWaypoint(char code) {
    SetMouseMode(kModeNone);
    if (g_chartPlot == nullptr) return;
    // SetWaypoint calls these callbacks only for codes that need user input; each returns nullopt
    // when the user cancels.
    WaypointDialogs dialogs;
    dialogs.windwardLeeward =
        [this](const WindwardLeewardCourse& start) -> std::optional<WindwardLeewardCourse> {
        WindwardLeewardDialog dlg(this);
        dlg.bearing = start.bearingMagnetic;
        dlg.lineToLeeward = start.lineDistance;
        dlg.leewardToWindward = start.markDistance;
        // The dialog opens from windward, and the accepted course also takes the dialog's
        // reference as its line point.
        dlg.fromWindward = true;
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        WindwardLeewardCourse c;
        c.bearingMagnetic = dlg.bearing;
        c.lineDistance = dlg.lineToLeeward;
        c.markDistance = dlg.leewardToWindward;
        c.linePoint = dlg.reference;
        return c;
    };
    dialogs.laserShot = [this]() -> std::optional<LaserShot> {
        LineEndDialog dlg(this);
        dlg.prompt = LoadString(708);
        dlg.laserMode = true;
        // A cancelled dialog, or one closed without a received shot, gives no shot.
        if (dlg.exec() != QDialog::Accepted || !dlg.shotReceived) return std::nullopt;
        return dlg.shot;
    };
    if (SetWaypoint(*g_chartPlot, code, dialogs) != 0) RedrawAllViews();
}

void CVeltraneView::OnGotoWaypoint(int direction) {
    SetMouseMode(kModeNone);
    if (g_chartPlot == nullptr) return;
    GotoWaypoint(*g_chartPlot, direction);
    RedrawAllViews();
}

// Starts an editor's mode armed (it takes over at the next update), or ends it when it runs.
static bool StartEditorMode(MouseModeStack& modes, DisplayHold& hold, int& cursor, int running,
                            int armed, int command, const std::function<void(int)>& setMode) {
    // Calling this while the running mode is active ends that mode, so the command toggles.
    // Otherwise it arms the mode with a hold tagged by the command and returns true.
    if (modes.Is(running)) {
        hold.SetCount(0);
        setMode(kModeNone);
        return false;
    }
    setMode(kModeNone);
    cursor = 127;
    modes.Set(armed);
    hold.Hold(1, command);
    return true;
}

void CVeltraneView::OnQuickRoute() {
    const auto setMode = [this](int m) { SetMouseMode(m); };
    // When the call has just ended the running mode, the cursor and toolbar are not refreshed.
    if (!StartEditorMode(m_modes, m_hold, m_modeCursor, kModeQuickRoute, kModeQuickRouteArmed,
                         32836, setMode))
        return;
    UpdateCursor();
    if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) frame->RequestToolbarRedraw();
}

void CVeltraneView::OnDragCurrentWaypoint() {
    const auto setMode = [this](int m) { SetMouseMode(m); };
    if (StartEditorMode(m_modes, m_hold, m_modeCursor, kModeDragWaypoint, kModeDragWaypointArmed,
                        34206, setMode))
        UpdateCursor();
}

void CVeltraneView::OnMakeRoute() {
    SetMouseMode(kModeNone);
    // When m_selectRouteDialog is set, it runs instead of RunSelectRouteDialog.
    const bool ok = m_selectRouteDialog ? m_selectRouteDialog() : RunSelectRouteDialog(this);
    if (!ok) return;
    // The route is compiled only after acceptance, and changedForChart flags the store so the
    // chart picks up the change.
    g_waypointStore.CompileRoute();
    g_waypointStore.changedForChart = 1;
    m_redrawAll = 1;
    Invalidate();
}

void CVeltraneView::OnEditWaypoints() {
    if (EditWaypoints(this)) {
        g_waypointStore.changedForChart = 1;
        // No invalidation follows; m_redrawAll is only set for the next repaint.
        m_redrawAll = 0;
    }
}

void CVeltraneView::OnEditHighWater() { EditHighWater(this); }

void CVeltraneView::OnCompetitors() {
    // If the file is missing, the list dialog opens to create it; cancelling that dialog stops
    // before the info dialog.
    if (!std::filesystem::exists(DataFile("competitors.txt"))) {
        Ui().MessageBox("Competitors file not found - click OK to create file", MB_OK);
        CompetitorListDialog list(this);
        if (list.exec() != QDialog::Accepted) return;
    }
    if (m_competitorInfoDialog) {
        m_competitorInfoDialog();
        return;
    }
    CompetitorInfoDialog info(position(g_navWaypoint), this);
    info.exec();
}

// what is 0 for a button press, 1 for a release, and anything else for a move. The editor is built
// only on a move (2), so a press or release before the first move is dropped. Its drag flag comes
// from the current mode.
void CVeltraneView::QuickRouteMouse(int what, QPoint point) {
    if (g_chartPlot == nullptr || m_backBuffer.isNull()) return;
    if (!m_quickRoute) {
        if (what != 2) return;  // the editor starts with the first move in its mode
        const int drag = m_modes.Current() == kModeDragWaypoint ? 1 : 0;
        m_quickRoute = std::make_unique<QuickRoute>(*g_chartPlot, Client(), drag,
                                                    g_chartPlot->LayerFlag(kOtherMarksLayer) != 0);
    }
    QPainter p(&m_backBuffer);
    switch (what) {
    case 0: m_quickRoute->OnLButtonDown(&p, point.x(), point.y()); break;
    case 1: m_quickRoute->OnLButtonUp(&p, point.x(), point.y()); break;
    default: m_quickRoute->OnMouseMove(&p, point.x(), point.y()); break;
    }
    // The painter ends before update() so the back buffer is complete when the view repaints.
    p.end();
    update();
}

void CVeltraneView::FinishQuickRoute() {
    // With no editor or no back buffer, a running quick-route mode is ended; the drag-waypoint
    // mode is left as it is.
    if (!m_quickRoute || m_backBuffer.isNull()) {
        m_quickRoute.reset();
        if (m_modes.Current() == kModeQuickRoute) {
            m_hold.SetCount(0);
            m_modes.Set(kModeNone);
        }
        return;
    }
    // The origin turns editor client coordinates into the screen centre of the dialog; for
    // example, a view at global (100, 50) with x=20, y=30 centres the dialog at (120, 80).
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const auto dialog = [this, origin](bool marksDisabled, int x, int y) {
        const QPoint centre = origin + QPoint(x, y);
        return m_quickRouteDialog ? m_quickRouteDialog(marksDisabled, centre)
                                  : RunQuickRouteDialog(nullptr, centre, marksDisabled);
    };
    int result = 0;
    {
        // The scope ends the painter before the editor is reset below.
        QPainter p(&m_backBuffer);
        result = m_quickRoute->Finish(&p, dialog);
    }
    // The drag flag is read before reset, because the editor is destroyed next.
    const bool dragForm = m_quickRoute->DragMode() != 0;
    m_quickRoute.reset();
    // Result 1 in route form commits the edit by compiling waypoints, then the route; the drag
    // form compiles nothing here.
    if (result == 1 && !dragForm) {
        g_waypointStore.CompileWaypoints();
        g_waypointStore.CompileRoute();
    }
    if (result == 2 && !dragForm) {
        // Start again: the mode stays, a new editor comes with the next move.
        update();
        return;
    }
    // Only the route form ends its mode and hold here; the drag form's mode is left untouched and
    // all views still redraw.
    if (!dragForm) {
        m_hold.SetCount(0);
        m_modes.Set(kModeNone);
        UpdateCursor();
    }
    RedrawAllViews();
}
