/*
 * Checks the boat shape drawn on the plan. Build scales a hull to a length in feet with the bow at
 * the origin, CopyShape gives another outline that shape, and Place turns it by heading and plan
 * reference and moves it by range and bearing. GrowBox feeds the points into an ExtentBox, and
 * Pixels, ToPixel and LabelBox turn plan metres into pixels measured from that box's corner.
 * LabelText shows the placed bearing and range.
 */
#include "BoatOutline.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float kTol = 1e-3f;

ExtentBox BoxOf(const BoatOutline& b) {
    ExtentBox box;
    b.GrowBox(box);
    return box;
}

TEST(BoatOutline, BuildSizesTheHullByTheBoatLength) {
    BoatOutline b;
    b.Build(40.0f);
    const ExtentBox box = BoxOf(b);
    // 40 ft × 0.3048 = 12.192 m from bow to stern; the width 3.347 m is 12.192 × 14 / 51.
    EXPECT_NEAR(box.Height(), 12.192f, kTol) << "40 ft is 12.192 m bow to stern";
    EXPECT_NEAR(box.Width(), 3.347f, kTol) << "14 units of 51";
    EXPECT_EQ(b.points.front().x, 0.0f);
    EXPECT_EQ(b.points.front().y, 0.0f) << "bow at the origin";
    // The label point lies 32/51 of the hull length behind the bow.
    EXPECT_NEAR(b.labelPoint.y, 32.0f * 12.192f / 51.0f, kTol);

    // A zero length collapses every point onto the origin.
    b.Build(0.0f);
    EXPECT_TRUE(std::all_of(b.points.begin(), b.points.end(),
                            [](OutlinePoint p) { return p.x == 0 && p.y == 0; }));
}

TEST(BoatOutline, PlaceTurnsTheBowAlongTheHeadingAndMovesItAlongTheBearing) {
    struct Case {
        const char* name;
        float range, bearing, heading, reference;
        OutlinePoint bow, stern;  // the stern's middle (between the two transom points)
    };
    const float L = 12.192f;
    // In the plan y grows southward: heading north puts the stern at +L, and range 100 on bearing
    // 0 puts the bow at y = -100. A reference of 90 turns the whole plan, so north becomes -x.
    const Case kCases[] = {
        {"north up, heading north", 0, 0, 0, 0, {0, 0}, {0, L}},
        {"heading east", 0, 0, 90, 0, {0, 0}, {-L, 0}},
        {"heading south", 0, 0, 180, 0, {0, 0}, {0, -L}},
        {"plan turned with the boat", 0, 0, 90, 90, {0, 0}, {0, L}},
        {"100 m east of the origin", 100, 90, 0, 0, {100, 0}, {100, L}},
        {"100 m north", 100, 0, 0, 0, {0, -100}, {0, -100 + L}},
        {"north in a plan turned to 90 is left", 100, 0, 0, 90, {-100, 0}, {-100 + L, 0}},
    };
    for (const Case& c : kCases) {
        BoatOutline templ;
        templ.Build(40.0f);
        // b is given its shape only through CopyShape from the template built to 40 ft, not
        // through its own Build.
        BoatOutline b(0);
        b.CopyShape(templ);
        b.Place(c.range, c.bearing, c.heading, c.reference);
        EXPECT_EQ(b.range, c.range) << c.name;
        EXPECT_EQ(b.bearing, c.bearing) << c.name;
        EXPECT_NEAR(b.points[0].x, c.bow.x, kTol) << c.name;
        EXPECT_NEAR(b.points[0].y, c.bow.y, kTol) << c.name;
        // Points 7 and 8 are the two transom points; their midpoint is the stern's middle.
        const float sternX = (b.points[7].x + b.points[8].x) / 2;
        const float sternY = (b.points[7].y + b.points[8].y) / 2;
        EXPECT_NEAR(sternX, c.stern.x, kTol) << c.name;
        EXPECT_NEAR(sternY, c.stern.y, kTol) << c.name;
    }
}

TEST(BoatOutline, PixelsCountFromTheBoxCornerAndRoundHalfUp) {
    BoatOutline b;
    b.points[0] = {1.25f, 2.0f};
    b.points[1] = {-0.5f, 0.0f};
    ExtentBox box;
    box.Grow(-0.5f, 0.0f);
    box.Grow(1.25f, 2.0f);
    const auto px = b.Pixels(10, 20, 2.0, box);
    // Point 0 lies 1.25 - (-0.5) = 1.75 right of the box's minimum x, and 1.75 × 2 = 3.5 rounds up
    // to 4; its y is 2 above the minimum 0, so 2 × 2 = 4.
    EXPECT_EQ(px[0], (OutlinePixel{10 + 4, 20 + 4})) << "(1.75 x 2 = 3.5) rounds up to 4";
    EXPECT_EQ(px[1], (OutlinePixel{10, 20}));
    // An empty box puts the plan's origin at the given origin.
    EXPECT_EQ(BoatOutline::ToPixel({-1.2f, 3.0f}, 50, 50, 10.0, ExtentBox()),
              (OutlinePixel{38, 80}));
}

TEST(BoatOutline, LabelShowsBearingAndRangeUpTo999) {
    BoatOutline b;
    b.Place(123.4f, 5.0f, 0, 0);
    // The bearing is padded to three digits and followed by a UTF-8 degree sign; a range of 123.4
    // shows as 123, and 1500 is capped at 999.
    EXPECT_EQ(b.LabelText(), " 005\xC2\xB0 123 ");
    b.Place(1500.0f, 271.0f, 0, 0);
    EXPECT_EQ(b.LabelText(), " 271\xC2\xB0 999 ");
}

TEST(BoatOutline, LabelBoxIsCentredOnTheLabelPoint) {
    BoatOutline b;
    b.labelPoint = {2.0f, 3.0f};
    // The label point (2, 3) at scale 10 from origin (100, 200) is pixel (120, 230). The expected
    // box runs from 20 left of that (half the text width of 41) to 2 past the text's right end,
    // and from 12 above it to 24 below its top. The text starts 1 right of and 4 below the box's
    // top left corner.
    const OutlineLabelBox box = b.LabelBox(41, 16, 100, 200, 10.0, ExtentBox());
    EXPECT_EQ(box.left, 120 - 20);
    EXPECT_EQ(box.top, 230 - 12);
    EXPECT_EQ(box.right, 100 + 41 + 2);
    EXPECT_EQ(box.bottom, 218 + 24);
    EXPECT_EQ(box.textX, 101);
    EXPECT_EQ(box.textY, 218 + 4);
}

}  // namespace
