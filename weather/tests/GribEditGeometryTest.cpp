/*
 * Checks the map geometry of the GRIB editor: the union of two grid boxes, including boxes on
 * either side of the 180th meridian, and the projection fitted to a window. The tests also check
 * how a position maps to a pixel and how a mouse move maps back to units of latitude and
 * longitude.
 */
#include "GribEditGeometry.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {
}

// The union takes the larger north and east and the smaller south and west. Across 180 it keeps
// west 170 and east -170, so it spans 20 degrees and not the rest of the globe, whichever box
// comes first.
TEST(GribEditGeometryTest, UnionOfBoxes) {
    struct Case {
        const char* name;
        GridBox a, b, u;
    } cases[] = {
        {"side by side", {0, 10 * kDeg, 5 * kDeg, 0}, {8 * kDeg, 12 * kDeg, 9 * kDeg, 2 * kDeg},
         {0, 12 * kDeg, 9 * kDeg, 0}},
        {"one inside the other", {0, 10 * kDeg, 5 * kDeg, 0}, {1 * kDeg, 9 * kDeg, 4 * kDeg, 1 * kDeg},
         {0, 10 * kDeg, 5 * kDeg, 0}},
        {"either side of 180", {170 * kDeg, 61 * kDeg, 179 * kDeg, 59 * kDeg},
         {-179 * kDeg, 62 * kDeg, -170 * kDeg, 58 * kDeg}, {170 * kDeg, 62 * kDeg, -170 * kDeg, 58 * kDeg}},
        {"the same the other way round", {-179 * kDeg, 62 * kDeg, -170 * kDeg, 58 * kDeg},
         {170 * kDeg, 61 * kDeg, 179 * kDeg, 59 * kDeg}, {170 * kDeg, 62 * kDeg, -170 * kDeg, 58 * kDeg}},
    };
    for (const auto& c : cases) EXPECT_EQ(UnionBounds(c.a, c.b), c.u) << c.name;
}

TEST(GribEditGeometryTest, TheBoxFillsTwoThirdsOfTheWindowInItsLimitingDirection) {
    // 10 degrees of longitude by 2 of latitude at the equator in a 600 x 300 window: the width
    // limits, 600 / 2 / (5 x 1.5) = 40 pixels a degree.
    const GridProjection wide = FitProjection(0, 0, 600, 300, {0, 1 * kDeg, 10 * kDeg, -1 * kDeg});
    EXPECT_EQ(wide.originX, 300);
    EXPECT_EQ(wide.originY, 150);
    EXPECT_FLOAT_EQ(wide.centreLon, 5.0f);
    EXPECT_FLOAT_EQ(wide.centreLat, 0.0f);
    EXPECT_NEAR(wide.pixelsPerDegree, 40.0f, 1e-3);
    int x, y;
    // Longitude 0 lies 5 degrees west of the centre, so x is 300 - 5 x 40 = 100. Latitude 0 is the
    // centre row.
    ProjectToWindow(wide, 0, 0, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 150);
    // 2 by 10 degrees: the height limits, 150 / (5 x 1.5) = 20.
    const GridProjection tall = FitProjection(0, 0, 600, 300, {0, 5 * kDeg, 2 * kDeg, -5 * kDeg});
    EXPECT_NEAR(tall.pixelsPerDegree, 20.0f, 1e-3);
    // Latitude 5 is 5 degrees north of the centre, so y is 150 - 5 x 20 = 50, since window y grows
    // downwards.
    ProjectToWindow(tall, 5 * kDeg, 1 * kDeg, &x, &y);
    EXPECT_EQ(y, 50);
    // At 60 degrees north a degree of longitude is half as wide.
    const GridProjection north = FitProjection(0, 0, 600, 300, {0, 61 * kDeg, 4 * kDeg, 59 * kDeg});
    EXPECT_NEAR(north.lonFactor, 0.5f, 1e-3);
    int32_t dLat, dLon;
    // A move of 10 pixels right and 5 up gives positive changes in both. Longitude is divided by
    // lonFactor, so each pixel there spans twice the degrees.
    WindowMoveToUnits(north, 10, -5, &dLat, &dLon);
    EXPECT_EQ(dLat, static_cast<int32_t>(5 * 360000.0 / north.pixelsPerDegree));
    EXPECT_EQ(dLon, static_cast<int32_t>(10 * 360000.0 / (north.pixelsPerDegree * north.lonFactor)));
}

TEST(GribEditGeometryTest, ABoxAcross180IsCentredOnIt) {
    const GridProjection p = FitProjection(0, 0, 400, 400, {170 * kDeg, 62 * kDeg, -170 * kDeg, 58 * kDeg});
    EXPECT_FLOAT_EQ(p.centreLon, 180.0f);
    int west, east, y;
    ProjectToWindow(p, 60 * kDeg, 170 * kDeg, &west, &y);
    ProjectToWindow(p, 60 * kDeg, -170 * kDeg, &east, &y);
    // 170 E and 170 W lie symmetrically about the centre at 200 pixels, so their sum is about 400,
    // within 1 for rounding. West left of east shows the box is not drawn the long way round.
    EXPECT_NEAR(west + east, 400, 1);
    EXPECT_LT(west, east);
}
