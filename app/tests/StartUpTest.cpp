/*
 * Tests the program's start-up and shut-down against files in a temporary data folder: which
 * profile keys and tables the first run fills, how the race start time and the navigation file are
 * read, and how the position and current sources are chosen. Each fixture test starts from clean
 * race globals and the shell state, whose clock fixes the start-up time. ShutDown runs again in
 * TearDown, so a test that already shut down also checks that a second ShutDown is harmless.
 */
#include "StartUp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CNumbers.h"
#include "LaserPlotData.h"
#include "Profile.h"
#include "RaceGlobals.h"
#include "ShellLinks.h"
#include "ShellTestSupport.h"
#include "WaypointStore.h"

namespace {

// Members are built in order: the data folder, then the recording UI, then the shell state, which
// loads the sample variable table and installs the manual clock. They are destroyed in the reverse
// order.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRaceGlobals(); }
    void TearDown() override {
        ShutDown();
        ResetRaceGlobals();
    }
    TempDataFolder tmp;
    RecordingUi ui;
    ShellState state;  // its clock stands at 2026-06-01 12:00:00 UTC
};

// Each copied file should be named under the "polars" section. adjvt.d serves both adjvt1 and
// stadjvt1, and adjwa.d serves both adjwa1 and stadjwa1. With no start-time file present, StartUp
// writes the clock's present wall time as six numbers.
TEST_F(StartUpTest, FirstRunWritesEveryTableKeyAndCreatesTheRaceStartFile) {
    for (const char* f : {"j_vars06.d", "navpol.d", "perfpol.d", "startpol.d", "adjwa.d", "adjvt.d"})
        tmp.CopySample(f);
    StartUp();
    struct Key {
        const char* key;
        const char* file;
    } keys[] = {{"perfpol1", "perfpol.d"}, {"startpol1", "startpol.d"}, {"navpol1", "navpol.d"},
                {"adjvt1", "adjvt.d"},     {"adjwa1", "adjwa.d"},       {"stadjvt1", "adjvt.d"},
                {"stadjwa1", "adjwa.d"}};
    for (const auto& k : keys)
        EXPECT_EQ(GetProfileString("polars", k.key), (tmp.Path() / k.file).string()) << k.key;
    for (int kind = 0; kind < kTableTypes; ++kind) EXPECT_GT(TableOfType(kind)->Count(), 0) << kind;
    EXPECT_EQ(tmp.Read("starttimeutc.d"), "2026 6 1 12 0 0\n");
    EXPECT_EQ(g_raceStartTime.hour, 12);
    // Start-up adds one laser listener and ShutDown removes it, and ShutDown also leaves
    // g_userVariables null.
    EXPECT_EQ(g_laserInput.ListenerCount(), 1);
    ShutDown();
    EXPECT_EQ(g_laserInput.ListenerCount(), 0);
    EXPECT_FALSE(g_userVariables);
}

// Only a line of six numbers, read as year, month, day, hour, minute and second, replaces the
// start time. A shorter line or one with words falls back to the clock's time. In either case the
// file on disk is left as it was.
TEST_F(StartUpTest, RaceStartTimeTakesOnlyAWholeSetOfSixNumbers) {
    struct Case {
        const char* contents;
        uint16_t year, month, day, hour, minute, second;
    } cases[] = {
        {"2026 7 4 13 30 15\n", 2026, 7, 4, 13, 30, 15},
        {"2026 7 4 13 30\n", 2026, 6, 1, 12, 0, 0},  // five: the start-up time, file kept
        {"race at noon\n", 2026, 6, 1, 12, 0, 0},
    };
    for (const auto& c : cases) {
        tmp.Write("starttimeutc.d", c.contents);
        LoadRaceStartTime();
        const SystemTime& t = g_raceStartTime;
        EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}))
            << c.contents;
        EXPECT_EQ(t.milliseconds, 0);
        EXPECT_EQ(tmp.Read("starttimeutc.d"), c.contents) << "never rewritten";
    }
}

// Line one holds the boat length and the laser-to-bow distance. Line two holds the variation, the
// position source, the current rate and direction variable numbers, and the update minutes. Line
// three's first two values go into variables 32 and 33. Later lines are not read here.
TEST_F(StartUpTest, NavigationStateComesFromTheFirstThreeLines) {
    tmp.Write("j_nav31.d",
              "      42.5       38.0\n"
              " -3.5 0 34 35 15.0\n"
              " 1.250 270.000 0\n"
              "further lines belong to the chart plot\n");
    LoadNavigationState();
    EXPECT_FLOAT_EQ(g_boatLength, 42.5f);
    EXPECT_FLOAT_EQ(g_laserToBow, 38.0f);
    EXPECT_FLOAT_EQ(g_magVariation, -3.5f);
    EXPECT_EQ(g_currentRateVariable, 34);
    EXPECT_EQ(g_currentDirectionVariable, 35);
    EXPECT_FLOAT_EQ(g_currentUpdateMinutes, 15.0f);
    EXPECT_EQ(g_currentPosition.load(), &g_gpsPosition) << "position source 0: the GPS";
    EXPECT_FLOAT_EQ(Var(32), 1.25f);
    EXPECT_FLOAT_EQ(Var(33), 270.0f);
}

