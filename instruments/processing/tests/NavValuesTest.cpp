/*
 * Tests UpdateNavigationValues against a three-row navigation polar and a boat at 50 N 0 with 10
 * knots of wind from 000, reading results from the numbered variable table. The fixture loads the
 * polar, sets a bracket minimiser, and records the polar's optimum beat and run at 10 knots. Tests
 * use those optimums to build the expected leg lengths and times. Each test places the mark with
 * MarkAt, may add a current, runs one update and compares against values found here by plain
 * trigonometry. Ground adds the current to the boat's velocity, SolveLegs splits the mark vector
 * along two ground courses, and a scan or a bisection checks the searches under test.
 */
#include "NavValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Clock.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "ProcessingTestSupport.h"
#include "Solvers.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "VariableTable.h"
#include "Waypoint.h"

namespace {

// Degrees per radian, used for every angle conversion here.
constexpr double kRad = 57.29578;

// A small navigation polar: beat and run columns first and last but one.
constexpr char kPolar[] =
    "NAVPOLAR\n"
    "Vbeat Abeat V60 A60 V90 A90 V120 A120 Vrun Arun V180 A180\n"
    "6  5.0 45 6.0 60 6.5 90 6.0 120 4.8 142 4.3 180\n"
    "10 6.5 42 7.4 60 7.9 90 7.7 120 6.7 150 6.3 180\n"
    "14 6.9 40 7.7 60 8.3 90 8.4 120 7.8 165 7.6 180\n";

struct Leg {
    double speed, course;  // over the ground
};

/// Speed and course over the ground of a heading at polar speed with the current (outside the
/// code under test: plain vector sums).
Leg Ground(double speed, double heading, double rate, double set) {
    // North and east parts of boat plus current; the course is brought into 0 to 360.
    const double n = speed * std::cos(heading / kRad) + rate * std::cos(set / kRad);
    const double e = speed * std::sin(heading / kRad) + rate * std::sin(set / kRad);
    double c = std::atan2(e, n) * kRad;
    if (c < 0) c += 360;
    return {std::hypot(n, e), c};
}

/// Distances along two ground courses whose sum is the mark vector (range, bearing).
void SolveLegs(double range, double bearing, double c1, double c2, double* d1, double* d2) {
    // Solves d1·u1 + d2·u2 = mark vector by Cramer's rule, where u1 and u2 are the unit vectors of
    // the two courses; det equals sin(c2 − c1), zero for parallel courses.
    const double mn = range * std::cos(bearing / kRad), me = range * std::sin(bearing / kRad);
    const double a = std::cos(c1 / kRad), b = std::cos(c2 / kRad);
    const double c = std::sin(c1 / kRad), d = std::sin(c2 / kRad);
    const double det = a * d - b * c;
    *d1 = (mn * d - b * me) / det;
    *d2 = (a * me - c * mn) / det;
}

class NavValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&m_clock);
        ResetNavPositions();
        ResetProcessingGlobals();
        ResetNavWaypoint();
        g_magVariation = 0.0f;
        LoadVariableFile(m_data);
        // Variables 0 to 99 start at zero so no earlier value feeds a result.
        for (int n = 0; n < 100; ++n) SetVar(n, 0.0f);
        ASSERT_EQ(g_navPolar.Load(m_data.Write("navpol.d", kPolar).string()), 1);
        g_minimiser = std::make_unique<BracketMinimiser>();
        // From the polar's 10-knot row these are 42 degrees at 6.5 knots and 150 degrees at 6.7
        // knots, as the first test checks.
        g_navPolar.OptimumAt(1, 10.0f, &m_beatAngle, &m_beatSpeed);
        g_navPolar.OptimumAt(0, 10.0f, &m_runAngle, &m_runSpeed);
        // The boat at 50 N 0, the wind from 000 at 10 knots.
        for (auto& r : g_navPositions) r = position(50 * kDeg, 0);
        SetVar(7, 0.0f);
        SetVar(9, 10.0f);
        // 12345 in leg variables 63 to 66 shows whether an update wrote them.
        for (int n = 63; n <= 66; ++n) SetVar(n, 12345.0f);
    }
    void TearDown() override {
        SetClock(nullptr);
        g_minimiser.reset();
        ResetSplineTables();
        ResetNavPositions();
        ResetProcessingGlobals();
        ResetNavWaypoint();
        ResetVariableGlobals();
    }
    void MarkAt(float rangeNm, float bearing) {
        // Assigns only the position part of the waypoint, rangeNm along bearing from the boat.
        static_cast<position&>(g_navWaypoint) = position(50 * kDeg, 0) + vec(rangeNm, bearing);
    }
    void Current(float rate, float set) {
        // Current rate goes to variable 32 and its set to 33.
        SetVar(32, rate);
        SetVar(33, set);
    }
    TempDataFolder m_data;
    ManualClock m_clock;
    float m_beatAngle = 0, m_beatSpeed = 0, m_runAngle = 0, m_runSpeed = 0;
};

