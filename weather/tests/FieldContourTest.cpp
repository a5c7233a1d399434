#include "FieldContour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

inline bool operator==(const ContourSegment& a, const ContourSegment& b) {
    return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2;
}

inline std::ostream& operator<<(std::ostream& os, const ContourSegment& s) {
    return os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

namespace {

// A field on points x 20 pixels apart along the first index and y along the second.
struct Field {
    Array2D<float> values;
    Array2D<ContourPoint> points;
    Field(int n, const std::function<float(int, int)>& f) : values(n, n), points(n, n) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                values.Item(r, c) = f(r, c);
                points.Item(r, c) = {r * 20, c * 20};
            }
    }
};

// One cell, 100 pixels square: 1000.4 along x = 0 and 1003 along x = 100; its centre holds
// the mean 1001.7.
Field OneCell() {
    Field f(2, [](int r, int) { return r == 0 ? 1000.4f : 1003.0f; });
    f.points.Item(1, 0) = {100, 0};
    f.points.Item(0, 1) = {0, 100};
    f.points.Item(1, 1) = {100, 100};
    return f;
}

}  // namespace

TEST(FieldContourTest, LevelsRunFromTheMultipleBelowTheMinimumToAboveTheMaximum) {
    struct Case {
        const char* name;
        float low, high, interval;
        std::vector<float> levels;
    } cases[] = {
        {"1000.4 to 1003 by 1", 1000.4f, 1003.0f, 1.0f, {1000, 1001, 1002, 1003, 1004, 1005}},
        {"a minimum on a multiple starts one below it", 1000.0f, 1001.0f, 1.0f, {999, 1000, 1001, 1002}},
        {"-5 to -1 by 2 starts at -2", -5.0f, -1.0f, 2.0f, {-2, 0, 2, 4, 6}},
        {"interval 0: none", 0.0f, 10.0f, 0.0f, {}},
        {"negative interval: none", 0.0f, 10.0f, -1.0f, {}},
    };
    for (const auto& c : cases) {
        Field f(2, [&](int r, int) { return r == 0 ? c.low : c.high; });
        FieldContour contour(f.values, f.points, 1, 1, c.interval);
        EXPECT_EQ(c.levels, contour.Levels()) << c.name;
        EXPECT_EQ(c.low, contour.Minimum()) << c.name;
        EXPECT_EQ(c.high, contour.Maximum()) << c.name;
    }
}

TEST(FieldContourTest, OneCellCrossesWhereTheHandComputationSays) {
    // Along the cell's x = 0 to 100 edge 1001 lies at 100 x 0.6 / 2.6 = 23.1 and 1002 at 61.5;
    // toward the centre (50, 50) from a 1003 corner 1002 lies 0.769 of the way, at 61.5.
    // Triangles in order: bottom, right, top, left; a level on a vertex value gives the point
    // segments at (100, 0) and (100, 100).
    const Field f = OneCell();
    FieldContour contour(f.values, f.points, 1, 1, 1.0f);
    std::vector<ContourSegment> segments;
    contour.Compute(&segments);
    const std::vector<ContourSegment> expected = {
        {23, 23, 0, 23},    {62, 62, 0, 38},    {100, 100, 0, 0},      // bottom
        {62, 62, 38, 62},   {100, 100, 0, 100},                        // right
        {23, 23, 100, 77},  {62, 62, 100, 62},  {100, 100, 100, 100},  // top
        {23, 23, 77, 23},                                              // left
    };
    EXPECT_EQ(expected, segments);
}

TEST(FieldContourTest, EdgesCloserThanAThousandthCarryNoContour) {
    // The level 1000 lies halfway between the two values.
    struct Case {
        float difference;
        bool crossed;
    } cases[] = {{0.0006f, false}, {0.0009f, false}, {0.004f, true}, {0.02f, true}};
    for (const auto& c : cases) {
        Field f(2, [&](int r, int) { return 1000.0f + (r == 0 ? -c.difference : c.difference) / 2; });
        FieldContour contour(f.values, f.points, 1, 1, 1.0f);
        std::vector<ContourSegment> segments;
        contour.Compute(&segments);
        EXPECT_EQ(c.crossed, !segments.empty()) << c.difference;
    }
}

