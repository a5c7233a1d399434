// The navigation window's chart view in the running program: the chart plot drawn into the
// view's back buffer with the simulator's boat moving on it, zoom, pan and box zoom by mouse,
// and the cursor readouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "BoatLayers.h"
#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "ChildFrame.h"
#include "CursorReadout.h"
#include "Document.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProgramRun.h"
#include "TestSupport.h"

#include "ChartViewProgram.h"
#include "ChartLayerDialogs.h"
#include "ModalHelper.h"
#include "NordlyxEngineLayers.h"

namespace {

TEST_F(ChartViewProgram, TheNavigationWindowShowsTheSimulatorsBoatMoving) {
    EXPECT_EQ(theApp.m_navDoc->GetTitle().rfind("Navigation ", 0), 0u);
    EXPECT_EQ(view->BackBuffer().size(), view->size());
    // A view on the boat of a few boat lengths, so that its motion shows within seconds, yet wide
    // enough that the boat does not reach the recentring distance (a fifth of the view) during
    // the wait, even on a loaded machine. The program opens a few miles across: the view
    // command closes in on the boat.
    const float firstScale = g_chartPlot->Scale();
    ui.ScriptNumbers({"0.2"});
    view->OnCmdMsg(32773, nullptr);
    ASSERT_EQ(g_chartPlot->ViewMode(), ViewOnBoat);
    ASSERT_GT(g_chartPlot->Scale(), firstScale * 3.0f);
    auto* boat = dynamic_cast<BoatLayer*>(g_chartPlot->Layer(kBoatLayer));
    ASSERT_NE(boat, nullptr);
    // The outline is drawn about the boat's projected place, and nowhere else.
    const QRect firstRect = boat->MarkRect();
    const QPoint first = firstRect.center();
    EXPECT_TRUE(view->rect().contains(first));
    EXPECT_LE((Projected(position(*g_currentPosition.load())) - first).manhattanLength(), 2);
    const int boatSize = BoatPixels(view->BackBuffer(), firstRect);
    EXPECT_GT(boatSize, 20) << "the boat's outline is filled";
    EXPECT_EQ(BoatPixels(view->BackBuffer()), boatSize);
    const int fullDraws = view->FullDraws();
    QPoint now = first;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && (now - first).manhattanLength() < 8) {
        Ticks(200);
        now = boat->MarkRect().center();
    }
    ASSERT_GE((now - first).manhattanLength(), 8) << "the boat moves on the chart";
    EXPECT_LE((Projected(position(*g_currentPosition.load())) - now).manhattanLength(), 2);
    EXPECT_GT(view->Redraws(), 0);
    // The update passes moved the boat over the chart and put back what the outline covered at
    // its first place: the only boat left is the one at its present place.
    const int nowSize = BoatPixels(view->BackBuffer(), boat->MarkRect());
    EXPECT_NEAR(nowSize, boatSize, boatSize / 4);
    EXPECT_EQ(BoatPixels(view->BackBuffer()), nowSize);
    EXPECT_EQ(view->FullDraws(), fullDraws) << "moving the boat needs no full redraw";
    // What the screen shows is the back buffer.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(BoatPixels(shown, boat->MarkRect()), nowSize);
    EXPECT_EQ(shown.pixel(now), view->BackBuffer().pixel(now));
}

TEST_F(ChartViewWithoutCharts, ZoomPanAndBoxZoomByMouseOnThePlainProjection) {
    const auto texts = ui.TakeTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Error: cannot find nxworld.b chart. Check directories in veltrane.ini"),
              texts.end());
    ASSERT_FALSE(g_chartPlot->ChartShown());
    const QPoint c = view->rect().center();
    const QSize s = view->size();
    // Zoom in on a box a quarter of the window's width.
    const float scale0 = g_chartPlot->Scale();
    view->OnCmdMsg(32803, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeZoomIn));
    EXPECT_EQ(view->Hold().Count(), 70);
    const QPoint boxFrom = c - QPoint(s.width() / 8, s.height() / 8);
    const QPoint boxTo = c + QPoint(s.width() / 8, s.height() / 8);
    const position aimed = Under(c);
    Drag(view, boxFrom, boxTo);
    EXPECT_EQ(g_chartPlot->ViewMode(), ViewFixedArea);
    EXPECT_GT(g_chartPlot->Scale(), scale0 * 2.5f);
    EXPECT_LT((Under(c) - aimed).Range() * g_chartPlot->Scale(), 6.0f) << "same centre";
    EXPECT_EQ(view->Hold().Count(), 50);

    // Zoom out with a box half the window: about twice as far out again.
    const float scale1 = g_chartPlot->Scale();
    view->OnCmdMsg(32805, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeZoomOut));
    Drag(view, c - QPoint(s.width() / 4, s.height() / 4), c + QPoint(s.width() / 4, s.height() / 4));
    EXPECT_NEAR(g_chartPlot->Scale(), scale1 / 2.0f, scale1 * 0.1f);

    // Pan: the ground under the start of the drag ends under its end.
    view->OnCmdMsg(32834, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModePan));
    EXPECT_EQ(view->Modes().TopIndex(), 0) << "pan replaces the zoom mode";
    const QPoint from = c, to = c + QPoint(60, 40);
    const position grabbed = Under(from);
    Drag(view, from, to);
    EXPECT_LT((Under(to) - grabbed).Range() * g_chartPlot->Scale(), 3.0f);

    // The same command again ends the mode; left alone, a mode ends by itself.
    view->OnCmdMsg(32834, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeNone));
    view->OnCmdMsg(32803, nullptr);
    for (int i = 0; i < 69; ++i) view->OnUpdate(nullptr, 1, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeNone));
}

