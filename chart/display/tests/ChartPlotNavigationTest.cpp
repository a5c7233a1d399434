#include "ChartPlot.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "ChartPlotTestSupport.h"
#include "NavSettingsFile.h"

namespace {

class NavigationTest : public ChartPlotFixture {
protected:
    // A plot whose chart layer is open (so the chart is shown north up) and fitted.
    std::unique_ptr<ChartPlot> MakeOpenPlot() {
        auto plot = MakePlot();
        plot->OpenChart(nullptr, client);
        plot->SetViewEnds(position(60000, 60000), position(0, 0), ViewBoatToMark);
        plot->FitToClient(client);
        return plot;
    }
};

TEST(ZoomHistoryTest, BackAndForwardOverThreeViews) {
    ZoomHistory h;
    for (int i = 1; i <= 3; ++i) h.Record()->mode = i;
    EXPECT_TRUE(h.CanBack());
    EXPECT_FALSE(h.CanForward());
    EXPECT_EQ(h.Back()->mode, 3);
    EXPECT_EQ(h.Back()->mode, 2);
    // The fit after the step records the view in place; nothing newer is dropped.
    PositionPair* again = h.Record();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mode, 2);
    EXPECT_FALSE(h.CanBack());
    EXPECT_TRUE(h.CanForward());
    EXPECT_EQ(h.Forward()->mode, 3);
    EXPECT_EQ(h.Record(), nullptr);  // the fit after a step forward records nothing
    EXPECT_EQ(h.Size(), 3u);
    // A new view after stepping back makes the newer ones unreachable.
    h.Back();
    h.Back();
    h.Record();
    h.Record()->mode = 9;
    EXPECT_FALSE(h.CanForward());
}

TEST(ZoomHistoryTest, KeepsAtMostItsCapacity) {
    ZoomHistory h;
    for (int i = 0; i < 250; ++i) h.Record()->mode = i;
    EXPECT_EQ(h.Size(), ZoomHistory::kMaxEntries);
    EXPECT_EQ(h.Back()->mode, 249);
    EXPECT_EQ(h.Back()->mode, 248);
}

TEST_F(NavigationTest, LastAndNextZoomStepThroughTheFittedViews) {
    auto plot = MakePlot();
    const position a(0, 0), b(60000, 0), c(120000, 0);
    for (const position& p : {a, b, c}) {
        plot->SetViewEnds(p, position(p.Lat() - 6000, p.Lon()), ViewFixedArea);
        plot->FitToClient(client);
    }
    EXPECT_TRUE(plot->CanLastZoom());
    plot->LastZoom();
    EXPECT_EQ(plot->MarkEnd(), b);
    plot->FitToClient(client);
    EXPECT_FALSE(plot->CanLastZoom());
    EXPECT_TRUE(plot->CanNextZoom());
    plot->NextZoom();
    EXPECT_EQ(plot->MarkEnd(), c);
    plot->FitToClient(client);
    EXPECT_FALSE(plot->CanNextZoom());
}

TEST_F(NavigationTest, ZoomInTakesTheSourcesViewOrTheBoxCorners) {
    auto plot = MakeOpenPlot();
    ChartRect box{100, 50, 300, 200};
    Chart(*plot).setsZoom = true;
    ChartRect c = client;
    ASSERT_EQ(plot->ZoomInBox(&c, &box), 1);
    EXPECT_EQ(plot->ViewMode(), ViewFixedArea);
    EXPECT_EQ(plot->BoatEnd(), position(1000, 1000));
    Chart(*plot).setsZoom = false;
    ASSERT_EQ(plot->ZoomInBox(&c, &box), 1);
    // The recording chart maps pixel (x, y) to latitude -600 y, longitude 600 x.
    EXPECT_EQ(plot->MarkEnd(), position(-50 * 600, 100 * 600));
    EXPECT_EQ(plot->BoatEnd(), position(-200 * 600, 300 * 600));
}

TEST_F(NavigationTest, BoxZoomAndPanNeedTheChartAndAPositionUnderEachPixel) {
    auto plot = MakeOpenPlot();
    ChartRect c = client, box{100, 50, 300, 200};
    Chart(*plot).failWinToPos = true;
    EXPECT_EQ(plot->ZoomInBox(&c, &box), 0);
    EXPECT_EQ(plot->ZoomOutBox(c, box), 0);
    EXPECT_EQ(plot->PanDrag(&c, 1, 1, 50, 50), 0);
    EXPECT_EQ(plot->ViewMode(), ViewBoatToMark);
    EXPECT_EQ(plot->BoatEnd(), position(0, 0));
    Chart(*plot).failWinToPos = false;
    plot->SetNorthUp(0);  // course up shows no chart
    EXPECT_EQ(plot->PanDrag(&c, 1, 1, 50, 50), 0);
    EXPECT_EQ(plot->ZoomInBox(&c, &box), 0);
    EXPECT_EQ(plot->ViewMode(), ViewBoatToMark);
}

