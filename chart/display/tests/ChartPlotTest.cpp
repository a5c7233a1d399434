/*
 * Tests layer creation and listing, and the projection the plot builds when it fits its two view
 * ends, mark and boat, into the 800x600 client. Cases cover north-up and course-up fits, a view
 * centred on the boat, round trips between positions and pixels, widening of coincident ends, tiny
 * windows, the date line, and the first view taken from the route. A margin of 36 pixels on each
 * side leaves 600 − 72 = 528 pixels between the ends on the tighter axis, and most expected
 * numbers derive from it.
 */
#include "ChartPlot.h"

#include "ChartPlotTestSupport.h"

namespace {

TEST_F(ChartPlotFixture, LayersAreCreatedInTableOrderAndListedHighestIndexFirst) {
    auto plot = MakePlot();
    // Layers are created in index order except layer 3, the chart, which is created last. It is
    // still listed first.
    const std::vector<int> created{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 3};
    EXPECT_EQ(log.Of("Create"), created);
    std::vector<int> listed;
    for (PlotLayer* l : plot->DrawList()) listed.push_back(l->Index());
    EXPECT_EQ(listed, (std::vector<int>{3, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 2,
                                        1, 0}));
    for (int i = 0; i < kLayerCount; ++i) {
        ASSERT_NE(plot->Layer(i), nullptr);
        EXPECT_TRUE(plot->Layer(i)->IsVisible()) << i;
        EXPECT_STREQ(plot->Layer(i)->Name(), LayerName(i));
    }
    EXPECT_STREQ(plot->Layer(kChartLayerIndex)->Name(), "digital chart");
    EXPECT_STREQ(plot->Layer(kBoatLayer)->Name(), "boat");
}

TEST_F(ChartPlotFixture, NorthUpFitPutsTheMidpointAtTheCentreWithMarginsOnTheTighterAxis) {
    auto plot = MakePlot();
    // Mark 10' north and 10' east of the boat at 60N: 10 NM north, 5 NM east.
    const position boat(60 * 360000, 10 * 360000);
    // Positions count 6000 units per minute of arc, so 360000 per degree. At 60N, 10' of longitude
    // is about 5 NM. Scale is then 52.8 px/NM from height against 145.6 from width, so latitude
    // binds.
    const position mark(boat.Lat() + 10 * kMinute, boat.Lon() + 10 * kMinute);
    SetEnds(*plot, mark, boat);
    plot->FitToClient(client);
    // The chart layer has no display before it is opened: plain projection.
    EXPECT_FALSE(plot->ChartShown());
    EXPECT_NEAR(plot->Scale(), (600.0 - 72.0) / 10.0, 1e-3);  // latitude is the tighter axis
    const auto [mx, my] = Pixel(*plot, mark);
    const auto [bx, by] = Pixel(*plot, boat);
    EXPECT_NEAR((mx + bx) / 2.0, 400, 1.0);
    EXPECT_NEAR((my + by) / 2.0, 300, 1.0);
    EXPECT_NEAR(by - my, 528, 2);  // 36 pixels from top and bottom
    EXPECT_GT(mx, bx);
}

TEST_F(ChartPlotFixture, CourseUpPutsTheMarkAtTheTopAndTheBoatStraightBelow) {
    auto plot = MakePlot();
    plot->SetNorthUp(0);
    const position boat(50 * 360000, -2 * 360000);
    // The mark lies 3 NM away on bearing 60. Course up puts it at (400,36) and the boat 528 pixels
    // straight below, at y 564.
    const position mark = boat + vec(3.0f, 60.0f);
    SetEnds(*plot, mark, boat);
    plot->FitToClient(client);
    EXPECT_EQ(Pixel(*plot, mark), (std::pair{400, 36}));
    const auto [bx, by] = Pixel(*plot, boat);
    EXPECT_NEAR(bx, 400, 1);
    EXPECT_NEAR(by, 564, 1);
    EXPECT_NEAR(plot->Rotation(), 180.0f - (boat - mark).Bearing() + 360.0f, 0.01f);
}

TEST_F(ChartPlotFixture, OnBoatViewCentresTheBoatAndReachesTheRange36PixelsBelowTheTop) {
    auto plot = MakePlot();
    const position boat(50 * 360000, -2 * 360000);
    const position mark = boat + vec(2.0f, 0.0f);
    SetEnds(*plot, mark, boat, ViewOnBoat);
    for (int northUp : {1, 0}) {
        plot->SetNorthUp(northUp);
        plot->FitToClient(client);
        EXPECT_EQ(Pixel(*plot, boat), (std::pair{400, 300})) << northUp;
        // A 2 NM range fills the 264 pixels from the centre to the top margin: 132 px per NM in
        // either orientation.
        EXPECT_NEAR(plot->Scale(), (300.0 - 36.0) / 2.0, 0.05) << northUp;
        const auto [mx, my] = Pixel(*plot, mark);
        EXPECT_NEAR(my, 36, 1) << northUp;
        EXPECT_NEAR(mx, 400, 1) << northUp;
    }
}

TEST_F(ChartPlotFixture, PositionsProjectBothWays) {
    auto plot = MakePlot();
    const position boat(-33 * 360000, 151 * 360000);
    SetEnds(*plot, boat + vec(8.0f, 300.0f), boat);
    for (int northUp : {1, 0}) {
        plot->SetNorthUp(northUp);
        plot->FitToClient(client);
        for (const auto& [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}, {123, 456}}) {
            position p;
            // WinToPos returns 1 for each point, and projecting back lands within a pixel at the
            // corners, the centre and an arbitrary point.
            ASSERT_EQ(plot->WinToPos(&p, x, y), 1);
            const auto [px, py] = Pixel(*plot, p);
            EXPECT_NEAR(px, x, 1) << northUp << " " << x << "," << y;
            EXPECT_NEAR(py, y, 1) << northUp << " " << x << "," << y;
        }
    }
}

