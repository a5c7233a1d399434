#include "DeadReckoning.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "Clock.h"
#include "CurrentTracker.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "ProcessingTestSupport.h"
#include "TestSupport.h"
#include "VariableTable.h"

namespace {

class DeadReckoningTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&m_clock);
        ResetNavPositions();
        ResetProcessingGlobals();
        g_magVariation = 0.0f;
        LoadVariableFile(m_data);
        for (int n : {1, 5, 32, 33, 34, 35}) SetVar(n, 0.0f);
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetNavPositions();
        ResetProcessingGlobals();
        ResetVariableGlobals();
        g_magVariation = 0.0f;
    }
    /// Places every record at p.
    void PlaceAll(const position& p) {
        for (auto& r : g_navPositions) r = p;
    }
    void Step(int seconds = 1) {
        m_clock.Advance(std::chrono::seconds(seconds));
        DeadReckoningUpdate();
    }
    TempDataFolder m_data;
    ManualClock m_clock;
};

TEST_F(DeadReckoningTest, FirstCallOnlyStartsTheClock) {
    g_currentPosition = &g_estimatedPosition;
    SetVar(1, 6.0f);
    SetVar(5, 90.0f);
    DeadReckoningUpdate();
    EXPECT_EQ(g_drPosition.Lon(), 0);
    DeadReckoningUpdate();  // the same second
    EXPECT_EQ(g_drPosition.Lon(), 0);
}

TEST_F(DeadReckoningTest, SixKnotsEastForTenSecondsIsOneSixtiethOfAMile) {
    g_currentPosition = &g_estimatedPosition;
    g_magVariation = -5.0f;  // course 095 magnetic is 090 true
    SetVar(1, 6.0f);
    SetVar(5, 95.0f);
    DeadReckoningUpdate();
    Step(10);
    for (const fineposition* p : {&g_drPosition, &g_estimatedPosition, &g_mobDrPosition}) {
        EXPECT_EQ(p->Lat(), 0);
        EXPECT_EQ(p->Lon(), 100);  // 1/60 NM = 100 units on the equator
    }
}

TEST_F(DeadReckoningTest, OneSecondStepsAccumulateOverMinutes) {
    g_currentPosition = &g_estimatedPosition;
    PlaceAll(position(50 * kDeg, 0));
    SetVar(1, 6.0f);
    SetVar(5, 45.0f);
    DeadReckoningUpdate();
    Step();
    // One second at 6 knots is 10 units: too short to move whole units at once.
    EXPECT_NEAR(std::hypot(g_drPosition.Lat() - 50 * kDeg + g_drPosition.LatRemainder(),
                           (g_drPosition.Lon() + g_drPosition.LonRemainder()) *
                               std::cos(50.0 / 57.29578)),
                10.0, 0.05);
    for (int i = 1; i < 300; ++i) Step();
    // Five minutes: half a mile on 045.
    const position expected = position(50 * kDeg, 0) + vec(0.5f, 45.0f);
    EXPECT_NEAR(g_drPosition.Lat(), expected.Lat(), 2);
    EXPECT_NEAR(g_drPosition.Lon(), expected.Lon(), 2);
    // The man-overboard point (left at the start) lies half a mile back on 225.
    EXPECT_NEAR(Var(41), 0.5f, 1e-3);
    EXPECT_NEAR(Var(40), 225.0f, 0.1);
}

TEST_F(DeadReckoningTest, CurrentMovesOnlyTheEstimatedPosition) {
    struct Case {
        const char* name;
        float rate, direction;
        int32_t estimatedLat;  // after 60 s from 0, 0, no boat speed
    } cases[] = {
        {"two knots south", 2.0f, 180.0f, -200},
        {"no value rate", kNoValue, 180.0f, 0},
        {"no value direction", 2.0f, kNoValue, 0},
    };
    for (const auto& c : cases) {
        ResetNavPositions();
        ResetProcessingGlobals();
        g_currentPosition = &g_estimatedPosition;
        SetVar(32, c.rate);
        SetVar(33, c.direction);
        DeadReckoningUpdate();
        Step(60);
        EXPECT_NEAR(g_estimatedPosition.Lat(), c.estimatedLat, 1) << c.name;
        EXPECT_EQ(g_estimatedPosition.Lon(), 0) << c.name;
        EXPECT_EQ(g_drPosition.Lat(), 0) << c.name;
    }
}

/// A boat sailing 6 knots on 090 true through a current of (rate, 000 true); the GPS fix
/// follows the true track.
struct CurrentRun {
    DeadReckoningTest* test;
    fineposition truth;
    float currentKn;
    void Second() {
        truth += vec(6.0f / 3600.0f, 90.0f);
        if (currentKn > 0) truth += vec(currentKn / 3600.0f, 0.0f);
        g_gpsPosition = static_cast<const position&>(truth);
    }
};