TEST_F(NavigationTest, WithoutAChartBoxZoomAndPanWorkOnThePlainProjection) {
    // The chart source found no chart: its display stays null and the plot draws plain.
    auto plot = MakePlot();
    Chart(*plot).withDisplay = false;
    plot->OpenChart(nullptr, client);
    plot->SetViewEnds(position(600000, 600000), position(540000, 660000), ViewBoatToMark);
    plot->FitToClient(client);
    ASSERT_FALSE(plot->ChartShown());
    const auto under = [&](int x, int y) {
        position p;
        plot->WinToPos(&p, x, y);
        return p;
    };
    const position centre = under(400, 300);
    const float scale0 = plot->Scale();

    // A box a quarter of the client about its middle: about four times closer, same middle.
    ChartRect c = client, box{300, 225, 500, 375};
    ASSERT_EQ(plot->ZoomInBox(&c, &box), 1);
    EXPECT_EQ(plot->ViewMode(), ViewFixedArea);
    plot->FitToClient(client);
    EXPECT_GT(plot->Scale(), scale0 * 3.0f);
    EXPECT_LT((under(400, 300) - centre).Range() * plot->Scale(), 3.0f);

    // A box half the client: twice as far out.
    const float scale1 = plot->Scale();
    ASSERT_EQ(plot->ZoomOutBox(client, ChartRect{200, 150, 600, 450}), 1);
    plot->FitToClient(client);
    EXPECT_NEAR(plot->Scale(), scale1 / 2.0f, scale1 * 0.1f);

    // Pan: the ground under the start of the drag ends under its end.
    const position grabbed = under(400, 300);
    ASSERT_EQ(plot->PanDrag(&c, 400, 300, 460, 340), 1);
    plot->FitToClient(client);
    EXPECT_LT((under(460, 340) - grabbed).Range() * plot->Scale(), 2.0f);
}

TEST_F(NavigationTest, ZoomOutSqueezesThePresentViewIntoTheBox) {
    auto plot = MakeOpenPlot();
    // A box half the client's size in the middle: the new view is twice as wide and high.
    ASSERT_EQ(plot->ZoomOutBox(client, ChartRect{200, 150, 600, 450}), 1);
    EXPECT_EQ(plot->ViewMode(), ViewFixedArea);
    const double width = (plot->BoatEnd().Lon() - plot->MarkEnd().Lon()) / 600.0;
    const double height = (plot->MarkEnd().Lat() - plot->BoatEnd().Lat()) / 600.0;
    EXPECT_NEAR(width, 2 * 668, 4);   // the shrunk client is 668 x 500
    EXPECT_NEAR(height, 2 * 500, 4);
    EXPECT_NEAR((plot->BoatEnd().Lon() + plot->MarkEnd().Lon()) / 2 / 600.0, 400, 2);
    EXPECT_NEAR(-(plot->BoatEnd().Lat() + plot->MarkEnd().Lat()) / 2 / 600.0, 300, 2);
}

TEST_F(NavigationTest, ZoomOutClampsAtThePolesAndFoldsAcrossTheDateLine) {
    auto plot = MakeOpenPlot();
    // A tiny box in a corner: the view grows far beyond the chart's mapping.
    ASSERT_EQ(plot->ZoomOutBox(client, ChartRect{0, 0, 8, 6}), 1);
    EXPECT_LE(plot->BoatEnd().Lat(), 32400000);
    EXPECT_GE(plot->BoatEnd().Lat(), -32400000);
    EXPECT_GE(plot->BoatEnd().Lon(), -64800000);
    EXPECT_LE(plot->BoatEnd().Lon(), 64800000);
}

TEST_F(NavigationTest, PanMovesBothEndsByTheDrag) {
    auto plot = MakeOpenPlot();
    ChartRect c = client;
    const position mark = plot->MarkEnd(), boat = plot->BoatEnd();
    ASSERT_EQ(plot->PanDrag(&c, 100, 100, 160, 100), 1);  // 60 pixels to the right
    // The view moves west by the ground distance of 60 pixels (36000 units at the equator).
    EXPECT_NEAR(plot->MarkEnd().Lon(), mark.Lon() - 36000, 10);
    EXPECT_NEAR(plot->BoatEnd().Lon(), boat.Lon() - 36000, 10);
    EXPECT_NEAR(plot->BoatEnd().Lat(), boat.Lat(), 10);
    EXPECT_EQ(plot->ViewMode(), ViewFixedArea);
}

