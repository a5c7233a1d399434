/*
 * Checks reading and writing of the navigation settings text file. A round trip through
 * ReadNavSettings, FormatNavSettings and WriteNavSettings must reproduce the sample byte for byte,
 * and the partial readers fill defaults for missing or bad fields. A failed write reports its
 * errno text and leaves what was there, and ChartPlot::SaveSettings joins the navigation globals
 * with the plot's own lines. Each test works in its own TempDataFolder.
 */
#include "NavSettingsFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ChartPlot.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "TestSupport.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// Boat length and laser-to-bow, then variation, the current variable pair and update minutes, then
// a line ending in the route step, a view line from the view mode to the display time, a further
// line, a blank and eighteen layer flags. The widths and padding are exactly what
// FormatNavSettings writes.
const char kSample[] =
    "      42.5       38.0\n"
    " -3.5 1 34 35 15.0\n"
    " 0.250 123.000 4\n"
    "3 3605000 -1205000 3599000 -1210000 1800\n"
    "   20     5  1   50.00\n"
    "\n"
    " 1 1 0 1 1 1 0 0 1 1 1 0 0 1 1 1 1 0\n"
    "\n";

TEST(NavSettingsFile, RoundTripsByteForByte) {
    TempDataFolder data;
    const auto file = data.Write("j_nav31.d", kSample);
    NavSettings s;
    ASSERT_TRUE(ReadNavSettings(file, s));
    EXPECT_FLOAT_EQ(s.boatLength, 42.5f);
    EXPECT_EQ(s.currentRateVariable, 34);
    EXPECT_EQ(s.routeStep, 4);
    EXPECT_EQ(s.viewMode, 3);
    EXPECT_EQ(s.boatLon, -1210000);
    EXPECT_EQ(s.displayTime, 1800u);
    EXPECT_EQ(s.gridType, 1);
    // Flags 2 and 17 are zeros in the sample; 17 is the last of the eighteen.
    EXPECT_EQ(s.layerFlags[2], 0);
    EXPECT_EQ(s.layerFlags[17], 0);
    // Formatting the parsed values must give back the input exactly, so any change to a field's
    // width or decimals breaks this.
    EXPECT_EQ(FormatNavSettings(s), kSample);
    ASSERT_TRUE(WriteNavSettings(file, s));
    EXPECT_EQ(data.Read("j_nav31.d"), kSample);
}

TEST(NavSettingsFile, MissingAndUnreadableFlagsCountAsShown) {
    TempDataFolder data;
    struct Case {
        const char* name;
        const char* line7;
        int firstShown;  // flags from this index on are 1
    };
    const Case cases[] = {
        {"twelve flags of an older file", " 0 0 0 0 0 0 0 0 0 0 0 0\n", 12},
        {"a word in place of flag 5", " 0 0 0 0 0 x 0 0 0 0 0 0 0 0 0 0 0 0\n", 5},
        {"no flags", "", 0},
    };
    for (const auto& c : cases) {
        const auto file = data.Write("j_nav31.d", std::string("40.0 36.0\n0.0 0 32 33 0.0\n"
                                                              "0 0 0\n1 0 0 0 0 900\n"
                                                              "15 8 0 100\n\n") + c.line7);
        NavSettings s;
        // Prefilling with 7 shows that the reader sets every flag, read or defaulted, and leaves
        // none as it was.
        s.layerFlags.fill(7);
        ASSERT_TRUE(ReadChartSettingsLines(file, s)) << c.name;
        // Flags before the first missing or unreadable one keep their 0; from there on all read as
        // 1. An older file with twelve flags gets 1 for 12 to 17, and a word at index 5 turns 5
        // onwards to 1 even though zeros follow.
        for (int i = 0; i < 18; ++i) EXPECT_EQ(s.layerFlags[i], i < c.firstShown ? 0 : 1) << c.name << " " << i;
    }
}