TEST_F(NavValuesTest, PolarFixtureGivesItsOptimumKnots) {
    EXPECT_FLOAT_EQ(m_beatAngle, 42.0f);
    EXPECT_FLOAT_EQ(m_beatSpeed, 6.5f);
    EXPECT_FLOAT_EQ(m_runAngle, 150.0f);
    EXPECT_FLOAT_EQ(m_runSpeed, 6.7f);
}

TEST_F(NavValuesTest, MarkDeadUpwindSplitsTheBeatEqually) {
    MarkAt(1.0f, 0.0f);
    SetVar(17, 6.0f);
    SetVar(18, 30.0f);
    UpdateNavigationValues();
    // Variables 30 and 29 hold the mark's range and bearing; 19 comes from 17 and 18: 6 × cos 30°
    // ≈ 5.196.
    EXPECT_NEAR(Var(30), 1.0f, 1e-3);
    EXPECT_NEAR(NormaliseRelAngle(Var(29)), 0.0f, 0.05f);
    EXPECT_NEAR(Var(19), 6.0f * std::cos(30.0 / kRad), 1e-2);
    // With no current each beat leg is 1 / (2 cos 42°) ≈ 0.673 Nm; its time in whole seconds is
    // trunc(0.673 / 6.5 × 3600) = 372.
    const double leg = 1.0 / (2 * std::cos(m_beatAngle / kRad));
    EXPECT_NEAR(Var(63), leg, 2e-3);
    EXPECT_NEAR(Var(65), leg, 2e-3);
    EXPECT_NEAR(Var(64), std::trunc(Var(63) / m_beatSpeed * 3600), 1.0);
    EXPECT_FLOAT_EQ(Var(31), Var(64) + Var(66));
    EXPECT_NEAR(Var(76), 360 - m_beatAngle, 1e-3);  // beat headings, then run headings
    EXPECT_NEAR(Var(77), m_beatAngle, 1e-3);
    EXPECT_NEAR(Var(78), 360 - m_runAngle, 1e-3);
    EXPECT_NEAR(Var(79), m_runAngle, 1e-3);
    EXPECT_NEAR(Var(80), 360 - m_beatAngle, 1e-2);  // no current: ground courses the same
    EXPECT_FLOAT_EQ(Var(74), Var(63));               // on tack 1 (true wind angle 0 or more)
    EXPECT_FLOAT_EQ(Var(75), Var(64));

    // Best course: the angle off the wind with the best speed towards the mark, found here by
    // a plain scan of the polar.
    double best = 0, bestAngle = 0;
    // Steps of 0.05 degrees; VMC is polar speed times the cosine of the angle off the mark, which
    // lies dead upwind here.
    for (double x = 0; x <= 180; x += 0.05) {
        const double vmc = g_navPolar.ValueAt(static_cast<float>(x), 10.0f) * std::cos(x / kRad);
        if (vmc > best) best = vmc, bestAngle = x;
    }
    // The target angle is stored as a relative angle, negative for this case.
    EXPECT_NEAR(NormaliseRelAngle(Var(21)), -bestAngle, 1.0);
    EXPECT_NEAR(Var(20), g_navPolar.ValueAt(static_cast<float>(bestAngle), 10.0f), 0.05);
}

