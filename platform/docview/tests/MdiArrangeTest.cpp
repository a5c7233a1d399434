// Cascade and Tile geometry: every window keeps its useful size where the area allows it, no
// window leaves the area, and tiled windows never cover each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MdiArrange.h"

namespace {

struct Case {
    const char* name;
    QSize area;
    std::vector<QSize> useful;
    bool room = true;  // the area has room for every useful size side by side
};

const Case kCases[] = {
    {"one small window", {1000, 600}, {{300, 200}}},
    {"navigation and show data", {1000, 600}, {{700, 300}, {260, 150}}},
    {"four windows", {1000, 600}, {{300, 200}, {300, 200}, {300, 200}, {300, 200}}},
    {"eight windows", {1200, 900}, std::vector<QSize>(8, {250, 150})},
    {"twelve in a small area", {500, 400}, std::vector<QSize>(12, {260, 150}), false},
    {"a window wider than its column", {900, 600}, {{700, 200}, {200, 200}, {200, 200}}},
    // The sample layout's navigation window needs more than half the height of the main window
    // at its first size; the show-data window below it needs less.
    {"tall navigation over show data", {1000, 560}, {{700, 345}, {260, 150}}},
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

TEST(MdiArrange, TileFillsTheAreaWithUsefulSizesAndNoWindowCoversAnother) {
    for (const auto& c : kCases) {
        const auto rects = TileRects(c.area, c.useful);
        ASSERT_EQ(rects.size(), c.useful.size()) << c.name;
        int covered = 0;
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(Fits(c.area, rects[i])) << c.name << " window " << i;
            covered += rects[i].width() * rects[i].height();
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << c.name << " windows " << i << ", " << j;
            if (!c.room) continue;
            EXPECT_GE(rects[i].width(), c.useful[i].width()) << c.name << " window " << i;
            EXPECT_GE(rects[i].height(), c.useful[i].height()) << c.name << " window " << i;
        }
        EXPECT_EQ(covered, c.area.width() * c.area.height()) << c.name << ": the whole area";
    }
}

TEST(MdiArrange, ShareOutGivesEachItsNeedWhereThereIsRoom) {
    struct Share {
        int total;
        std::vector<int> needs, parts;
    };
    const Share cases[] = {
        {600, {300, 150}, {300, 300}},       // equal halves hold both
        {560, {345, 150}, {345, 215}},       // the tall one keeps its need, the other the rest
        {900, {100, 500, 100}, {200, 500, 200}},
        {400, {150, 150, 150}, {133, 133, 134}},  // short of room: in proportion
        {100, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShareOut(c.total, c.needs), c.parts) << c.total;
}

TEST(MdiArrange, TileGivesTwoNarrowWindowsTheHalvesOfTheArea) {
    const auto rects = TileRects({1000, 600}, {{300, 200}, {300, 200}});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], QRect(0, 0, 500, 600));
    EXPECT_EQ(rects[1], QRect(500, 0, 500, 600));
}

// The navigation window that needs more than half the height is no longer cut to its band and
// laid over the window below: the band grows and the other window's band shrinks.
TEST(MdiArrange, TileGivesATallWindowATallerBand) {
    const auto rects = TileRects({1000, 560}, {{700, 345}, {260, 150}});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], QRect(0, 0, 1000, 345));
    EXPECT_EQ(rects[1], QRect(0, 345, 1000, 215));
}

TEST(MdiArrange, TileStacksWindowsTooWideToStandSideBySide) {
    const auto rects = TileRects({1000, 600}, {{700, 300}, {260, 150}});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], QRect(0, 0, 1000, 300));
    EXPECT_EQ(rects[1], QRect(0, 300, 1000, 300));
}

}  // namespace
