// The Euronav chart source in the program: the chart layer's ties to the program's windows
// (main window, the navigation frame's chart host, the exit), and the chart view's commands that
// only the Euronav chart library answers.
#include <QEvent>
#include <QWidget>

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

VNavFrm* FrameOf(ChartWindowHandle view) {
    auto* v = dynamic_cast<View*>(static_cast<QWidget*>(view));
    return v != nullptr ? dynamic_cast<VNavFrm*>(v->GetParentFrame()) : nullptr;
}

// Keeps the chart host behind the view, and in front while the user works in the chart window
// directly (the host is enabled only then).
class HostStacking : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::EnabledChange)
            if (auto* host = qobject_cast<QWidget*>(watched)) {
                if (host->isEnabled()) host->raise();
                else host->lower();
            }
        return false;
    }
};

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
        if (QWidget* host = f->ChartHost()) {
            host->installEventFilter(new HostStacking(host));
            if (!host->isEnabled()) host->lower();
        }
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
            if (g_chartSource != source) ui.RemoveFromMenu();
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
    // "chart &settings ...": the library's own with chart source 2, the sea chart's with 3.
    OnCommand(32923, [this](int) {
        if (g_chartSource != 2) {
            OnChartSettings();
            return;
        }
        EC_oemChart_doAction(21013);
        RedrawAllViews();
    }, [this](CmdUI& ui) {
        ui.Enable(g_chartPlot != nullptr && g_chartPlot->ChartShown() &&
                  !g_chartPlot->RasterShown() && (g_chartSource == 2 || g_chartSource == 3) &&
                  m_chartInteraction == 0);
    });
}
