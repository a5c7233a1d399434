// Cascade and Tile geometry: every window keeps its useful size where the area allows it, and no
// window leaves the area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MdiArrange.h"

namespace {

struct Case {
    const char* name;
    QSize area;
    std::vector<QSize> useful;
};

const Case kCases[] = {
    {"one small window", {1000, 600}, {{300, 200}}},
    {"navigation and show data", {1000, 600}, {{700, 300}, {260, 150}}},
    {"four windows", {1000, 600}, {{300, 200}, {300, 200}, {300, 200}, {300, 200}}},
    {"eight windows", {1200, 900}, std::vector<QSize>(8, {250, 150})},
    {"twelve in a small area", {500, 400}, std::vector<QSize>(12, {260, 150})},
    {"a window wider than its column", {900, 600}, {{700, 200}, {200, 200}, {200, 200}}},
};

bool Fits(QSize area, const QRect& r) { return QRect(QPoint(0, 0), area).contains(r); }

TEST(MdiArrange, CascadeKeepsUsefulSizesInsideTheArea) {
    for (const auto& c : kCases) {
        const auto rects = CascadeRects(c.area, c.useful, 24);
        ASSERT_EQ(rects.size(), c.useful.size()) << c.name;
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(Fits(c.area, rects[i])) << c.name << " window " << i;
            EXPECT_GE(rects[i].width(), c.useful[i].width()) << c.name << " window " << i;
            EXPECT_GE(rects[i].height(), c.useful[i].height()) << c.name << " window " << i;
        }
        // Each title bar can be seen: no window starts where the one before it did, unless the
        // cascade started again at the top.
        for (size_t i = 1; i < rects.size(); ++i)
            EXPECT_TRUE(rects[i].topLeft() != rects[i - 1].topLeft() || rects[i].top() == 0)
                << c.name << " window " << i;
    }
}

TEST(MdiArrange, TileFillsTheAreaWithUsefulSizes) {
    for (const auto& c : kCases) {
        const auto rects = TileRects(c.area, c.useful);
        ASSERT_EQ(rects.size(), c.useful.size()) << c.name;
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(Fits(c.area, rects[i])) << c.name << " window " << i;
            EXPECT_GE(rects[i].width(), c.useful[i].width()) << c.name << " window " << i;
            EXPECT_GE(rects[i].height(), c.useful[i].height()) << c.name << " window " << i;
        }
    }
}

TEST(MdiArrange, TileGivesTwoNarrowWindowsTheHalvesOfTheArea) {
    const auto rects = TileRects({1000, 600}, {{300, 200}, {300, 200}});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], QRect(0, 0, 500, 600));
    EXPECT_EQ(rects[1], QRect(500, 0, 500, 600));
}

TEST(MdiArrange, TileStacksWindowsTooWideToStandSideBySide) {
    const auto rects = TileRects({1000, 600}, {{700, 300}, {260, 150}});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], QRect(0, 0, 1000, 300));
    EXPECT_EQ(rects[1], QRect(0, 300, 1000, 300));
}

}  // namespace
