/*
 * Checks ExtentBox, the running bounding box of points. Grow widens the minimum and maximum to
 * take in each point in turn. An empty box reports zero bounds and IsEmpty is true, so a box that
 * holds only the origin is still told apart from an empty one. Clear makes the box empty again, so
 * the next point alone sets the bounds.
 */
#include "ExtentBox.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

struct Bounds {
    float minX, minY, maxX, maxY;
};

void ExpectBounds(const ExtentBox& box, Bounds b, const char* name) {
    EXPECT_FALSE(box.IsEmpty()) << name;
    EXPECT_EQ(box.MinX(), b.minX) << name;
    EXPECT_EQ(box.MinY(), b.minY) << name;
    EXPECT_EQ(box.MaxX(), b.maxX) << name;
    EXPECT_EQ(box.MaxY(), b.maxY) << name;
}

TEST(ExtentBox, GrowsByEachPointInTurn) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<float, float>> points;
        Bounds expected;
    };
    const Case kCases[] = {
        {"one point is that point", {{3, -2}}, {3, -2, 3, -2}},
        {"a point on a bound changes nothing", {{3, -2}, {3, -2}, {3, 5}, {3, 5}}, {3, -2, 3, 5}},
        {"points widen each side", {{1, 1}, {-4, 2}, {6, -3}, {0, 9}}, {-4, -3, 6, 9}},
        // The origin is a real point: the box holds it and the next point widens it.
        {"the origin is kept", {{0, 0}, {5, 7}}, {0, 0, 5, 7}},
        {"only the origin", {{0, 0}, {0, 0}}, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        ExtentBox box;
        // Points are grown in the listed order into a fresh box.
        for (const auto& [x, y] : c.points) box.Grow(x, y);
        ExpectBounds(box, c.expected, c.name);
    }
}

TEST(ExtentBox, StartsEmptyAndClearEmptiesIt) {
    ExtentBox box;
    EXPECT_TRUE(box.IsEmpty());
    // An empty box reads 0 for its bounds, so only IsEmpty separates it from a box that holds the
    // origin.
    EXPECT_EQ(box.MinX(), 0.0f);
    EXPECT_EQ(box.MaxY(), 0.0f);
    box.Grow(-1, 4);
    box.Grow(2, 8);
    box.Clear();
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.MinX(), 0.0f);
    box.Grow(10, 20);
    ExpectBounds(box, {10, 20, 10, 20}, "after clear the next point is the box");
}

}  // namespace