TEST_F(ChartPlotFixture, CoincidentAndVeryCloseEndsAreWidened) {
    auto plot = MakePlot();
    plot->SetNorthUp(0);
    const position mark(10 * 360000, 10 * 360000);
    SetEnds(*plot, mark, mark);
    plot->FitToClient(client);
    // Coincident ends are widened by moving the boat 600 units, 0.1', south, so scale is 528 / 0.1
    // = 5280 px per NM.
    EXPECT_EQ(plot->BoatEnd().Lat(), mark.Lat() - 600);
    EXPECT_NEAR(plot->Scale(), 528.0 / 0.1, 0.5);  // 0.1' apart = 0.1 NM
    // 162 units is about 0.027' apart, still under 0.1', so it is widened to the same scale.
    SetEnds(*plot, mark, position(mark.Lat() - 162, mark.Lon()));  // about 50 metres
    plot->FitToClient(client);
    EXPECT_NEAR(plot->Scale(), 528.0 / 0.1, 0.5);
}

TEST_F(ChartPlotFixture, AWindowSmallerThanTheMarginsStillGivesAPositiveScale) {
    auto plot = MakePlot();
    SetEnds(*plot, position(6000, 6000), position(0, 0));
    for (int northUp : {1, 0})
        for (int mode : {ViewBoatToMark, ViewOnBoat}) {
            plot->SetNorthUp(northUp);
            plot->SetViewEnds(position(6000, 6000), position(0, 0), mode);
            // A 60x40 window is smaller than the 72 pixels of margin, yet each of the four mode
            // and orientation combinations must give a positive scale and finite positions.
            plot->FitToClient(ChartRect{0, 0, 60, 40});
            EXPECT_GT(plot->Scale(), 0.0f) << northUp << " " << mode;
            position p;
            plot->WinToPos(&p, 10, 10);
            EXPECT_TRUE(std::isfinite(static_cast<float>(p.Lat())));
        }
}

