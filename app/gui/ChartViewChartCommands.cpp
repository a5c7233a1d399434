// The chart view's chart-source commands: folio update, chart settings, chart selection and
// interaction with an outside chart window, MapTech charts, images as the chart and their warp.
// Each is a thin handler over the chart plot and the chart layer of the source in use.

#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "Document.h"
#include "MapTechDialogs.h"
#include "VNavFrm.h"

namespace {

// Command numbers under which RegisterChartSourceCommands binds each handler together with the
// callback that enables, checks or removes its menu entry.
constexpr int kCmdUpdateFolio = 32833;
constexpr int kCmdChartSettings = 32923;
constexpr int kCmdSelectChart = 32989;
constexpr int kCmdChartInteraction = 32924;
constexpr int kCmdUseMapTech = 32992;
constexpr int kCmdUseImage = 1325;
constexpr int kCmdWarpImage = 1326;
// The same number as the planning commands' show-animation option: it is only used to ask the plot
// whether that isochrone option is on.
constexpr int kCmdAnimation = 32885;  // isochrone display option of the animation

}  // namespace

// Each OnCommand pairs a handler with an update callback. The folio update is enabled only while
// no image is used as the chart, and with source 3 only when MapTech charts are in use.
void CVeltraneView::RegisterChartSourceCommands() {
    OnCommand(kCmdUpdateFolio, [this](int) { OnUpdateChartFolio(); }, [](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && g_chartPlot->ImageShown() == 0 &&
                  (g_chartSource != 3 || g_chartPlot->UsesMapTech() != 0));
    });
    OnCommand(kCmdChartSettings, [this](int) { OnChartSettings(); }, [this](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && g_chartPlot->ChartShown() &&
                  !g_chartPlot->RasterShown() && g_chartSource == 3 && m_chartInteraction == 0);
    });
    OnCommand(kCmdSelectChart, [this](int) { OnSelectChart(); }, [](CmdUI& ui) {
        // Chart selection exists only for chart source 2; with any other source the entry is taken
        // out of the menu.
        if (g_chartSource != 2) ui.RemoveFromMenu();
    });
    OnCommand(kCmdChartInteraction, [this](int) { OnChartInteraction(); }, [this](CmdUI& ui) {
        // Removal needs a menu: an update that comes without one only enables and checks the
        // entry.
        if (g_chartSource != 2 && ui.m_menu != nullptr) {
            ui.RemoveFromMenu();
            return;
        }
        // Switching chart interaction is refused while isochrones are active with the animation
        // option on.
        ui.Enable(!(g_chartPlot != nullptr && g_chartPlot->IsochronesActive() &&
                    g_chartPlot->IsIsochroneOptionOn(kCmdAnimation) != 0));
        ui.SetCheck(m_chartInteraction);
    });
    OnCommand(kCmdUseMapTech, [this](int) { OnUseMapTechCharts(); }, [](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && (g_chartSource == 2 || g_chartSource == 3));
        ui.SetCheck(g_chartPlot != nullptr && g_chartPlot->UsesMapTech() != 0);
    });
    OnCommand(kCmdUseImage, [this](int) { OnUseImageAsChart(); }, [](CmdUI& ui) {
        ui.SetCheck(g_chartPlot != nullptr && g_chartPlot->ImageShown() != 0);
    });
    OnCommand(kCmdWarpImage, [this](int) { OnWarpImage(); }, [this](CmdUI& ui) {
        // Check state 2 while the warp is shown, else 0; the command stays disabled while
        // m_warpBusy is set by a pending warp capture.
        ui.SetCheck(g_chartPlot != nullptr && g_chartPlot->WarpShown() != 0 ? 2 : 0);
        ui.Enable(m_warpBusy == 0);
    });
}

void CVeltraneView::OnUpdateChartFolio() {
    // The mouse mode ends first; the full redraw follows only when UpdateFolio reports a nonzero
    // result.
    SetMouseMode(kModeNone);
    if (g_chartPlot != nullptr && g_chartPlot->UpdateFolio() != 0) RedrawAllViews();
}

void CVeltraneView::OnChartSettings() {
    if (g_chartPlot == nullptr || g_chartSource != 3) return;
    g_chartPlot->ShowOptions();
    Invalidate();
}

void CVeltraneView::OnSelectChart() {
    SetMouseMode(kModeNone);
    ChartRect client = Client();
    if (g_chartPlot != nullptr && g_chartPlot->SelectChart(&client) != 0) RedrawAllViews();
}

void CVeltraneView::OnChartInteraction() {
    // Toggles between 0 and 1; the frame keeps its own copy as int16_t.
    m_chartInteraction = 1 - m_chartInteraction;
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    if (frame != nullptr) frame->m_chartInteraction = static_cast<int16_t>(m_chartInteraction);
    QWidget* host = frame != nullptr ? frame->ChartHost() : nullptr;
    // Switching on hands the mouse to the outside chart window: this view is disabled and hidden
    // and the host is enabled.
    if (m_chartInteraction != 0) {
        setEnabled(false);
        hide();
        if (host != nullptr) host->setEnabled(true);
        return;
    }
    if (g_chartPlot != nullptr) {
        ChartRect client = Client();
        // Switching off takes the outside window's view back into the plot, sized to this client
        // rectangle, before the full redraw.
        g_chartPlot->ReadBackView(&client);
    }
    RedrawAllViews();
    if (host != nullptr) host->setEnabled(false);
    setEnabled(true);
    show();
}

void CVeltraneView::OnUseMapTechCharts() {
    if (g_chartPlot == nullptr) return;
    int32_t use = g_chartPlot->UsesMapTech();
    int32_t outlines = g_chartPlot->ShowsMapTechOutlines();
    // The value before the dialog, so only a real change of the MapTech choice sets m_redrawAll; a
    // change of outlines alone is drawn by a plain Invalidate. A cancelled dialog changes nothing.
    const int32_t used = use;
    if (!RunMapTechOptionsDialog(&outlines, &use, this)) return;
    g_chartPlot->SetShowMapTechOutlines(outlines);
    if (use != used) {
        g_chartPlot->SetUseMapTech(use);
        m_redrawAll = 1;
    }
    Invalidate();
}

void CVeltraneView::OnUseImageAsChart() {
    if (g_chartPlot == nullptr) return;
    // When an image was taken as the chart, the plot zooms to the whole of it in the client area;
    // a full redraw is asked either way.
    if (g_chartPlot->UseImageAsChart(static_cast<QObject*>(this)) != 0) {
        ChartRect client = Client();
        g_chartPlot->ZoomFullChart(&client);
    }
    m_redrawAll = 1;
    Invalidate();
}

void CVeltraneView::OnWarpImage() {
    if (g_chartPlot == nullptr) return;
    // With the warp shown, the warp starts and the view is fully redrawn. Otherwise a capture is
    // requested with a marks-only draw, and m_warpBusy disables the command meanwhile.
    if (g_chartPlot->WarpShown() != 0) {
        g_chartPlot->StartWarp();
        m_redrawAll = 1;
    } else {
        m_warpCaptureRequest = 1;
        g_chartPlot->RequestMarksOnlyDraw();
        m_warpBusy = 1;
    }
    Invalidate();
}