TEST(NavSettingsFile, OnlyTheFourCurrentPairsAreAccepted) {
    TempDataFolder data;
    struct Case {
        int rate, direction, wantRate, wantDirection;
    };
    // Only the pairs 32/33, 34/35, 36/37 and 38/39 are kept; a mixed pair such as 34/37, numbers
    // outside them and a huge rate all fall back to 32/33.
    const Case cases[] = {{32, 33, 32, 33}, {34, 35, 34, 35}, {36, 37, 36, 37}, {38, 39, 38, 39},
                          {34, 37, 32, 33}, {7, 8, 32, 33},   {-1, 0, 32, 33},  {40, 41, 32, 33},
                          {999999, 33, 32, 33}};
    for (const auto& c : cases) {
        const auto file = data.Write(
            "j_nav31.d", "40.0 36.0\n0.0 0 " + std::to_string(c.rate) + " " +
                             std::to_string(c.direction) + " 0.0\n0 0 0\n");
        NavSettings s;
        ASSERT_TRUE(ReadNavStateLines(file, s));
        EXPECT_EQ(s.currentRateVariable, c.wantRate) << c.rate << "/" << c.direction;
        EXPECT_EQ(s.currentDirectionVariable, c.wantDirection) << c.rate << "/" << c.direction;
    }
}

TEST(NavSettingsFile, AFailedWriteIsReportedAndLeavesWhatWasThere) {
    TempDataFolder data;
    // A folder in the file's place (the rename cannot replace it), and a missing folder.
    data.Write("j_nav31.d/keep", "kept");
    NavSettings s;
    std::string why;
    // The write fails because a folder stands at the target: the reason is the EISDIR strerror
    // text, and the folder's content stays as it was.
    EXPECT_FALSE(WriteNavSettings(data.Path() / "j_nav31.d", s, &why));
    EXPECT_EQ(why, std::strerror(EISDIR));
    EXPECT_EQ(data.Read("j_nav31.d/keep"), "kept");
    // A missing parent folder gives ENOENT, and the write must not create that folder.
    EXPECT_FALSE(WriteNavSettings(data.Path() / "missing" / "j_nav31.d", s, &why));
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "missing"));
}

// The plot writes lines 1 to 3 from the navigation state in memory and its own lines after them.
TEST(NavSettingsFile, SaveSettingsWritesTheStateLinesAndThePlotsLines) {
    TempDataFolder data;
    ResetNavPositions();
    ResetProcessingGlobals();
    ResetNavWaypoint();
    g_waypointStore.changedForChart = 0;
    data.Write("j_nav31.d", "1 2\n3 4 5 6 7\n8 9 10\n2 0 0 100 200 600\n10 4 1 25\n\n"
                            " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n\n");
    ChartPlot plot;
    g_boatLength = 42.5f;
    g_laserToBow = 38.0f;
    g_magVariation = -3.5f;
    g_currentPosition = &g_estimatedPosition;
    g_currentRateVariable = 34;
    g_currentDirectionVariable = 35;
    g_currentUpdateMinutes = 15.0f;
    g_navWaypoint.SetRouteIndex(4);

    ASSERT_TRUE(plot.SaveSettings());
    // Variables 32 and 33 read as 0 without a variable table; the mark end is the active
    // waypoint (0, 0 here), the boat end as read.
    EXPECT_EQ(data.Read("j_nav31.d"),
              "      42.5       38.0\n"
              " -3.5 1 34 35 15.0\n"
              " 0.000  0.000 4\n"
              "2 0 0 100 200 600\n"
              "   10     4  1   25.00\n"
              "\n"
              " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n\n");

    // These globals are shared by every test in the program, so they go back to defaults here.
    ResetNavPositions();
    ResetProcessingGlobals();
    ResetRaceGlobals();
    ResetNavWaypoint();
    g_magVariation = 0.0f;
}

}  // namespace
