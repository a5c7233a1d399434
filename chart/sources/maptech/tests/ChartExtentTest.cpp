// The folio tree: the best chart for a box is the most detailed one that holds it all.

#include <gtest/gtest.h>

#include "ChartExtent.h"

namespace {

constexpr int32_t D(double deg) { return int32_t(deg * 360000); }

FolioRecord Record(const char* path, double west, double north, double east, double south, int scale) {
    return {D(west), D(north), D(east), D(south), 1.0f / float(scale), 1, path};
}

TEST(ChartExtent, FirstInsertSplitsByLongitudeThenLatitude) {
    ChartExtent root(Record("root", 22, 60, 23, 59, 100000));
    ChartExtent::Insert(root, std::make_unique<ChartExtent>(Record("east", 24, 60, 25, 59, 50000)));
    ASSERT_TRUE(root.after);
    EXPECT_EQ(root.after->path, "east");
    EXPECT_EQ(root.after->axis, 0);
    float best = 0;
    const ChartExtent* found = root.FindBest({D(24.2), D(59.8), D(24.4), D(59.5)}, best);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path, "east");
}

}  // namespace
