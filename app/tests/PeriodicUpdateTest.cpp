/*
 * Drives the periodic update through the global variable table: UpdateWindCorrections for
 * corrected true wind and ground wind, UpdatePerformanceValues for polar targets and percentages,
 * and PeriodicUpdate::Run for its timed steps. Inputs go in with SetVariableValue and results come
 * back with Var, both by variable number. Polars and adjustment tables are loaded from strings
 * written into a temporary data folder or from the sample data folder. Time comes from the
 * ShellState, whose wall seconds or clock each test steps by hand.
 */
#include "PeriodicUpdate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "MagneticModel.h"
#include "ShellLinks.h"
#include "ShellTestSupport.h"

namespace {

// A polar with a knot at 90 degrees for 10 knots of wind: 7.5 knots (performance), 8.0
// (navigation). The run knot at 10 knots is 6.0 at 150 degrees.
constexpr const char* kPerfPolar =
    "PERFPOLAR\n"
    "  Vbeat Abeat V90 A90 Vrun Arun V180 A180\n"
    "  6  5.0 45.0 6.0 90.0 4.5 145.0 4.0 180.0\n"
    " 10  6.0 42.0 7.5 90.0 6.0 150.0 5.5 180.0\n";
constexpr const char* kNavPolar =
    "NAVPOLAR\n"
    "  Vbeat Abeat V90 A90 Vrun Arun V180 A180\n"
    "  6  5.0 45.0 6.0 90.0 4.5 145.0 4.0 180.0\n"
    " 10  6.5 42.0 8.0 90.0 6.5 150.0 6.0 180.0\n";

class PeriodicUpdateTest : public ::testing::Test {
protected:
    // Destroying here also covers a test that stops at a failed assertion before its own
    // DestroyInstrumentSystem call.
    void TearDown() override { DestroyInstrumentSystem(); }
    TempDataFolder tmp;
    RecordingUi ui;
    ShellState state;
};

TEST_F(PeriodicUpdateTest, CorrectedTrueWindThroughTheAdjustmentTables) {
    CreateInstrumentSystem(kInstrumentSimulator);
    struct Case {
        const char* name;
        bool tables;  // the sample adjustment tables, else empty ones
        float tws, twa, twd, shear, ctw;
        // The expectations follow TWD = twd + shear ± angle correction and TWA = TWD − ctw. Empty
        // tables give 200 + 5 = 205 and 205 − 190 = 15. Starboard gives 100 + 5 + 2 = 107, 107 −
        // 60 = 47, and a speed of 10 − 0.4 = 9.6. Port gives 100 + 5 − 2 = 103 and 103 − 160 =
        // −57.
        float expectTwd, expectTwa, expectTws;
    } cases[] = {
        // Empty tables: the instruments' wind plus the shear.
        {"empty tables", false, 12.0f, 30.0f, 200.0f, 5.0f, 190.0f, 205.0f, 15.0f, 12.0f},
        // Samples at 10 knots and 45 degrees: angle +2.0, speed -0.4 (knots of the curves).
        {"starboard", true, 10.0f, 40.0f, 100.0f, 5.0f, 60.0f, 107.0f, 47.0f, 9.6f},
        {"port subtracts the angle correction", true, 10.0f, -50.0f, 100.0f, 5.0f, 160.0f, 103.0f,
         -57.0f, 9.6f},
        {"speed never below 0.1", false, 0.05f, 30.0f, 10.0f, 0.0f, 0.0f, 10.0f, 10.0f, 0.1f},
    };
    for (const auto& c : cases) {
        // The tables are emptied first, so an empty-tables case that follows a loaded one does not
        // see the previous case's curves.
        ResetSplineTables();
        if (c.tables) {
            ASSERT_EQ(g_windAngleAdjust.Load((SampleDataDir() / "adjwa.d").string()), 1);
            ASSERT_EQ(g_windSpeedAdjust.Load((SampleDataDir() / "adjvt.d").string()), 1);
        }
        // Variables 12, 13 and 14 take the instruments' speed, angle and direction, 15 the shear,
        // and 5 the value taken off the corrected direction. The results are read from 7, 8 and 9.
        SetVariableValue(12, c.tws);
        SetVariableValue(13, c.twa);
        SetVariableValue(14, c.twd);
        SetVariableValue(15, c.shear);
        SetVariableValue(5, c.ctw);
        UpdateWindCorrections();
        EXPECT_NEAR(Var(7), c.expectTwd, 1e-3) << c.name;
        EXPECT_NEAR(Var(8), c.expectTwa, 1e-3) << c.name;
        EXPECT_NEAR(Var(9), c.expectTws, 1e-4) << c.name;
    }
    DestroyInstrumentSystem();
}

// The loop runs once without any instrument system (−1) and once with the KRX. In both runs, 7, 8
// and 9 keep what was written even though 12 and 14 hold instrument wind, while ground wind in 10
// and 11 is still computed from 7 and 9.
TEST_F(PeriodicUpdateTest, TrueWindIsLeftToTheKrxOrWithoutInstrumentsButGroundWindStillRuns) {
    for (int type : {-1, kInstrumentKrx}) {
        if (type >= 0) {
            CreateInstrumentSystem(type);
            ui.TakeTexts();  // no KRX port on this machine
        }
        SetVariableValue(7, 90.0f);
        SetVariableValue(8, 45.0f);
        SetVariableValue(9, 8.0f);
        SetVariableValue(11, 0.0f);
        SetVariableValue(12, 20.0f);
        SetVariableValue(14, 10.0f);
        UpdateWindCorrections();
        EXPECT_EQ(Var(7), 90.0f) << type;
        EXPECT_EQ(Var(8), 45.0f) << type;
        EXPECT_EQ(Var(9), 8.0f) << type;
        EXPECT_NEAR(Var(11), 8.0f, 1e-4) << type;
        EXPECT_NEAR(Var(10), 90.0f, 1e-3) << type;
        DestroyInstrumentSystem();
    }
}

// Each case chooses a different pair of current variables, so the result must follow the chosen
// pair and not fixed numbers. In the cross case, 10 knots at 0 with 2 knots at 90 gives sqrt(100 +
// 4) = 10.198 knots at 360 − atan(2/10) = 348.69 degrees. Along the wind's line the speeds add (10
// + 3 = 13) or subtract (10 − 4 = 6).
TEST_F(PeriodicUpdateTest, GroundWindIsTheTrueWindLessTheCurrentInUse) {
    struct Case {
        const char* name;
        int rateVar, dirVar;
        float rate, direction;  // written into the chosen current variables
        float twd, tws;
        float groundDirection, groundSpeed;
    } cases[] = {
        {"no current", 32, 33, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 10.0f},
        {"cross current", 32, 33, 2.0f, 90.0f, 0.0f, 10.0f, 348.690f, 10.198f},
        {"current going with the wind's source", 34, 35, 3.0f, 180.0f, 0.0f, 10.0f, 0.0f, 13.0f},
        {"current against the wind", 36, 37, 4.0f, 270.0f, 270.0f, 10.0f, 270.0f, 6.0f},
    };
    for (const auto& c : cases) {
        g_currentRateVariable = c.rateVar;
        g_currentDirectionVariable = c.dirVar;
        SetVariableValue(c.rateVar, c.rate);
        SetVariableValue(c.dirVar, c.direction);
        SetVariableValue(7, c.twd);
        SetVariableValue(9, c.tws);
        UpdateWindCorrections();
        EXPECT_NEAR(Var(11), c.groundSpeed, 1e-3) << c.name;
        EXPECT_NEAR(Var(10), c.groundDirection, 1e-2) << c.name;
    }
}

// One number lies far above the table and the other is negative. Both must count as zero current,
// so the ground wind equals the true wind: 12 knots at 45 degrees.
TEST_F(PeriodicUpdateTest, CurrentSourceOutsideTheTableCountsAsNoCurrent) {
    // "j_nav31.d" is a user's file: a variable number the table does not hold is never read.
    g_currentRateVariable = 100000;
    g_currentDirectionVariable = -7;
    SetVariableValue(7, 45.0f);
    SetVariableValue(9, 12.0f);
    UpdateWindCorrections();
    EXPECT_NEAR(Var(11), 12.0f, 1e-4);
    EXPECT_NEAR(Var(10), 45.0f, 1e-3);
}

// With no polars loaded, the target speeds 25, 27 and 22 are 0, and their percentages 26, 28 and
// 23 read 100. The target angle 24 is 90, and 86 is 90 less the 2 degrees of leeway, 88.
TEST_F(PeriodicUpdateTest, EmptyPolarsGiveZeroTargetsAndHundredPercent) {
    SetVariableValue(9, 10.0f);   // tws
    SetVariableValue(8, 60.0f);   // twa, starboard
    SetVariableValue(1, 6.0f);    // boat speed
    SetVariableValue(4, -2.0f);   // leeway
    UpdatePerformanceValues();
    struct Expect {
        int variable;
        float value;
    } expected[] = {{25, 0}, {26, 100}, {27, 0}, {28, 100}, {22, 0}, {23, 100}, {24, 90},
                    // target apparent wind: the true wind alone at 90 degrees, less leeway
                    {86, 88}};
    for (const auto& e : expected) EXPECT_NEAR(Var(e.variable), e.value, 1e-3) << e.variable;
}

// 25 is the performance polar's 7.5, and 26 is 6 / 7.5 = 80 percent. 27 and 28 are the navigation
// polar's 8.0 and 6 / 8 = 75 percent. 22 is the run knot's 6.0 at 100 percent, and 24 is the run
// angle 150, made negative on port.
TEST_F(PeriodicUpdateTest, FullPolarsGivePercentagesOfTheirSpeeds) {
    ASSERT_EQ(g_perfPolar.Load(tmp.Write("perfpol.d", kPerfPolar).string()), 1);
    ASSERT_EQ(g_navPolar.Load(tmp.Write("navpol.d", kNavPolar).string()), 1);
    SetVariableValue(9, 10.0f);   // tws
    SetVariableValue(8, -90.0f);  // twa, port, not upwind: the run optimum
    SetVariableValue(1, 6.0f);    // boat speed
    SetVariableValue(4, 2.0f);    // leeway
    UpdatePerformanceValues();
    // Target apparent wind: 6 knots ahead plus 10 knots from 150 degrees gives north -2.660,
    // east 5.0, a bearing of 118.01; on port the variable is |leeway| - bearing.
    struct Expect {
        int variable;
        float value;
    } expected[] = {{25, 7.5f}, {26, 80.0f}, {27, 8.0f}, {28, 75.0f},
                    {22, 6.0f}, {23, 100.0f}, {24, -150.0f}, {86, 2.0f - 118.01f}};
    for (const auto& e : expected) EXPECT_NEAR(Var(e.variable), e.value, 2e-2) << e.variable;
}

// The outside current server, as a test binds it: counts its calls.
std::vector<int32_t> g_serverCalls;
// This function is bound as g_currentServerEntry in the tide tests. It records each query's time
// and answers rate 1.5 and direction 200 with a return of 0; variables 38 and 39 are expected to
// take these values.
int16_t CountingServer(const CurrentServerQuery* in, CurrentServerAnswer* out) {
    g_serverCalls.push_back(in->time);
    out->rate = 1.5f;
    out->direction = 200.0f;
    return 0;
}

// With one tide area, a 100-second run asks the server at 31, 62 and 93 seconds, each time with
// the wall time. With no areas it never asks, and 38 keeps the −999 written beforehand.
TEST_F(PeriodicUpdateTest, TideStepRunsEveryThirtyOneSecondsAndNeverWithoutDiamonds) {
    constexpr long long kStart = 1'780'000'000;
    for (int areas : {1, 0}) {
        g_serverCalls.clear();
        g_tideAreaCount = static_cast<int16_t>(areas);
        g_currentServerEntry = &CountingServer;
        SetVariableValue(38, -999.0f);
        PeriodicUpdate update;
        state.SetWallSeconds(kStart);
        update.Run();  // the first call only starts the timer
        for (int s = 1; s <= 100; ++s) {
            state.SetWallSeconds(kStart + s);
            update.Run();
        }
        if (areas == 0) {
            EXPECT_TRUE(g_serverCalls.empty());
            EXPECT_EQ(Var(38), -999.0f);
        } else {
            EXPECT_EQ(g_serverCalls, (std::vector<int32_t>{kStart + 31, kStart + 62, kStart + 93}));
            EXPECT_FLOAT_EQ(Var(38), 1.5f);
            EXPECT_NEAR(Var(39), 200.0f, 1e-4);
        }
    }
}

// Setting the wall clock back an hour must not make the step wait an hour. The very next Run
// queries the server, and the query carries the earlier time.
TEST_F(PeriodicUpdateTest, ClockSetBackDoesNotHoldTheTideStepBack) {
    constexpr long long kStart = 1'780'000'000;
    g_tideAreaCount = 1;
    g_currentServerEntry = &CountingServer;
    g_serverCalls.clear();
    PeriodicUpdate update;
    state.SetWallSeconds(kStart);
    update.Run();
    state.SetWallSeconds(kStart - 3600);  // a GPS time sync
    update.Run();
    EXPECT_EQ(g_serverCalls, std::vector<int32_t>{kStart - 3600});
}

// The first Run leaves 42 in 25. Once the clock has moved one second, the next Run computes the
// performance values, and the empty polar writes 0.
TEST_F(PeriodicUpdateTest, FirstCallComputesNothing) {
    SetVariableValue(25, 42.0f);
    SetVariableValue(9, 10.0f);
    PeriodicUpdate update;
    update.Run();
    EXPECT_EQ(Var(25), 42.0f);
    state.clock.Advance(std::chrono::seconds(1));
    update.Run();
    EXPECT_EQ(Var(25), 0.0f) << "the empty performance polar now gives 0";
}

TEST_F(PeriodicUpdateTest, VariationIsRecomputedOnlyOnMultiplesOfThreeHundredSeconds) {
    tmp.CopySample("wmm.d");
    ASSERT_EQ(MagneticModel::Init(), 0);
    // Positions are in units of 1/360000 degree, so this is 50 north, 30 west.
    g_gpsPosition.SetLat(50 * 360000);
    g_gpsPosition.SetLon(-30 * 360000);
    g_currentPosition = &g_gpsPosition;
    constexpr long long kMultiple = 1'780'000'200;  // divisible by 300
    static_assert(kMultiple % 300 == 0);
    PeriodicUpdate update;
    state.SetWallSeconds(kMultiple - 3);
    update.Run();
    for (long long s = kMultiple - 2; s <= kMultiple + 2; ++s) {
        g_magVariation = 99.0f;
        state.SetWallSeconds(s);
        update.Run();
        if (s == kMultiple) {
            float expected = 0;
            ASSERT_EQ(MagneticModel::VariationAt(50 * 360000, -30 * 360000, &expected), 0);
            EXPECT_FLOAT_EQ(g_magVariation, expected);
            EXPECT_LT(expected, -5.0f) << "westerly variation in the mid-Atlantic";
        } else {
            EXPECT_EQ(g_magVariation, 99.0f) << s;
        }
    }
    MagneticModel::Reset();
}

}  // namespace
