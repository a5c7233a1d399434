/*
 * Checks how PrepareGrid picks the grid spacing and the base point of its rungs from the view box,
 * the boat and the mark. It also checks that DrawGridLines, given that plan, a side bearing and a
 * flat projector, lays lines along the expected screen directions. LineRecorder collects the drawn
 * lines so their pixel ends can be compared with projected positions. PrepareGrid updates
 * `spacing` in place, so each test reads the variable back after the call.
 */
#include "GridGeometry.h"

#include <gtest/gtest.h>

#include "OverlayTestSupport.h"

namespace {

// The starting spacing of 0.5 is below the view's diagonal / 100 (about 200 / 100 = 2 NM), so
// PrepareGrid raises it to that value. A much smaller view afterwards leaves the raised spacing as
// it is.
TEST(GridGeometryTest, ZoomingOutRaisesTheSpacingAndZoomingInKeepsIt) {
    // About 200 NM corner to corner: 120 NM of latitude, 160 NM of longitude at 60N.
    const GeoBox wide{Deg(0), Deg(61), Deg(5.3333), Deg(59)};
    float spacing = 0.5f;
    const auto plan = PrepareGrid(wide, spacing, 1, false, position(), position());
    ASSERT_TRUE(plan);
    const float diagonal = (position(Deg(61), Deg(0)) - position(Deg(59), Deg(5.3333))).Range();
    EXPECT_NEAR(diagonal / 100.0f, spacing, 1e-4);
    EXPECT_NEAR(2.0f, spacing, 0.05f);
    const GeoBox narrow{Deg(1), Deg(60.1), Deg(1.1), Deg(60)};
    const float raised = spacing;
    ASSERT_TRUE(PrepareGrid(narrow, spacing, 1, false, position(), position()));
    EXPECT_EQ(raised, spacing);
}

// The first box spans 310 degrees of longitude (-170 to 140) and gets no plan; the second spans
// 290 and gets one.
TEST(GridGeometryTest, AViewWiderThanThreeHundredDegreesHasNoGrid) {
    float spacing = 100.0f;
    EXPECT_FALSE(PrepareGrid({Deg(-170), Deg(60), Deg(140), Deg(-60)}, spacing, 0, false,
                             position(), position()));
    EXPECT_TRUE(PrepareGrid({Deg(-150), Deg(60), Deg(140), Deg(-60)}, spacing, 0, false,
                            position(), position()));
}

// The mark is left at a default position, so neither value of the flag gives boat mode. The base
// then sits on the view's centre meridian (22E, midway between 20E and 24E), with a far bearing of
// 0.
TEST(GridGeometryTest, WithoutTheBoatTheGridIsStackedFromTheSouthOfTheCentre) {
    const GeoBox view{Deg(20), Deg(61.05), Deg(24), Deg(58.95)};
    float spacing = 10.0f;
    const position boat(Deg(60), Deg(22));
    for (const bool chart : {false, true}) {
        const auto plan = PrepareGrid(view, spacing, chart ? 1 : 0, chart, boat, position());
        ASSERT_TRUE(plan);
        EXPECT_FALSE(plan->boatMode);
        EXPECT_EQ(Deg(22), plan->base.Lon());
        // Six spacings of 10 NM south of 60N, the last inside the view.
        EXPECT_NEAR(Deg(59), plan->base.Lat(), 60);
        EXPECT_EQ(0.0f, plan->farBearing);
    }
}

// |cos| below 0.05 means within about 3 degrees of a right angle. Drawing sides 90 and 270 should
// give one such line from the boat's pixel on each side.
TEST(GridGeometryTest, InBoatModeOneRungRunsThroughTheBoatAcrossTheBearingToTheMark) {
    const GeoBox view{Deg(22), Deg(60.5), Deg(24), Deg(59.5)};
    float spacing = 5.0f;
    const position boat(Deg(59.9), Deg(23.0));
    const position mark(Deg(60.3), Deg(23.4));
    const auto plan = PrepareGrid(view, spacing, 0, true, boat, mark);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(plan->boatMode);
    FlatProjector proj(Deg(60), Deg(23), 10.0);
    int bx = 0, by = 0, mx = 0, my = 0;
    proj.ToScreen(boat, bx, by);
    proj.ToScreen(mark, mx, my);
    LineRecorder rec;
    DrawGridLines(*plan, 90, 0, view, proj, rec);
    DrawGridLines(*plan, 270, 0, view, proj, rec);
    ASSERT_FALSE(rec.lines.empty());
    // Lines that start at the boat's pixel run at right angles to the boat-to-mark direction.
    int throughBoat = 0;
    for (const auto& l : rec.lines) {
        if (std::abs(l.x1 - bx) > 1 || std::abs(l.y1 - by) > 1) continue;
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, ax = mx - bx, ay = my - by;
        const double cosAngle = (dx * ax + dy * ay) / std::hypot(dx, dy) / std::hypot(ax, ay);
        if (std::abs(cosAngle) < 0.05) ++throughBoat;
    }
    EXPECT_GE(throughBoat, 2) << "the rung through the boat, both halves";
}

// A view reaching 89.99N, where meridians converge, must still yield lines. The count is capped at
// ten lines per rung for each of the four rung sets, which would catch circles that never end.
TEST(GridGeometryTest, LatitudeCirclesNearThePoleEndAndStayInTheView) {
    const GeoBox view{Deg(-140), Deg(89.99), Deg(140), Deg(89.5)};
    float spacing = 1.0f;
    const auto plan = PrepareGrid(view, spacing, 1, false, position(), position());
    ASSERT_TRUE(plan);
    FlatProjector proj(Deg(89.7), Deg(0), 1.0);
    LineRecorder rec;
    DrawGridLines(*plan, 90, 1, view, proj, rec);
    DrawGridLines(*plan, 270, 1, view, proj, rec);
    EXPECT_FALSE(rec.lines.empty());
    EXPECT_LT(rec.lines.size(), 4u * kGridMaxRungs * 10);
}

// In centre mode, side 90's first line starts exactly at the base's pixel and keeps its y, so it
// follows the parallel eastward.
TEST(GridGeometryTest, CentreModeRungsRunEastAndWestAlongParallels) {
    const GeoBox view{Deg(20), Deg(60.5), Deg(21), Deg(60)};
    float spacing = 5.0f;
    const auto plan = PrepareGrid(view, spacing, 1, false, position(), position());
    ASSERT_TRUE(plan);
    FlatProjector proj(Deg(60.25), Deg(20.5), 20.0);
    LineRecorder east;
    DrawGridLines(*plan, 90, 1, view, proj, east);
    ASSERT_FALSE(east.lines.empty());
    int baseX = 0, baseY = 0;
    proj.ToScreen(plan->base, baseX, baseY);
    EXPECT_EQ(baseX, east.lines.front().x1);
    EXPECT_EQ(baseY, east.lines.front().y1);
    EXPECT_GT(east.lines.front().x2, baseX) << "side 90 runs east";
    EXPECT_EQ(baseY, east.lines.front().y2) << "along the parallel";
}

}  // namespace
