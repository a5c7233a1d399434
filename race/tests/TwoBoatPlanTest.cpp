/*
 * Tests TwoBoatPlan from shape to screen. BuildShape makes the hull outline from a boat length,
 * Capture stores the reset values, and Lay places the outlines in a window, choosing which ones to
 * draw, the box they fill, the scale and the origin. The checks read back DrawOrder, Box, Scale,
 * the origins, the imaginary boat and the wind lines.
 */
#include "TwoBoatPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The extent of an outline's hull points (the label point left out).
struct Extent {
    float minX, maxX, minY, maxY;
};
// Starts from the first point, so the outline needs at least one point. The y span gives hull
// length and the x span gives beam.
Extent HullExtent(const BoatOutline& o) {
    Extent e{o.points[0].x, o.points[0].x, o.points[0].y, o.points[0].y};
    for (const OutlinePoint& p : o.points) {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

TwoBoatLinkValues StraightAhead() {
    TwoBoatLinkValues v;  // the other boat 100 m up the wind, then and now, sailing up it
    v.distance = v.resetDistance = 100;
    v.bearing = v.resetBearing = 40;
    v.otherCourse = 40;
    return v;
}

TEST(TwoBoatPlan, HullsAreTheBoatsLengthAndOnlyTheOtherBoatsAreFitted) {
    TwoBoatPlan plan;
    plan.BuildShape(40.0f);
    const Extent hull = HullExtent(plan.OutlineAt(TwoBoatPlan::kTemplate));
    EXPECT_NEAR(hull.maxY - hull.minY, 12.19, 0.005);
    EXPECT_NEAR(hull.maxX - hull.minX, 3.35, 0.005);

    plan.Capture(40, 40.0f, 40);
    // In a 500 × 500 window with flags 0, only the other boat's two outlines and the imaginary one
    // are drawn. The plot area is 400 px with a 50 px margin, so the scale is 400 / 12.192 ≈ 32.8
    // and originX ≈ 50 + (400 − 3.347 × 32.8) / 2 ≈ 195.
    plan.Lay(StraightAhead(), 40, 0, 500, 500);
    const auto order = plan.DrawOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &plan.OutlineAt(TwoBoatPlan::kOtherNow));
    EXPECT_EQ(order[1], &plan.OutlineAt(TwoBoatPlan::kImaginary));
    EXPECT_EQ(order[2], &plan.OutlineAt(TwoBoatPlan::kOtherAtReset));
    // Three hulls on one spot 100 m up: the box is one hull; its height fills the plot area.
    EXPECT_NEAR(plan.Box().Height(), 12.19, 0.01);
    EXPECT_NEAR(plan.Box().MaxY(), -100 + 12.19, 0.01) << "north is up: y is minus north";
    EXPECT_NEAR(plan.Scale(), 400 / 12.192, 0.01);
    EXPECT_EQ(plan.OriginY(), 50);
    EXPECT_NEAR(plan.OriginX(), 50 + (400 - 3.347 * plan.Scale()) / 2, 1) << "centred across";

    // kShowAllBoats adds the own boat at the origin, 100 m behind the others. The box grows to
    // 112.192 and the scale drops to about 3.57.
    plan.Lay(StraightAhead(), 40, TwoBoatPlan::kShowAllBoats, 500, 500);
    const auto all = plan.DrawOrder();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], &plan.OutlineAt(TwoBoatPlan::kOwnNow)) << "by role: own boat now first";
    EXPECT_EQ(all[1], &plan.OutlineAt(TwoBoatPlan::kOtherNow));
    EXPECT_EQ(all[2], &plan.OutlineAt(TwoBoatPlan::kOwnAtReset));
    EXPECT_NEAR(plan.Box().Height(), 100 + 12.19, 0.01) << "the own boat's bow at the origin";
    EXPECT_NEAR(plan.Scale(), 400 / 112.192, 0.001);
}

TEST(TwoBoatPlan, TheImaginaryBoatTurnsItsGainOutOfTheWindFrame) {
    TwoBoatPlan plan;
    plan.Capture(0, std::nullopt, 90);
    EXPECT_FLOAT_EQ(plan.OtherCourseAtReset(), 0.0f) << "no link: the own course";
    TwoBoatLinkValues v;
    v.resetDistance = 100;
    v.resetBearing = 0;
    v.gain = vec(10, 0);  // 10 m toward the wind, as a north and east pair
    // The reset position is 100 m on bearing 0. The gain, turned for a wind from 090, adds 10 m
    // east, which gives a range of hypot(100, 10) and a bearing of atan2(10, 100) in degrees.
    const vec at = plan.ImaginaryBoat(v);
    EXPECT_NEAR(at.Range(), std::hypot(100.0, 10.0), 1e-3);
    EXPECT_NEAR(at.Bearing(), std::atan2(10.0, 100.0) * 57.29578, 1e-3)
        << "toward a wind from 090 is east";
}

TEST(TwoBoatPlan, WindLinesCrossTheWindowThroughTheBowAndNoLengthGivesAScale) {
    TwoBoatPlan plan;
    plan.BuildShape(40.0f);
    plan.Capture(0, 0.0f, 0);
    plan.Lay(StraightAhead(), 0, TwoBoatPlan::kShowAllBoats, 300, 200);
    const OutlinePixel bow =
        BoatOutline::ToPixel({0, 0}, plan.OriginX(), plan.OriginY(), plan.Scale(), plan.Box());
    // Each wind line passes through the bow pixel and reaches 500 px either way. For direction 0,
    // y1 lies below the bow and y2 above it.
    const TwoBoatLine up = plan.WindLine(0, 300, 200);
    EXPECT_DOUBLE_EQ(up.x1, bow.x);
    EXPECT_DOUBLE_EQ(up.x2, bow.x);
    EXPECT_DOUBLE_EQ(up.y1, bow.y + 500);
    EXPECT_DOUBLE_EQ(up.y2, bow.y - 500);
    const TwoBoatLine across = plan.WindLine(90, 300, 200);
    EXPECT_NEAR(across.y1, bow.y, 1e-3);
    EXPECT_NEAR(across.x2, bow.x + 500, 1e-3);

    TwoBoatPlan none;
    none.BuildShape(0.0f);  // no boat length: every hull a point
    TwoBoatLinkValues still;
    none.Lay(still, 0, 0, 300, 200);
    // With no extent to fit, the scale falls back to 1 and the origin to the window centre,
    // (300/2, 200/2).
    EXPECT_DOUBLE_EQ(none.Scale(), 1.0);
    EXPECT_EQ(none.OriginX(), 150);
    EXPECT_EQ(none.OriginY(), 100);
}

}  // namespace
