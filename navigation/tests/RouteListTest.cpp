/*
 * Tests ReadRouteList, which matches route file steps to the store's marks and gives each step its
 * range and bearing. The first step is measured from the boat; each later one from the step before
 * it. Also covers the name, range and bearing text helpers. The fixture loads two marks on 50°10'
 * N: North at 1° W and East at 0°50' W.
 */
#include "RouteList.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WaypointStore.h"

namespace {

class RouteListTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.SetPaths(tmp.Path(), tmp.Path());
        tmp.Write("j_way01.d",
                  "Start\n"
                  "   1 North      N    5010.0000N  00100.0000W\n"
                  "   2 East       E    5010.0000N  00050.0000W\n"
                  "===\n");
        store.Load();
    }
    TempDataFolder tmp;
    RecordingUi ui;
    WaypointStore store;
};

TEST_F(RouteListTest, LegsFromTheBoatSharedWaypointsAndIndexModulo) {
    tmp.Write("selseq.d", "0 0 Start North\n0 0 Start North\n1 3 Start East\n0 1\n");
    const position boat = position(50 * 360000, -360000);  // 10 NM south of North
    // The "0 1" line has only two fields and gives no step. Three steps remain, two of them on the
    // same mark.
    const auto lines = ReadRouteList(tmp.Path() / "selseq.d", store, boat, 0.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].waypoint, lines[1].waypoint);
    EXPECT_EQ(RouteListName(lines[0]), "North     ");
    EXPECT_EQ(RouteListRange(lines[0]), "  10.000");
    EXPECT_EQ(RouteListBearing(lines[0]), "000");
    // The second step is North again after North, so its leg is zero.
    EXPECT_EQ(RouteListRange(lines[1]), "   0.000");
    EXPECT_EQ(lines[2].rounding, 1);
    // Index 3 wraps modulo the two marks to index 1, East, which lies due east of North.
    EXPECT_STREQ(lines[2].waypoint->Name(), "East");  // index 3 modulo 2
    EXPECT_EQ(RouteListBearing(lines[2]), "090");
}

TEST_F(RouteListTest, BearingsNearNorthShowZero) {
    const std::pair<float, const char*> cases[] = {
        {359.6f, "000"}, {-0.4f, "000"}, {359.4f, "359"}, {0.4f, "000"}, {180.0f, "180"}};
    for (const auto& [b, text] : cases) {
        RouteListLine l;
        l.bearing = b;
        EXPECT_EQ(RouteListBearing(l), text) << b;
    }
}

TEST_F(RouteListTest, LinesOfThreeTokensGiveAnEmptyList) {
    // Steps with only rounding, index and area are not read, so the list is empty.
    tmp.Write("selseq.d", "0 0 Start\n1 1 Start\n");
    EXPECT_TRUE(ReadRouteList(tmp.Path() / "selseq.d", store, position(), 0.0f).empty());
}

}  // namespace