TEST_F(ChartViewProgram, BoxZoomOnTheSampleChartFollowsTheChartsZoom) {
    ASSERT_TRUE(g_chartPlot->ChartShown()) << "the sample data holds charts";
    const QPoint c = view->rect().center();
    const QSize s = view->size();
    const position aimed = Under(c);
    const float scale0 = g_chartPlot->Scale();
    view->OnCmdMsg(32803, nullptr);
    Drag(view, c - QPoint(s.width() / 8, s.height() / 8), c + QPoint(s.width() / 8, s.height() / 8));
    EXPECT_EQ(g_chartPlot->ViewMode(), ViewFixedArea);
    EXPECT_GT(g_chartPlot->Scale(), scale0 * 1.2f);
    int x = 0, y = 0;
    g_chartPlot->PosToWin(aimed, &x, &y);
    EXPECT_LE((QPoint(x, y) - c).manhattanLength(), 6) << "the box's middle stays in the middle";

    const float scale1 = g_chartPlot->Scale();
    view->OnCmdMsg(32805, nullptr);
    Drag(view, c - QPoint(s.width() / 4, s.height() / 4), c + QPoint(s.width() / 4, s.height() / 4));
    EXPECT_LT(g_chartPlot->Scale(), scale1 / 1.2f);
}

TEST_F(ChartViewProgram, CursorReadoutsShowPositionAndMagneticBearingAndRange) {
    g_magVariation = 6.0f;
    const QPoint p = view->rect().center() + QPoint(70, -50);
    // From a neighbouring pixel first: a move to where the pointer already is sends no event.
    QTest::mouseMove(view, p + QPoint(3, 3));
    QTest::mouseMove(view, p);
    QApplication::processEvents();
    const position cursor = Under(p);
    EXPECT_EQ(view->PositionText(), CursorPositionText(cursor));
    const vec v = cursor - *g_currentPosition.load();
    EXPECT_EQ(view->RangeBearingText(), RangeBearingText(v.Range(), v.Bearing(), 6.0f));
    EXPECT_EQ(view->PositionText().size(), 22u);
    g_magVariation = 0.0f;
}

}  // namespace

namespace {

TEST_F(ChartViewProgram, HoldsCountDownOnPeriodicUpdatesAndTheEditorsReleaseEndsThemSoon) {
    view->Hold().Hold(1, 1307);   // held until popped
    view->Hold().Hold(4, 1400);   // counts down
    const int fullDraws = view->FullDraws();
    view->OnUpdate(nullptr, 1, nullptr);
    EXPECT_EQ(view->Hold().Count(), 3);
    view->OnUpdate(nullptr, 1, nullptr);
    view->OnUpdate(nullptr, 1, nullptr);  // 2: popped
    EXPECT_EQ(view->Hold().Command(), 1307);
    EXPECT_EQ(view->FullDraws(), fullDraws) << "nothing drawn while held";
    view->Hold().Hold(1, 1500);
    view->OnReleaseHold();
    EXPECT_EQ(view->Hold().Command(), 1307);
    EXPECT_EQ(view->Hold().Count(), 5);
    EXPECT_EQ(view->OnUpdateNavWindow(3, 0.0f), 1);
}

TEST_F(ChartViewProgram, LayerCommandsOpenTheChartsLayerDialogs) {
    ASSERT_TRUE(NordlyxChartEngineLayers().IsOpen()) << "the sample chart is open";
    // The Nordlyx layers: the open chart's layers are listed.
    int listed = -1;
    WhenModalShows<NordlyxLayersDialog>([&](NordlyxLayersDialog& dlg) {
        listed = dlg.Count();
        dlg.reject();
    });
    view->OnCmdMsg(32810, nullptr);
    EXPECT_GT(listed, 0);
    // The hydrographic groups: "deselect all" and OK switch every group off.
    WhenModalShows<HydrographicLayersDialog>([](HydrographicLayersDialog& dlg) {
        EXPECT_EQ(dlg.Count(), 10);
        auto* none = dlg.findChild<QAbstractButton*>(
            QString::number(HydrographicLayersDialog::kIdDeselectAll));
        ASSERT_NE(none, nullptr);
        none->click();
        dlg.accept();
    });
    view->OnCmdMsg(32812, nullptr);
    for (int32_t state : g_chartPlot->HydroStates()) EXPECT_EQ(state, 0);
}

}  // namespace