TEST_F(NavValuesTest, MarkOnTheTackOneLaylineIsAllOnTackOne) {
    // A mark at 318 degrees lies on the tack 1 heading, so the whole 1 Nm, about 3600 / 6.5 ≈ 554
    // s, is on tack 1 and tack 2 gets none.
    MarkAt(1.0f, 360.0f - m_beatAngle);
    UpdateNavigationValues();
    EXPECT_NEAR(Var(63), 1.0f, 0.01);
    EXPECT_NEAR(Var(64), 1.0 / m_beatSpeed * 3600, 40);
    EXPECT_NEAR(Var(65), 0.0f, 0.05);
    EXPECT_NEAR(Var(66), 0.0f, 1.0);
}

TEST_F(NavValuesTest, MarkDeadDownwindSplitsTheRunEqually) {
    MarkAt(2.0f, 180.0f);
    UpdateNavigationValues();
    // Each run leg is 2 / (2 cos 30°) ≈ 1.155 Nm, taking about 1.155 / 6.7 × 3600 ≈ 620 s.
    const double leg = 2.0 / (2 * std::cos((180 - m_runAngle) / kRad));
    EXPECT_NEAR(Var(63), leg, 5e-3);
    EXPECT_NEAR(Var(65), leg, 5e-3);
    EXPECT_NEAR(Var(66), std::trunc(Var(65) / m_runSpeed * 3600), 1.0);
    EXPECT_FLOAT_EQ(Var(31), Var(64) + Var(66));
}