TEST_F(NavigationTest, DisplayTimeIsClampedToOneMinuteToNinetyNineHours) {
    auto plot = MakePlot();
    struct Case {
        std::optional<std::string> typed;
        int result;
        uint32_t seconds;
    };
    const Case cases[] = {{"0", 1, 60}, {"10000", 1, 5940 * 60}, {"15", 1, 900},
                          {std::nullopt, 0, 900}, {"abc", 0, 900}};
    for (const auto& c : cases) {
        ui.ScriptNumbers({c.typed});
        EXPECT_EQ(plot->AskDisplayTime(), c.result) << c.typed.value_or("cancel");
        EXPECT_EQ(plot->DisplayTime(), c.seconds) << c.typed.value_or("cancel");
    }
    NavSettings s;
    ASSERT_TRUE(ReadNavSettings(data.Path() / "j_nav31.d", s));
    EXPECT_EQ(s.displayTime, 900u);
}

TEST_F(NavigationTest, ChosenLayersMakeTheDrawListAndAreSaved) {
    std::vector<LayerChoice> offered;
    ChartPlotSetup setup = RecordingSetup(&log);
    setup.chooseLayers = [&](const std::string& caption, const std::vector<LayerChoice>& items) {
        EXPECT_EQ(caption, "layers");
        offered = items;
        return std::optional<std::vector<int>>(std::vector<int>{0, 3, 10});
    };
    ChartPlot plot(std::move(setup));
    ASSERT_EQ(plot.ChooseLayers(), 1);
    ASSERT_EQ(offered.size(), 18u);
    EXPECT_EQ(offered[2].name, "shoreline");
    EXPECT_TRUE(offered[2].chosen);
    std::vector<int> listed;
    for (PlotLayer* l : plot.DrawList()) listed.push_back(l->Index());
    EXPECT_EQ(listed, (std::vector<int>{10, 3, 0}));
    EXPECT_FALSE(plot.Layer(2)->IsVisible());
    NavSettings s;
    ASSERT_TRUE(ReadNavSettings(data.Path() / "j_nav31.d", s));
    EXPECT_EQ(s.layerFlags[10], 1);
    EXPECT_EQ(s.layerFlags[11], 0);
    // The flags come back with the next plot.
    ChartPlot again(RecordingSetup(&log));
    EXPECT_EQ(again.DrawList().size(), 3u);
}

// The layers chosen and the display time typed were kept for this session only, without a word,
// when "j_nav31.d" could not be written.
TEST_F(NavigationTest, ChosenSettingsThatCannotBeSavedAreTold) {
    ChartPlotSetup setup = RecordingSetup(&log);
    setup.chooseLayers = [](const std::string&, const std::vector<LayerChoice>&) {
        return std::optional<std::vector<int>>(std::vector<int>{0, 3});
    };
    ChartPlot plot(std::move(setup));
    const std::filesystem::path file = data.Path() / "j_nav31.d";
    std::filesystem::remove(file);
    data.Write("j_nav31.d/kept", "kept");
    const std::string told = CannotWriteMessage(file, std::strerror(EISDIR));

    ASSERT_EQ(plot.ChooseLayers(), 1);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{told});
    EXPECT_EQ(plot.DrawList().size(), 2u) << "shown as chosen";
    ui.ScriptNumbers({"20"});
    ASSERT_EQ(plot.AskDisplayTime(), 1);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{told});
    EXPECT_EQ(plot.DisplayTime(), 20u * 60u);
    EXPECT_EQ(data.Read("j_nav31.d/kept"), "kept");
}

TEST_F(NavigationTest, OnBoatViewFollowsTheBoatOnlyBeyondAFifthOfItsSpan) {
    auto plot = MakePlot();
    g_navWaypoint.SetLat(60000);
    g_currentPosition.load()->SetLat(0);
    ui.ScriptNumbers({"2"});
    plot->ZoomPreset('C');
    ASSERT_EQ(plot->ViewMode(), ViewOnBoat);
    EXPECT_NEAR((plot->MarkEnd() - plot->BoatEnd()).Range(), 2.0f, 0.01f);
    const position boatEnd = plot->BoatEnd();
    g_currentPosition.load()->CopyLatLon(boatEnd + vec(0.3f, 90.0f));  // 0.15 of the span
    EXPECT_FALSE(plot->FollowBoat());
    EXPECT_EQ(plot->BoatEnd(), boatEnd);
    const position moved = boatEnd + vec(0.5f, 90.0f);  // 0.25 of the span
    g_currentPosition.load()->CopyLatLon(moved);
    EXPECT_TRUE(plot->FollowBoat());
    EXPECT_EQ(plot->BoatEnd(), moved);
    EXPECT_NEAR((plot->MarkEnd() - plot->BoatEnd()).Range(), 2.0f, 0.01f);
    EXPECT_NEAR((plot->MarkEnd() - plot->BoatEnd()).Bearing(), 0.0f, 0.1f);
    EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"range:   10.00"}));
}