TEST_F(DeadReckoningTest, MeasuresTheCurrentOverTheUpdatePeriod) {
    struct Case {
        const char* name;
        float currentKn;
        float period;
    } cases[] = {{"one knot north", 1.0f, 1.0f}, {"no current", 0.0f, 1.0f}};
    for (const auto& c : cases) {
        ResetNavPositions();
        ResetProcessingGlobals();
        RecordingCommands commands;
        g_currentUpdateMinutes = c.period;
        g_currentRateVariable = 34;
        g_currentDirectionVariable = 35;
        SetVar(1, 6.0f);
        SetVar(5, 90.0f);
        SetVar(34, -1.0f);
        CurrentRun run{this, fineposition(position(50 * kDeg, 0)), c.currentKn};
        PlaceAll(position(50 * kDeg, 0));
        DeadReckoningUpdate();
        // The ring of 30 samples, 2 s apart, is full after a minute; nothing before.
        for (int s = 0; s < 59; ++s) {
            run.Second();
            Step();
        }
        EXPECT_EQ(Var(34), -1.0f) << c.name;
        EXPECT_TRUE(commands.pairs.empty()) << c.name;
        for (int s = 0; s < 120; ++s) {
            run.Second();
            Step();
        }
        EXPECT_NEAR(Var(34), c.currentKn, 0.03) << c.name;
        if (c.currentKn > 0) {
            EXPECT_NEAR(NormaliseRelAngle(Var(35)), 0.0f, 2.0f) << c.name;
            ASSERT_FALSE(commands.pairs.empty()) << c.name;
            EXPECT_FLOAT_EQ(commands.pairs.back().second, Var(34)) << c.name;
        }
        // The current in use is the measured one, so the estimated position follows the GPS
        // closely, and it went back to the fix at the start of each period.
        EXPECT_NEAR(g_estimatedPosition.Lat(), g_gpsPosition.Lat(), 20) << c.name;
    }
}

TEST_F(DeadReckoningTest, PeriodOfZeroMeasuresNothing) {
    g_currentUpdateMinutes = 0.0f;
    SetVar(34, -1.0f);
    SetVar(1, 6.0f);
    DeadReckoningUpdate();
    for (int s = 0; s < 300; ++s) Step();
    EXPECT_EQ(Var(34), -1.0f);
    EXPECT_EQ(g_currentTracker.Samples(), 0);
}

TEST(CurrentTrackerTest, RingCoversThePeriodAndShrinksKeepingTheNewest) {
    CurrentTracker t(0);
    const position fix(0, 0);
    long long now = 0;
    std::optional<MeasuredCurrent> measured;
    int measurements = 0;
    t.Update(vec(), now, &fix, 10.0f);  // builds the ring; the first sample comes 2 s later
    for (int i = 0; i < 300; ++i) {
        now += 2;
        t.Update(vec(0.001f, 90.0f), now, &fix, 10.0f, &measured);
        if (measured) ++measurements;
    }
    EXPECT_EQ(t.Samples(), 300);
    EXPECT_TRUE(t.Full());
    EXPECT_EQ(measurements, 0);  // the first 300 samples only fill the ring
    now += 2;
    t.Update(vec(0.001f, 90.0f), now, &fix, 10.0f, &measured);
    ASSERT_TRUE(measured);
    // The GPS stood still while the water track went east: the current sets west.
    EXPECT_NEAR(measured->directionTrue, 270.0f, 0.5f);
    EXPECT_NEAR(measured->rateKn, 1.8f, 0.05f);  // 0.3 NM over 600 s

    now += 2;
    t.Update(vec(0.001f, 90.0f), now, &fix, 5.0f, &measured);
    EXPECT_EQ(t.Samples(), 150);
    EXPECT_TRUE(t.Full());
    EXPECT_FALSE(measured);  // the resize's own step only samples when 2 s have passed
    now += 2;
    t.Update(vec(0.001f, 90.0f), now, &fix, 5.0f, &measured);
    ASSERT_TRUE(measured);
    EXPECT_NEAR(measured->rateKn, 1.8f, 0.05f);  // the kept window still measures right

    // Away from the GPS the tracker empties; back on it a new window starts.
    t.Update(vec(), now + 2, nullptr, 5.0f);
    EXPECT_EQ(t.Samples(), 0);
    t.Update(vec(), now + 4, &fix, 5.0f);
    EXPECT_EQ(t.Samples(), 150);
    EXPECT_FALSE(t.Full());
}

TEST(CurrentTrackerTest, RateIsCappedAtTenKnotsAndBackwardClockMeasuresNothing) {
    CurrentTracker t(0);
    position fix(0, 0);
    std::optional<MeasuredCurrent> measured;
    long long now = 0;
    t.Update(vec(), now, &fix, 0.1f);  // n = 3
    for (int i = 0; i < 3; ++i) t.Update(vec(), now += 2, &fix, 0.1f);
    ASSERT_TRUE(t.Full());
    fix = position(6000 * 5, 0);  // five miles in 6 s
    t.Update(vec(), now += 2, &fix, 0.1f, &measured);
    ASSERT_TRUE(measured);
    EXPECT_FLOAT_EQ(measured->rateKn, MeasuredCurrent::kMaxRateKn);
    t.Update(vec(), now - 100, &fix, 0.1f, &measured);
    EXPECT_FALSE(measured);
}

}  // namespace