TEST_F(NavValuesTest, MarkSixtyDegreesOffTheWindIsAReach) {
    MarkAt(1.0f, 60.0f);
    SetVar(31, 0.0f);
    UpdateNavigationValues();
    // The polar gives 7.4 knots at 60 degrees in 10 knots of wind, so the time is trunc(3600 /
    // 7.4) = 486 s.
    const float t = std::trunc(1.0f / g_navPolar.ValueAt(60.0f, 10.0f) * 3600.0f);
    EXPECT_NEAR(Var(31), t, 2.0);
    EXPECT_NEAR(Var(63), -(60.0f - m_beatAngle), 0.1);  // minus the angle to the beat layline
    EXPECT_EQ(Var(64), 0.0f);
    EXPECT_NEAR(Var(65), 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(Var(66), Var(31));
}

TEST_F(NavValuesTest, CurrentShiftsTheBeatLegs) {
    MarkAt(1.0f, 0.0f);
    Current(2.0f, 90.0f);
    UpdateNavigationValues();
    // Ground courses and speeds of both beat headings with 2 knots setting 090; SolveLegs splits
    // the reported mark vector along them.
    const Leg l1 = Ground(m_beatSpeed, 360 - m_beatAngle, 2.0, 90.0);
    const Leg l2 = Ground(m_beatSpeed, m_beatAngle, 2.0, 90.0);
    double d1 = 0, d2 = 0;
    SolveLegs(Var(30), Var(29), l1.course, l2.course, &d1, &d2);
    EXPECT_NEAR(Var(80), l1.course, 0.05);
    EXPECT_NEAR(Var(81), l2.course, 0.05);
    EXPECT_NEAR(Var(63), d1, 2e-3);
    EXPECT_NEAR(Var(65), d2, 2e-3);
    EXPECT_NEAR(Var(64), d1 / l1.speed * 3600, 2.0);
    EXPECT_NEAR(Var(66), d2 / l2.speed * 3600, 2.0);
}

TEST_F(NavValuesTest, ReachWithCurrentSteersSoTheTrackMeetsTheMark) {
    MarkAt(1.0f, 90.0f);
    Current(1.5f, 180.0f);
    UpdateNavigationValues();
    // The heading whose ground track is 090, by bisection outside the code under test.
    double lo = 60, hi = 120;
    for (int i = 0; i < 60; ++i) {
        const double h = (lo + hi) / 2;
        const Leg g = Ground(g_navPolar.ValueAt(static_cast<float>(h), 10.0f), h, 1.5, 180);
        (g.course > 90 ? hi : lo) = h;
    }
    const Leg g = Ground(g_navPolar.ValueAt(static_cast<float>(lo), 10.0f), lo, 1.5, 180);
    // The time must be within 2 percent of 1 Nm over the ground speed on that heading.
    EXPECT_NEAR(Var(31), 1.0 / g.speed * 3600, 0.02 * Var(31));
    EXPECT_NEAR(Var(65), 1.0f, 1e-3);  // a reach on tack 2 (heading east of the wind)
    EXPECT_FLOAT_EQ(Var(66), Var(31));
}

TEST_F(NavValuesTest, StrongCurrentThatCrossesTheBeatCoursesGivesNoLegs) {
    MarkAt(1.0f, 0.0f);
    // 8 knots setting south is more than the beat's 6.5 × cos 42° ≈ 4.8 knots of northing, so
    // neither beat heading gains ground towards the mark; all four leg variables become kNoValue
    // and 31 keeps its 77.
    Current(8.0f, 180.0f);
    SetVar(31, 77.0f);
    UpdateNavigationValues();
    for (int n = 63; n <= 66; ++n) EXPECT_EQ(Var(n), kNoValue) << n;
    EXPECT_EQ(Var(31), 77.0f);
}

TEST_F(NavValuesTest, LightWindKeepsTheTarget) {
    MarkAt(1.0f, 0.0f);
    // At 1.5 knots of wind the targets in 20 and 21 keep what was set.
    SetVar(9, 1.5f);
    SetVar(20, 4.0f);
    SetVar(21, 33.0f);
    UpdateNavigationValues();
    EXPECT_EQ(Var(20), 4.0f);
    EXPECT_EQ(Var(21), 33.0f);
}

TEST_F(NavValuesTest, NoValueWindComputesNothingNoValueCurrentIsNoCurrent) {
    MarkAt(1.0f, 0.0f);
    SetVar(20, 4.0f);
    SetVar(9, kNoValue);
    UpdateNavigationValues();
    EXPECT_EQ(Var(20), 4.0f);
    for (int n = 63; n <= 66; ++n) EXPECT_EQ(Var(n), kNoValue) << n;

    SetVar(9, 10.0f);
    // A rate with no value counts as no current, giving the still-water legs.
    Current(kNoValue, 90.0f);
    UpdateNavigationValues();
    const double leg = 1.0 / (2 * std::cos(m_beatAngle / kRad));
    EXPECT_NEAR(Var(63), leg, 2e-3);
    EXPECT_NEAR(Var(65), leg, 2e-3);
}

TEST_F(NavValuesTest, ZeroGroundSpeedGivesNoTime) {
    // A current that exactly stops tack 1: its leg has no time, and neither has the mark.
    MarkAt(1.0f, 45.0f);
    // The current runs at the beat speed opposite the tack 1 heading of 318 degrees, so tack 1
    // makes no ground; whichever time is dropped, every leg value stays finite.
    Current(m_beatSpeed, 180.0f - m_beatAngle);
    UpdateNavigationValues();
    const bool noTime = Var(64) == kNoValue || Var(66) == kNoValue;
    EXPECT_TRUE(noTime);
    EXPECT_EQ(Var(31), kNoValue);
    for (int n = 63; n <= 66; ++n) EXPECT_TRUE(std::isfinite(Var(n))) << n;
}

TEST(AcceptWithinOnePercentTest, Cases) {
    struct {
        float a, b;
        int accept;
    } cases[] = {{100, 100.9f, 1}, {100, 101.1f, 0}, {0, 0.009f, 1}, {0, 0.011f, 0},
                 {-2, -2.01f, 1}};
    // 100.9 is within 1 percent of 100 and 101.1 is not; at 0 the cases put the bound between
    // 0.009 and 0.011; -2 against -2.01 passes by size.
    for (const auto& c : cases) EXPECT_EQ(AcceptWithinOnePercent(c.a, c.b), c.accept) << c.a << " " << c.b;
}

}  // namespace
