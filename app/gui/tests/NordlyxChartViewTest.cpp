// The navigation window over the sample vector charts: the view around the boat's waters off
// Hanko shows the harbour chart's sea and land.
#include <gtest/gtest.h>

#include <QApplication>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "Document.h"
#include "NordlyxLayer.h"
#include "ProgramRun.h"
#include "TestSupport.h"

namespace {

TEST(NordlyxChartView, TheNavigationWindowShowsTheSampleChartOffHanko) {
    TempDataFolder data;
    RecordingUi ui;
    CopySampleDataFolder(data);
    ProgramRun run;
    ASSERT_TRUE(run.Started());
    ASSERT_NE(theApp.m_navDoc, nullptr);
    auto* view = dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(g_chartPlot, nullptr);
    auto* layer = dynamic_cast<NordlyxLayer*>(g_chartPlot->GetChartLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(g_chartPlot->ChartShown());

    // The waters of the sample recording, about 59 51'N 23 24'E.
    const int32_t deg = 360000;
    g_chartPlot->SetViewEnds(position(59 * deg + 53 * 6000, 23 * deg + 30 * 6000),
                             position(59 * deg + 49 * 6000, 23 * deg + 18 * 6000), ViewFixedArea);
    g_chartPlot->FitToClient(ChartRect{0, 0, view->width(), view->height()});
    EXPECT_EQ("HANKO", layer->CurrentChart());
    view->OnUpdate(nullptr, 0, nullptr);
    Settle();
    const QImage& shown = view->BackBuffer();
    int sea = 0, land = 0;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4) {
            sea += (shown.pixel(x, y) & 0xFFFFFF) == 0xC5EBF4;   // the sea tint
            land += (shown.pixel(x, y) & 0xFFFFFF) == 0xF6C86E;  // the land colour
        }
    const int samples = (shown.height() / 4) * (shown.width() / 4);
    EXPECT_GT(sea, samples / 5);
    EXPECT_GT(land, samples / 50);
    run.Exit();
    ui.TakeMessages();  // start-up may report sample files it does not find
}

}  // namespace
