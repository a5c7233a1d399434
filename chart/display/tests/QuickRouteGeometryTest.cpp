/*
 * Checks the quick-route geometry helpers: how many segments a leg gets, how a leg becomes a
 * window polyline, which side each turn is rounded on, and the text of leg labels. The fixture
 * fits a plot around a north-south span of 1100 minutes of latitude, so every leg drawn here
 * either lies inside the view or crosses its east edge. Win turns a position into the window point
 * the plot gives it, so positions can be compared with polyline points.
 */
#include "routes/QuickRouteGeometry.h"

#include "ChartPlotTestSupport.h"

namespace {

constexpr int32_t kNm = kMinute;  // a minute of latitude

class QuickRouteGeometryTest : public ChartPlotFixture {
protected:
    void SetUp() override {
        ChartPlotFixture::SetUp();
        plot = MakePlot();
        // The span is 1100 minutes of latitude, so the longest leg below, 1000 minutes starting at
        // 10, ends at 1010 and stays inside the view.
        SetEnds(*plot, position(1100 * kNm, 0), position(0, 0));
        plot->FitToClient(client);
    }
    WinPoint Win(const position& p) {
        const auto [x, y] = Pixel(*plot, p);
        return {x, y};
    }
    std::unique_ptr<ChartPlot> plot;
};

TEST(LegSegmentsTest, TwentyMileSegmentsUpToThirty) {
    // A range just under 20 miles gives one segment, 20 gives two and 59 gives three, while 1000
    // is held at 30.
    const std::pair<float, int> cases[] = {{19.9f, 1}, {20.0f, 2}, {59.0f, 3}, {1000.0f, 30}};
    for (const auto& [range, n] : cases) EXPECT_EQ(LegSegments(range), n) << range;
}

TEST_F(QuickRouteGeometryTest, LegInsideTheBoxIsProjectedSegmentBySegment) {
    struct Case {
        float range;
        // A polyline has one more point than its leg has segments, so these counts are one above
        // those in LegSegmentsTest.
        std::size_t points;
    } cases[] = {{19.9f, 2}, {20.0f, 3}, {1000.0f, 31}};
    const position from(10 * kNm, 0);
    for (const auto& c : cases) {
        const position to(from.Lat() + static_cast<int32_t>(c.range * kNm), 0);  // due north
        const auto pts = BuildLegPolyline(*plot, from, to);
        ASSERT_EQ(pts.size(), c.points) << c.range;
        EXPECT_EQ(pts.front(), Win(from));
        EXPECT_EQ(pts.back(), Win(to));
        // Equal steps along the leg: 10 NM for 20 NM, 33.3 NM for 1000 NM.
        const float step = c.range / static_cast<float>(c.points - 1);
        // Window y falls going north, so the first point's y less the second's is the first step
        // in pixels. Dividing by Scale turns it into miles, and the tolerance allows two pixels of
        // rounding.
        EXPECT_NEAR((pts[0].y - pts[1].y) / plot->Scale(), step, 2.0 / plot->Scale()) << c.range;
    }
}

TEST_F(QuickRouteGeometryTest, LegOutsideHasNoPointsAndAnEnteringLegGetsTheMirroredPoint) {
    const ViewBox box = plot->GetViewBox();
    const position farEast(500 * kNm, box.east + 200 * kNm);
    // Both ends lie east of the view, so the leg yields no points.
    EXPECT_TRUE(BuildLegPolyline(*plot, farEast, position(600 * kNm, box.east + 300 * kNm)).empty());

    const position centre(500 * kNm, 0);
    const auto pts = BuildLegPolyline(*plot, farEast, centre);
    ASSERT_GE(pts.size(), 3u);
    // The first inside sample, and before it a point as far beyond the crossing as it is inside.
    const int edgeX = Win(position(500 * kNm, box.east)).x;
    EXPECT_LT(pts[1].x, edgeX);
    EXPECT_GT(pts[0].x, edgeX);
    // The midpoint of the first two points must lie on the edge, within half their spacing.
    EXPECT_NEAR((pts[0].x + pts[1].x) / 2.0, edgeX, 1.0 * (pts[0].x - pts[1].x) / 2.0);
    EXPECT_EQ(pts.back(), Win(centre));
}

TEST(QuickRouteRoundingsTest, TurnsRightAreStarboardAndEndsKeepTheirs) {
    // East, then north (a left turn), then east again (a right turn).
    const std::vector<position> pts = {position(0, 0), position(0, 6000), position(6000, 6000),
                                       position(6000, 12000)};
    std::vector<int> roundings = {0, 1, 0, 1};
    // Only the inner points change: the left turn at index 1 gets 0, the right turn at index 2
    // gets 1, and both ends keep the values they had.
    UpdateRoundings(pts, 1, roundings);
    EXPECT_EQ(roundings, (std::vector<int>{0, 0, 1, 1}));
    std::vector<int> few = {1, 1};
    // With only two points there is no turn, so both values stay.
    UpdateRoundings({position(0, 0), position(0, 6000)}, 1, few);
    EXPECT_EQ(few, (std::vector<int>{1, 1}));
}

TEST(QuickRouteLabelTest, BearingsAndScaledTexts) {
    // With zero variation, 359.6 (which would round to 360) and -0.4 both come out as 0, while
    // -0.6 wraps to 359.4.
    const std::pair<float, float> bearings[] = {{359.6f, 0.0f}, {-0.4f, 0.0f}, {10.0f, 10.0f},
                                               {-0.6f, 359.4f}};
    for (const auto& [b, shown] : bearings) {
        EXPECT_NEAR(LabelBearing(b, 0.0f), shown, 1e-3) << b;
        // The bearing field starts at character 7, as in "0.500  045" below, and is three
        // zero-padded digits.
        EXPECT_EQ(LegLabelFirstLine(1.0f, LabelBearing(b, 0.0f)).substr(7),
                  shown < 0.5f ? "000" : b == 10.0f ? "010" : "359");
    }
    // Ranges under one mile show three decimals, and larger ones one decimal in a five-character
    // field. The total drops its decimals at 123.4 but keeps two at 9.99.
    EXPECT_EQ(LegLabelFirstLine(0.5f, 45.0f), "0.500  045");
    EXPECT_EQ(LegLabelFirstLine(12.345f, 90.0f), " 12.3  090");
    EXPECT_EQ(LegLabelTotalLine(123.4f), "Total   123");
    EXPECT_EQ(LegLabelTotalLine(9.99f), "Total  9.99");
}

}  // namespace