TEST_F(NavigationTest, ARouteChangeGoesBackToBoatToMarkAndSaves) {
    auto plot = MakePlot();
    plot->SetViewEnds(position(1, 1), position(2, 2), ViewFixedArea);
    EXPECT_FALSE(plot->CheckWaypointChange());
    g_navWaypoint.SetLat(12000);
    g_currentPosition.load()->SetLat(-6000);
    g_waypointStore.changedForChart = 1;
    EXPECT_TRUE(plot->CheckWaypointChange());
    EXPECT_EQ(plot->ViewMode(), ViewBoatToMark);
    EXPECT_EQ(plot->MarkEnd(), position(12000, 0));
    EXPECT_EQ(plot->BoatEnd(), position(-6000, 0));
    EXPECT_EQ(g_waypointStore.changedForChart.load(), 0);
    NavSettings s;
    ASSERT_TRUE(ReadNavSettings(data.Path() / "j_nav31.d", s));
    EXPECT_EQ(s.viewMode, 1);
    EXPECT_EQ(s.boatLat, -6000);
    EXPECT_FALSE(plot->CheckWaypointChange());
}

TEST_F(NavigationTest, SettingsOfAnOnBoatViewKeepRangeAndBearingAroundTheNewBoat) {
    // Saved: boat at 0,0 and the mark end 2 NM north-east of it; the boat has since moved.
    const position oldBoat(0, 0);
    const position oldMark = oldBoat + vec(2.0f, 45.0f);
    NavSettings s;
    s.viewMode = 3;
    s.boatLat = oldBoat.Lat();
    s.boatLon = oldBoat.Lon();
    s.markLat = oldMark.Lat();
    s.markLon = oldMark.Lon();
    ASSERT_TRUE(WriteNavSettings(data.Path() / "j_nav31.d", s));
    g_currentPosition.load()->CopyLatLon(position(30000, 30000));
    auto plot = MakePlot();
    EXPECT_EQ(plot->ViewMode(), ViewOnBoat);
    EXPECT_EQ(plot->BoatEnd(), position(30000, 30000));
    const vec v = plot->MarkEnd() - plot->BoatEnd();
    EXPECT_NEAR(v.Range(), 2.0f, 0.01f);
    EXPECT_NEAR(v.Bearing(), 45.0f, 0.2f);
    EXPECT_NEAR(plot->ViewSpan(), 2.0f, 0.01f);

    // A fixed area: the mark end becomes the active waypoint, the boat end stays as read.
    s.viewMode = 2;
    ASSERT_TRUE(WriteNavSettings(data.Path() / "j_nav31.d", s));
    g_navWaypoint.SetLat(99);
    auto fixed = MakePlot();
    EXPECT_EQ(fixed->MarkEnd(), position(99, 0));
    EXPECT_EQ(fixed->BoatEnd(), oldBoat);
}

TEST_F(NavigationTest, GribRequestBoxInWholeDegrees) {
    int got[4] = {};
    ChartPlotSetup setup = RecordingSetup(&log);
    setup.gribRequest = [&](int w, int n, int e, int s, std::string* text) {
        got[0] = w, got[1] = n, got[2] = e, got[3] = s;
        *text = "send";
        return true;
    };
    ChartPlot plot(std::move(setup));
    plot.OpenChart(nullptr, client);
    // Pixel (x, y) is latitude -600 y, longitude 600 x: a box dragged from bottom right to
    // top left is normalised first.
    ChartRect box{700, 700, -700, -500};
    std::string text;
    ASSERT_TRUE(plot.GribRequestFromBox(&box, &text));
    EXPECT_EQ(text, "send");
    // top-left (-700, -500): lat 300000 (0.83°), lon -420000 (-1.17°); bottom-right (700, 700):
    // lat -420000, lon 420000.
    EXPECT_EQ(got[0], -2);
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(got[2], 2);
    EXPECT_EQ(got[3], -2);
}

}  // namespace