TEST(FieldContourTest, HighsAndLowsAwayFromTheBorder) {
    const auto cone = [](float r0, float c0) {
        return [=](int r, int c) { return 100.0f - 10.0f * std::hypot(r - r0, c - c0); };
    };
    const auto twoPeaks = [](int r, int c) {
        return 100.0f - 10.0f * std::min(std::hypot(r - 5.0f, c - 5.0f), std::hypot(r - 6.0f, c - 5.0f));
    };
    struct Case {
        const char* name;
        int points;
        std::function<float(int, int)> field;
        std::vector<ContourPoint> highs, lows;
    } cases[] = {
        {"a cone: one high at its peak", 10, cone(5, 5), {{100, 100}}, {}},
        {"a pit: one low at its bottom", 10, [&](int r, int c) { return -cone(5, 5)(r, c); }, {}, {{100, 100}}},
        {"two equal maxima side by side: neither is a high", 10, twoPeaks, {}, {}},
        {"a flat field: the first point scanned is a low and blocks its block", 10,
         [](int, int) { return 7.0f; }, {}, {{60, 60}}},
        {"fewer than 6 cells: no highs or lows", 6, cone(3, 3), {}, {}},
    };
    for (const auto& c : cases) {
        const Field f(c.points, c.field);
        FieldContour contour(f.values, f.points, c.points - 1, c.points - 1, 10.0f);
        const auto same = [](const std::vector<ContourPoint>& a, const std::vector<ContourPoint>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](auto& p, auto& q) { return p.x == q.x && p.y == q.y; });
        };
        EXPECT_TRUE(same(c.highs, contour.Highs())) << c.name << ": " << contour.Highs().size() << " highs";
        EXPECT_TRUE(same(c.lows, contour.Lows())) << c.name << ": " << contour.Lows().size() << " lows";
    }
}

TEST(FieldContourTest, ConeContoursStayOnItsGrid) {
    const Field f(10, [](int r, int c) { return 100.0f - 10.0f * std::hypot(r - 5.0f, c - 5.0f); });
    FieldContour contour(f.values, f.points, 9, 9, 10.0f);
    std::vector<ContourSegment> segments;
    contour.Compute(&segments);
    ASSERT_FALSE(segments.empty());
    for (const auto& s : segments) {
        EXPECT_GE(std::min(s.x1, s.x2), 0.0f) << s;
        EXPECT_LE(std::max({s.x1, s.x2, s.y1, s.y2}), 180.0f) << s;
        // Each end lies on a contour circle of radius (100 - level) / 10 grid steps about the
        // peak at (100, 100), within the rounding of the triangles' straight sides.
        const float r1 = std::hypot(s.x1 - 100.0f, s.y1 - 100.0f) / 20.0f;
        EXPECT_NEAR(std::round(r1), r1, 0.35f) << s;
    }
}

// A point without data (NaN) used to make the range NaN when it came first, and then the whole
// field had no contour; it now takes part in nothing: no triangle of the cells around it is cut,
// the range is that of the numbers, and it is never a high.
TEST(FieldContourTest, PointsWithoutDataCarryNoContourAndSpoilNoOther) {
    const float nan = std::nanf("");
    const Field f(10, [&](int r, int c) {
        if ((r == 0 && c == 0) || (r == 5 && c == 5)) return nan;
        return 100.0f - 10.0f * std::hypot(r - 5.0f, c - 5.0f);
    });
    FieldContour contour(f.values, f.points, 9, 9, 10.0f);
    EXPECT_FLOAT_EQ(90.0f, contour.Maximum());
    EXPECT_FLOAT_EQ(100.0f - 10.0f * std::hypot(4.0f, 5.0f), contour.Minimum());
    EXPECT_TRUE(contour.Highs().empty());
    std::vector<ContourSegment> segments;
    contour.Compute(&segments);
    ASSERT_FALSE(segments.empty());
    const auto inside = [](const ContourSegment& s, float x0, float y0) {
        return std::min(s.x1, s.x2) > x0 && std::max(s.x1, s.x2) < x0 + 40 &&
               std::min(s.y1, s.y2) > y0 && std::max(s.y1, s.y2) < y0 + 40;
    };
    for (const auto& s : segments) {
        EXPECT_FALSE(std::max({s.x1, s.x2}) < 20 && std::max({s.y1, s.y2}) < 20) << s;
        EXPECT_FALSE(inside(s, 80, 80)) << s << " runs through the cells around the missing peak";
    }
}