TEST_F(ChartPlotFixture, ViewBoxAcrossTheDateLineAcceptsBothSides) {
    auto plot = MakePlot();
    const position east(-17 * 360000, 179 * 360000 + 50 * kMinute);   // 179°50'E
    const position west(-17 * 360000 - 10 * kMinute, -179 * 360000 - 50 * kMinute);  // 179°50'W
    SetEnds(*plot, west, east);
    plot->FitToClient(client);
    const ViewBox& box = plot->GetViewBox();
    // An east edge at or below the west edge marks a box that crosses the 180th meridian.
    EXPECT_LE(box.east, box.west);  // crosses 180
    auto& layer = *plot->Layer(kNorthLayer);
    struct Case {
        const char* name;
        position p;
        int visible;
    };
    const Case cases[] = {
        {"east end", east, 1},
        {"west end", west, 1},
        {"179°55'W", position(east.Lat() - 5 * kMinute, -179 * 360000 - 55 * kMinute), 1},
        {"179°55'E", position(east.Lat() - 5 * kMinute, 179 * 360000 + 55 * kMinute), 1},
        {"170°E", position(east.Lat(), 170 * 360000), 0},
        {"170°W", position(east.Lat(), -170 * 360000), 0},
    };
    for (const auto& c : cases) {
        layer.SetPosition(c.p);
        // Points within 10' either side of 180 count as visible, while 170E and 170W, outside the
        // box, do not.
        EXPECT_EQ(plot->ProjectIfVisible(layer), c.visible) << c.name;
    }
    // Both ends land inside the window, east to the left of west.
    const auto [ex, ey] = Pixel(*plot, east);
    const auto [wx, wy] = Pixel(*plot, west);
    EXPECT_LT(ex, wx);
    EXPECT_GE(ex, 0);
    EXPECT_LE(wx, 800);
}

}  // namespace

// The first view of a plot that finds no settings file: between the boat and the route's first
// mark, unless the boat lies on (or next to) that mark, when a view from boat to mark would be a
// few metres across: then a view on the boat, 2 NM from the boat to its top edge.
TEST_F(ChartPlotFixture, FirstViewOnTheFirstMarkIsAFewMilesAroundTheBoat) {
    data.Write("j_way01.d",
               "Course\n   1 Start      ST   5951.0000N  02324.0000E\n"
               "   2 Windward   WW   5956.0000N  02324.0000E\n===========\n");
    data.Write("selseq.d", "0 0 Course Start\n0 1 Course Windward\n");
    g_waypointStore.SetPaths(data.Path(), data.Path());
    g_waypointStore.Load();
    g_waypointStore.GetRouteStep(0, g_navWaypoint);
    const position start = g_navWaypoint;
    struct Case {
        const char* name;
        vec boatFromStart;
        int mode;
    } cases[] = {
        {"on the mark", vec(0.0f, 0.0f), ViewOnBoat},
        {"a cable off", vec(0.1f, 200.0f), ViewOnBoat},
        {"three miles off", vec(3.0f, 200.0f), ViewBoatToMark},
    };
    for (const Case& c : cases) {
        // The file is removed before each case so every plot starts without saved settings and
        // chooses its first view from the route.
        std::filesystem::remove(data.Path() / "j_nav31.d");
        const position boat = start + c.boatFromStart;
        g_currentPosition.load()->CopyLatLon(boat);
        auto plot = MakePlot();
        EXPECT_EQ(plot->ViewMode(), c.mode) << c.name;
        EXPECT_EQ(plot->BoatEnd(), boat) << c.name;
        plot->FitToClient(client);
        position corner;
        plot->WinToPos(&corner, 0, 0);
        // The boat is at the centre, so twice its distance to a corner is the window's diagonal.
        // At 132 px per NM, the half-width is about 3.03 NM and the half-height about 2.27 NM,
        // giving roughly 7.6 NM across.
        const float across = (corner - plot->BoatEnd()).Range() * 2.0f;
        if (c.mode == ViewOnBoat) {
            EXPECT_EQ(Pixel(*plot, boat), (std::pair{400, 300})) << c.name;
            EXPECT_GT(across, 3.0f) << c.name << ": a few miles across";
            EXPECT_LT(across, 8.0f) << c.name;
        } else {
            EXPECT_EQ(plot->MarkEnd(), start) << c.name;
        }
    }
    // The store is closed so the loaded route does not reach later tests.
    g_waypointStore.Close();
}
