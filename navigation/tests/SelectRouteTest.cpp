#include "SelectRoute.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "TestSupport.h"

namespace {

// The last area has no closing "=" line.
constexpr const char* kRouteMarks =
    "Marks of the race\n"
    "Start\n"
    "   1 Pin        PN   5045.6000N  00118.4000W\n"
    "   2 Committee  CB   5045.5000N  00118.2500W\n"
    "Solent\n"
    "   3 Mark10     M10  5048.0000N  00120.0000W\n"
    "   4 bramble    BRM  5047.3000N  00117.8500W\n"
    "   5 Mark1      M1   5049.0000N  00121.0000W\n";

class SelectRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.Write("j_way01.d", kRouteMarks);
        sel.ReadWaypoints(tmp.Path() / "j_way01.d");
    }
    TempDataFolder tmp;
    RecordingUi ui;
    RouteSelection sel;
};

TEST_F(SelectRouteTest, AreasWithoutClosingLineAndRouteByNameBeginnings) {
    ASSERT_EQ(sel.Areas().size(), 2u);
    EXPECT_EQ(sel.Areas()[1].waypoints.size(), 3u);
    // "Mark" is a beginning of "Mark10", the first in its area; a missing name is passed over;
    // the three-token line ends the route.
    tmp.Write("selseq.d",
              "  1   9  Solent Mark\n  0   0  Start Nowhere\n  0   1  Start Comm\n"
              "  1   2  Solent\n  0   0  Start Pin\n");
    ASSERT_TRUE(sel.LoadRoute(tmp.Path() / "selseq.d"));
    ASSERT_EQ(sel.Steps().size(), 2u);
    EXPECT_EQ(sel.StepText(0), "S Solent     Mark10    ");
    EXPECT_EQ(sel.Text(),
              "  1   2 Solent     Mark10    \n"
              "  0   1 Start      Committee \n"
              "\n");
    ASSERT_TRUE(sel.Save(tmp.Path() / "selseq.d"));
    EXPECT_EQ(tmp.Read("selseq.d"), sel.Text());
}

TEST_F(SelectRouteTest, RepeatedWaypointIsRefusedOnlyNextToItself) {
    EXPECT_TRUE(sel.Choose(0, 0, -1));   // Pin
    EXPECT_FALSE(sel.Choose(0, 0, -1));  // Pin again, right after itself
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"repeated waypoint"}));
    EXPECT_TRUE(sel.Choose(1, 0, -1));   // Mark10
    EXPECT_TRUE(sel.Choose(0, 0, -1));   // Pin after another waypoint
    EXPECT_FALSE(sel.Choose(1, 0, 2));   // before the last Pin, after Mark10: refused
    EXPECT_EQ(ui.TakeTexts().size(), 1u);
    EXPECT_TRUE(sel.Choose(0, 1, 0));    // Committee before the first step
    ASSERT_EQ(sel.Steps().size(), 4u);
    EXPECT_EQ(sel.WaypointOf(sel.Steps()[0]).name, "Committee ");
}

TEST_F(SelectRouteTest, SwitchWithoutSelectionChangesTheLastAndSortByName) {
    sel.Choose(1, 0, -1);
    sel.Choose(1, 1, -1);
    sel.SwitchRounding(-1);
    EXPECT_EQ(sel.Steps()[0].rounding, 0);
    EXPECT_EQ(sel.Steps()[1].rounding, 1);
    EXPECT_TRUE(sel.ToggleSort());
    // bramble, Mark1, Mark10 without regard to case.
    EXPECT_EQ(sel.Areas()[1].order, (std::vector<int>{1, 2, 0}));
    EXPECT_FALSE(sel.ToggleSort());
    EXPECT_EQ(sel.Areas()[1].order, (std::vector<int>{0, 1, 2}));
}

// A route saved where a folder stands in the file's place said nothing; the navigator is now
// told the file and the system's reason, and the folder stays.
TEST_F(SelectRouteTest, ARouteThatCannotBeWrittenIsTold) {
    sel.Choose(0, 0, -1);
    sel.Choose(1, 0, -1);
    const std::filesystem::path file = tmp.Path() / "race.rt";
    std::filesystem::create_directory(file);
    EXPECT_FALSE(sel.Save(file));
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))}));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SelectRouteTest, FewerThanTwoStepsAreNotSaved) {
    sel.Choose(0, 0, -1);
    EXPECT_FALSE(sel.Save(tmp.Path() / "selseq.d"));
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{"At least two waypoints are required in a route"}));
    EXPECT_EQ(tmp.Read("selseq.d"), "");
}

}  // namespace
