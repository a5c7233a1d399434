// The Euronav chart source in the program: the chart layer's ties to the program's windows
// (main window, the navigation frame's chart host, the exit), and the chart view's commands that
// only the Euronav chart library answers.
#include <QMenu>

#include "EuronavCommands.h"

#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "CmdTarget.h"
#include "EuronavLayer.h"
#include "EuronavStandIn.h"
#include "MainFrame.h"
#include "VNavFrm.h"

namespace {

constexpr int kCmdAnimation = 32885;  // isochrone display option of the animation

VNavFrm* FrameOf(ChartWindowHandle view) {
    auto* v = dynamic_cast<View*>(static_cast<QWidget*>(view));
    return v != nullptr ? dynamic_cast<VNavFrm*>(v->GetParentFrame()) : nullptr;
}

// Takes the entry out of the menu being shown.
void RemoveFromMenu(CmdUI& ui) {
    if (ui.m_menu == nullptr || ui.m_action == nullptr) return;
    ui.m_menu->removeAction(ui.m_action);
    --ui.m_index;
}

}  // namespace

void InstallProgramEuronavLayer() {
    EuronavFrame frame;
    frame.mainWindow = [] { return static_cast<void*>(static_cast<QWidget*>(theApp.m_pMainWnd)); };
    frame.chartHost = [](ChartWindowHandle view) -> void* {
        VNavFrm* f = FrameOf(view);
        return f != nullptr ? f->ChartHost() : nullptr;
    };
    frame.attachChartWindow = [](ChartWindowHandle view, int32_t window) {
        VNavFrm* f = FrameOf(view);
        if (f == nullptr) return;
        f->m_outsideChartWindow = EcChartWindowWidget(window);
        if (f->ChartHost() != nullptr) f->ChartHost()->lower();  // behind the view
    };
    frame.requestExit = [] { theApp.m_outsideChartStarted = 1; };
    InstallEuronavChartLayer(std::move(frame));
}

void CloseProgramEuronavLibrary() {
    if (theApp.m_outsideChartStarted == 0) return;
    EC_ExitChartingSystem();
    theApp.m_outsideChartStarted = 0;
}

void CVeltraneView::RegisterEuronavCommands() {
    const auto onlyWith = [](int source) {
        return [source](CmdUI& ui) {
            if (g_chartSource != source) RemoveFromMenu(ui);
        };
    };
    const auto action = [this](int code) {
        return [this, code](int) {
            if (g_chartSource == 1) return;
            EC_oemChart_doAction(code);
            RedrawAllViews();  // the chart window's new picture into the view
        };
    };
    OnCommand(32926, action(21034), onlyWith(2));  // "install c&hart ..."
    OnCommand(32927, action(21009), onlyWith(2));  // "&uninstall chart ..."
    OnCommand(32925, [](int) { EC_oemChart_doAction(21016); }, onlyWith(1));
    OnCommand(32923, [this](int) {
        if (g_chartPlot == nullptr) return;
        if (g_chartSource == 2) {
            EC_oemChart_doAction(21013);
            RedrawAllViews();
        } else if (g_chartSource == 3) {
            g_chartPlot->ShowOptions();
            Invalidate();
        }
    }, [this](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && g_chartPlot->ChartShown() &&
                  !g_chartPlot->RasterShown() && (g_chartSource == 2 || g_chartSource == 3) &&
                  m_chartInteraction == 0);
    });
    OnCommand(32989, [this](int) {
        SetMouseMode(kModeNone);
        ChartRect client = Client();
        if (g_chartPlot != nullptr && g_chartPlot->SelectChart(&client) != 0) RedrawAllViews();
    }, onlyWith(2));
    OnCommand(32924, [this](int) { OnChartInteraction(); }, [this](CmdUI& ui) {
        if (g_chartSource != 2 && ui.m_menu != nullptr) {
            RemoveFromMenu(ui);
            return;
        }
        ui.Enable(!(g_chartPlot != nullptr && g_chartPlot->IsochronesActive() &&
                    g_chartPlot->IsIsochroneOptionOn(kCmdAnimation) != 0));
        ui.SetCheck(m_chartInteraction);
    });
}

void CVeltraneView::OnChartInteraction() {
    m_chartInteraction = 1 - m_chartInteraction;
    auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame());
    if (frame != nullptr) frame->m_chartInteraction = static_cast<int16_t>(m_chartInteraction);
    QWidget* host = frame != nullptr ? frame->ChartHost() : nullptr;
    if (m_chartInteraction != 0) {
        setEnabled(false);
        hide();
        if (host != nullptr) {
            host->setEnabled(true);
            host->raise();
        }
        return;
    }
    ChartRect client = Client();
    if (g_chartPlot != nullptr) g_chartPlot->ReadBackView(&client);
    RedrawAllViews();
    if (host != nullptr) {
        host->setEnabled(false);
        host->lower();
    }
    setEnabled(true);
    show();
}