// With no file, the current rate and direction variables stay 32 and 33 and updates stay off.
TEST_F(StartUpTest, WithoutTheNavigationFileTheCurrentSettingsKeepTheirInitialValues) {
    LoadNavigationState();
    EXPECT_EQ(g_currentRateVariable, 32);
    EXPECT_EQ(g_currentDirectionVariable, 33);
    EXPECT_FLOAT_EQ(g_currentUpdateMinutes, 0.0f);
}

// The threadsafe death-test style re-runs this test program and runs only this test, so the
// globals hold their starting values rather than those left by earlier tests. The test is outside
// the fixture because ShellState would set the variation to 0. The child prints the values with %g
// so that the stderr pattern can match them. The flag is restored afterwards for the tests that
// follow.
TEST(StartUpInitialValues, WithoutTheNavigationFileBoatLengthVariationAndLaserAreTheProgramsOwn) {
    // Other tests change these globals: the check runs in a fresh copy of this test program.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = false;
            {
                TempDataFolder tmp;
                LoadNavigationState();
                CFprintf(stderr, "boat %g variation %g laser %g\n", g_boatLength.load(),
                         g_magVariation.load(), g_laserToBow.load());
                ok = g_boatLength.load() == 40.0f && g_magVariation.load() == 10.0f &&
                     g_laserToBow.load() == 36.0f;
            }
            // exit, not _Exit: the copy removes the folders it made for itself.
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "boat 40 variation 10 laser 36");
    GTEST_FLAG_SET(death_test_style, style);
}

// Position source 1 on line two picks the estimated position only when the instrument system is
// the simulator. Type 6 gets the GPS position.
TEST_F(StartUpTest, PositionSourceOneKeepsTheEstimateOnlyForTheSimulator) {
    tmp.Write("j_nav31.d", "40.0 36.0\n10.0 1 32 33 0.0\n0.0 0.0 0\n");
    struct Case {
        int type;
        fineposition* expected;
    } cases[] = {{kInstrumentSimulator, &g_estimatedPosition}, {6, &g_gpsPosition}};
    for (const auto& c : cases) {
        CreateInstrumentSystem(c.type);
        ui.TakeTexts();  // no serial port for the NMEA system on this machine
        LoadNavigationState();
        EXPECT_EQ(g_currentPosition.load(), c.expected) << c.type;
        DestroyInstrumentSystem();
    }
}

// Marks are given as degrees and minutes. 5010.0000N is 50 degrees 10 minutes, which becomes 50 *
// 360000 + 10 * 6000 in the position's units, the same as Bravo's latitude. The store is closed at
// the end so that later tests do not see it open.
TEST_F(StartUpTest, MarksRouteAndTidesAreReadAtStartUp) {
    tmp.Write("j_way01.d", "Area\n 1 Alpha A 5000.0000N 00100.0000W\n 2 Bravo B 5010.0000N 00100.0000W\n");
    tmp.Write("selseq.d", "  1   1 Area Bravo\n  0   0 Area Alpha\n");
    tmp.Write("tides.d", "  1 Dover  6.7  5.3 260105\n 2330 1145\n  6.7  5.3\n");
    StartUp();
    EXPECT_STREQ(g_navWaypoint.Name(), "Bravo");  // route step 0
    EXPECT_EQ(g_waypointStore.GetRounding(), 1);
    EXPECT_EQ(g_drPosition.Lat(), 50 * 360000 + 10 * 6000);
    EXPECT_EQ(g_waypointStore.changedForChart, 0);
    ASSERT_EQ(g_tidePorts.size(), 1u);
    EXPECT_EQ(g_tidePorts[0].times.size(), 2u);
    ui.TakeTexts();  // the loaders' reports of the missing sample files
    g_waypointStore.Close();
}

// Variables 38 and 39 on line two select the server as the current source. ShellState leaves no
// current server entry, so StartUp resets the settings to the manual 32 and 33.
TEST_F(StartUpTest, ServerCurrentSourceFallsBackToManualWithoutTheServer) {
    tmp.Write("j_nav31.d", "40.0 36.0\n10.0 1 38 39 0.0\n0.0 0.0 0\n");
    StartUp();
    EXPECT_EQ(g_currentRateVariable, 32);
    EXPECT_EQ(g_currentDirectionVariable, 33);
    ui.TakeTexts();  // the loaders' reports of the missing sample files
}

}  // namespace
