/*
 * Checks the geometry behind the chart overlays without drawing: the north arrow's four points for
 * a plot rotation, the boat outline's scale and points for a screen resolution, size and heading,
 * the wind vane's offset along a bearing, and the rule that spaces vanes by a minimum gap. Every
 * result is compared as window points.
 */
#include "OverlayFigures.h"

#include <gtest/gtest.h>

namespace {

TEST(OverlayFiguresTest, NorthArrowStandsAtItsCornerAndTurnsWithThePlot) {
    // At 0 the arrow is centred on (16, 32) with its tip 10 pixels up and its tail 10 down; at 90
    // the tip moves 10 pixels right, so a positive rotation turns it clockwise on screen.
    struct Case { float rotation; std::array<WindowPoint, 4> points; } const cases[] = {
        // Left barb, tip, right barb, tail.
        {0.0f, {{{14, 27}, {16, 22}, {18, 27}, {16, 42}}}},
        {90.0f, {{{21, 30}, {26, 32}, {21, 34}, {6, 32}}}},
        {180.0f, {{{18, 37}, {16, 42}, {14, 37}, {16, 22}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.points, NorthArrowPoints(c.rotation)) << c.rotation;
}

TEST(OverlayFiguresTest, BoatOutlineAtNinetySixDotsPerInchIsFortyEightPixelsLong) {
    const BoatOutlineShape up = BuildBoatOutline(96.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(0.24f, up.scale);
    EXPECT_EQ(52, up.ExtentRadius());
    EXPECT_EQ((WindowPoint{0, -1}), up.points[0]) << "the bow";
    // The bow sits at y −1 and the quarters at 47, 48 pixels apart; turned to 90, the quarters
    // move to x −48.
    EXPECT_EQ((WindowPoint{4, 47}), up.points[5]) << "starboard quarter, 48 pixels aft";
    EXPECT_EQ((WindowPoint{-4, 47}), up.points[6]);
    // Heading east on screen: the stern lies west of the bow.
    const BoatOutlineShape east = BuildBoatOutline(96.0f, 0.5f, 90.0f);
    EXPECT_EQ((WindowPoint{-48, 3}), east.points[5]);
    EXPECT_EQ((WindowPoint{-48, -5}), east.points[6]);
}

TEST(OverlayFiguresTest, VanePointsWhereTheWindComesFrom) {
    // The offset is length times scale along the bearing, x from its sine and y from its cosine,
    // rounded: 10 × 2 at 225 gives −14.14 on both axes, so (−14, −14).
    struct Case { float length, scale, bearing; WindowPoint offset; } const cases[] = {
        {9.0f, 1.0f, 0.0f, {0, 9}},  {9.0f, 1.0f, 90.0f, {9, 0}}, {10.0f, 2.0f, 225.0f, {-14, -14}},
        {0.0f, 1.0f, 45.0f, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offset, VaneOffset(c.length, c.scale, c.bearing)) << c.bearing;
}

TEST(OverlayFiguresTest, VanesKeepTheirGap) {
    const WindowPoint base{100, 100};
    // A point nearer than the gap returns the old base; at or beyond it, it becomes the new base.
    // (106, 106) is 8.49 away and passes, and a gap of 0 lets every point through.
    struct Case { WindowPoint point; float gap; WindowPoint result; } const cases[] = {
        {{100, 100}, 8.0f, {100, 100}},
        {{105, 100}, 8.0f, {100, 100}},  // closer than the gap: the old base
        {{108, 100}, 8.0f, {108, 100}},  // exactly the gap: a new base
        {{106, 106}, 8.0f, {106, 106}},
        {{101, 100}, 0.0f, {101, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, KeepGap(base, c.point, c.gap)) << c.point.x;
}

}  // namespace
