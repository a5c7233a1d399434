#include "ChannelMap.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using Pair = std::tuple<int, int, int>;  // channel, variable, label

std::vector<Pair> Cycle(ChannelMap& map) {
    std::vector<Pair> out;
    int c = 0, v = 0, l = 0;
    map.Rewind();
    while (map.Next(c, v, l)) out.emplace_back(c, v, l);
    return out;
}

}  // namespace

TEST(ChannelMapTest, SharedChannelTakesTurnsWithItsLabel) {
    ChannelMap map;
    map.Add(3, 1);
    map.Add(3, 2);
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{3, 1, 1}}));
    map.Rotate();
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{3, 2, 1}}));
    map.Rotate();
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{3, 1, 1}}));
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{3, 1, 0}}));
}

TEST(ChannelMapTest, SingleVariableCarriesItsLabelOnlyOnce) {
    ChannelMap map;
    map.Add(0, 4);
    map.Add(5, 6);
    map.Add(-1, 9);  // no channel: nothing
    map.Add(2, -1);  // no variable: an empty cell
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{0, 4, 1}, {5, 6, 1}}));
    map.Rotate();
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{0, 4, 0}, {5, 6, 0}}));
    EXPECT_EQ(map.CellCount(), 6);
}

TEST(ChannelMapTest, EmptyMapGivesNothing) {
    ChannelMap map;
    map.Rewind();
    int c = 0, v = 0, l = 0;
    EXPECT_EQ(map.Next(c, v, l), 0);
}

TEST(ChannelMapTest, ReplaceAndMoveKeepTheIndexOnAVariable) {
    ChannelMap map;
    map.Add(1, 7);
    map.ReplaceVariable(7, -1, 1);
    EXPECT_EQ(map.Cell(1)->Size(), 0);
    map.ReplaceVariable(-1, 7, 1);
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{1, 7, 1}}));
    map.ReplaceVariable(7, 8, 1);
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{1, 8, 1}}));
    map.ReplaceVariable(1, 2, 40);  // no such cell: nothing
    EXPECT_EQ(map.CellCount(), 2);

    // Remove the variable shown last in a cell: the index comes back to the first.
    map.Add(1, 9);
    map.Rotate();
    EXPECT_EQ(map.Cell(1)->Index(), 1);
    map.MoveVariable(9, 1, 4);
    EXPECT_EQ(map.Cell(1)->Index(), 0);
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{1, 8, 1}, {4, 9, 1}}));
    map.MoveVariable(8, 1, -1);
    EXPECT_EQ(Cycle(map), (std::vector<Pair>{{4, 9, 0}}));
}

TEST(ChannelMapTest, DisplayCycleStartsOncePerSecondAndRotatesAfterTwo) {
    ChannelMap map;
    map.Add(3, 1);
    map.Add(3, 2);
    DisplayCycle cycle;
    int c = 0, v = 0, l = 0;
    long long t = 1000;
    ASSERT_TRUE(cycle.Next(map, t, c, v, l));
    EXPECT_EQ(v, 1);
    // Exhausted: a new cycle starts (and rotates), then not again within the same second.
    ASSERT_TRUE(cycle.Next(map, t, c, v, l));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(cycle.Next(map, t, c, v, l));
    // One second on: a new cycle but no rotation (only 1 s since the last).
    ASSERT_TRUE(cycle.Next(map, t + 1, c, v, l));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(cycle.Next(map, t + 1, c, v, l));
    ASSERT_TRUE(cycle.Next(map, t + 3, c, v, l));
    EXPECT_EQ(v, 1);
}
