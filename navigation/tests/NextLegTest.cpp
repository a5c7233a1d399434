/*
 * Tests ComputeNextLeg, which turns bearing and distance to the next mark, the true wind and any
 * current into a beat, a reach or a run, using a polar table loaded from the sample navpol.d.
 * Other tests cover the text formatters and NextLegTitle, which fills a NextLegState from the
 * global waypoint store and positions. SetNextLegCurrent sets state that outlives one test, so the
 * fixture clears it before and after each.
 */
#include "NextLeg.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FloatValue.h"
#include "NavPositions.h"
#include "PolarTable.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "WaypointStore.h"

namespace {

// Degrees per radian, for converting the polar's angles when checking trigonometry.
constexpr float kRad = 57.29578f;

class NextLegTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNextLegCurrent(0, 0);
        // Load reports success with 1.
        ASSERT_EQ(polar.Load((SampleDataDir() / "navpol.d").string()), 1);
    }
    void TearDown() override { SetNextLegCurrent(0, 0); }
    // Builds inputs with only the mark's bearing and distance and the true wind's direction (from)
    // and speed. Everything else, current included, stays at its default.
    NextLegState Inputs(float bearing, float distance, float windFrom, float windSpeed) {
        NextLegState s;
        s.bearing = bearing;
        s.distance = distance;
        s.windDirection = windFrom;
        s.windSpeed = windSpeed;
        return s;
    }
    TempDataFolder tmp;
    RecordingUi ui;
    PolarTable polar;
};

// Mark and wind both at 000. OptimumAt gives the best beating angle beta and its speed at 10
// knots. Each tack covers distance / (2 cos beta): for beta 45° that is 2 / 1.414 = 1.414 NM. Its
// time is leg / speed hours in seconds, within 1 s.
TEST_F(NextLegTest, MarkDeadUpwindIsTwoEqualTacks) {
    float beta = 0, speed = 0;
    polar.OptimumAt(1, 10.0f, &beta, &speed);
    const NextLegResult r = ComputeNextLeg(Inputs(0, 2.0f, 0, 10.0f), polar);
    ASSERT_EQ(r.kind, NextLegKind::Beat);
    const float leg = 2.0f / (2.0f * std::cos(beta / kRad));
    EXPECT_NEAR(r.legPort, leg, 1e-4);
    EXPECT_NEAR(r.legStbd, leg, 1e-4);
    EXPECT_EQ(r.timePort, r.timeStbd);
    EXPECT_NEAR(static_cast<double>(r.timeStbd), leg / speed * 3600.0, 1.0);
    EXPECT_NEAR(r.headingStbd, 360.0f - beta, 1e-3);
    EXPECT_NEAR(r.headingPort, beta, 1e-3);
    EXPECT_FLOAT_EQ(r.tws, 10.0f);
    // Apparent wind of the beat: boat speed ahead plus the true wind at beta.
    const float n = speed + 10.0f * std::cos(beta / kRad), e = 10.0f * std::sin(beta / kRad);
    EXPECT_NEAR(r.appSpeed, std::sqrt(n * n + e * e), 1e-4);
    EXPECT_NEAR(r.appAngle, std::atan2(e, n) * kRad, 1e-3);
}

TEST_F(NextLegTest, MarkOnTheStarboardCourseIsOneStarboardLeg) {
    float beta = 0, speed = 0;
    polar.OptimumAt(1, 10.0f, &beta, &speed);
    // The bearing equals the starboard tack's heading 360 - beta, so all 3 NM go on starboard and
    // the port leg is zero.
    const NextLegResult r = ComputeNextLeg(Inputs(NormaliseBearing(-beta), 3.0f, 0, 10.0f), polar);
    ASSERT_EQ(r.kind, NextLegKind::Beat);
    EXPECT_NEAR(r.legStbd, 3.0f, 1e-3);
    EXPECT_NEAR(r.legPort, 0.0f, 1e-3);
}

TEST_F(NextLegTest, BeamReachWithoutCurrentSailsTheBearing) {
    // Wind from 090 with the mark at 000 is a beam reach: the heading is the bearing and TWA is
    // 90°. The time is 5 NM at the polar speed, truncated to whole seconds.
    const NextLegResult r = ComputeNextLeg(Inputs(0, 5.0f, 90.0f, 10.0f), polar);
    ASSERT_EQ(r.kind, NextLegKind::Reach);
    EXPECT_TRUE(r.reachStbd);
    EXPECT_FLOAT_EQ(r.reachHeading, 0.0f);
    EXPECT_FLOAT_EQ(r.twa, 90.0f);
    const float speed = polar.ValueAt(90.0f, 10.0f);
    EXPECT_FLOAT_EQ(r.boatSpeed, speed);
    EXPECT_EQ(r.reachTime, static_cast<int64_t>(5.0f / speed * 3600.0f));
}

TEST_F(NextLegTest, ReachCorrectsTheHeadingForTheCurrent) {
    // The current is set both globally and in the state's currentRate. Wind from 270 at 12 knots.
    SetNextLegCurrent(1.0f, 90.0f);  // setting east
    NextLegState s = Inputs(0, 5.0f, 270.0f, 12.0f);
    s.currentRate = 1.0f;
    const NextLegResult r = ComputeNextLeg(s, polar);
    ASSERT_EQ(r.kind, NextLegKind::Reach);
    // The heading lies between 340° and 360°, yet the course over ground stays within 0.2° of
    // north.
    EXPECT_LT(r.reachHeading, 360.0f);
    EXPECT_GT(r.reachHeading, 340.0f);  // up into the current
    EXPECT_NEAR(NormaliseRelAngle(r.reachCog), 0.0f, 0.2f);
    EXPECT_FALSE(r.reachStbd);  // wind from the left
}

TEST_F(NextLegTest, EqualLegsOnTheBearingAreOneLegAndTinySpeedsStayFinite) {
    // An empty polar gives angle 90 and speed 0: every course over ground collapses to north,
    // so both legs of the run lie on the bearing.
    PolarTable empty;
    const NextLegResult r = ComputeNextLeg(Inputs(0, 1.0f, 0, 10.0f), empty);
    ASSERT_EQ(r.kind, NextLegKind::Run);
    EXPECT_FLOAT_EQ(r.legStbd, 1.0f);
    EXPECT_FLOAT_EQ(r.legPort, 0.0f);
    EXPECT_EQ(r.timeStbd, 36000);  // taken at 0.1 knot
    EXPECT_EQ(r.timePort, 0);
    // 36000 s is ten hours, so the result asks for hours format.
    EXPECT_TRUE(r.hoursFormat);
}

TEST(NextLegFormats, ScaledAndDurations) {
    struct Scaled {
        float value;
        const char* text;
    } scaled[] = {{0.5f, "0.500"}, {1.0f, " 1.00"}, {10.0f, " 10.0"}, {100.0f, "  100"},
                  {0.9995f, "0.999"}, {-2.0f, "-2.000"}};
    // Width 5 shows three significant digits. 0.9995 is cut to "0.999" rather than rounded up, and
    // -2.0 comes out six characters wide.
    for (const auto& c : scaled) EXPECT_EQ(FormatScaled(c.value, 5), c.text) << c.value;
    struct Duration {
        int64_t seconds;
        bool hours;
        const char* text;
    } durations[] = {{3599, false, "59:59m"}, {3600, false, "01:00h"}, {59, true, "00:00h"},
                     {360000, false, "99:00h"}, {61, false, "01:01m"}};
    for (const auto& c : durations) EXPECT_EQ(FormatDuration(c.seconds, c.hours), c.text);
}

TEST_F(NextLegTest, TitleStartsAtTheBoatOrThePreviousMark) {
    // Alpha and Bravo both lie on 1° W, 10' of latitude apart, so the route's leg between them is
    // 10 NM along the meridian.
    tmp.Write("j_way01.d",
              "Area\n 1 Alpha A 5000.0000N 00100.0000W\n 2 Bravo B 5010.0000N 00100.0000W\n");
    tmp.Write("selseq.d", "  0   0 Area Alpha\n  1   1 Area Bravo\n");
    g_waypointStore.SetPaths(tmp.Path(), tmp.Path());
    g_waypointStore.Load();
    // Loads step 1 into the global active waypoint, making Bravo the mark the boat is sailing to.
    g_waypointStore.GetRouteStep(1, g_navWaypoint);  // the boat sails to Bravo
    ResetNavPositions();
    g_currentPosition.load()->SetLat(50 * 360000 + 5 * 6000);  // 5' south of Bravo
    g_currentPosition.load()->SetLon(-360000);
    // With zero variation the bearings checked below are the plain north-referenced ones.
    g_magVariation = 0;

    NextLegState s;
    // When the state is fresh, the title is the given "boat" text. The state takes the active mark
    // and is flagged as measured from the boat.
    EXPECT_EQ(NextLegTitle(s, "boat"), "boat");  // the compile hands over the active mark
    EXPECT_STREQ(s.mark.Name(), "Bravo");
    EXPECT_TRUE(s.flags & kNextLegFromBoat);
    RefreshAutomaticInputs(s, 32, 33);
    EXPECT_NEAR(s.distance, 5.0f, 1e-3);
    EXPECT_NEAR(s.bearing, 0.0f, 1e-3);

    // The next mark of the route (wrapping to Alpha) starts at the previous one, Bravo.
    s.mark.LoadNext();
    EXPECT_EQ(NextLegTitle(s, "boat"), "Bravo");
    EXPECT_STREQ(s.mark.Name(), "Alpha");
    EXPECT_FALSE(s.flags & kNextLegFromBoat);
    // Measured from Bravo to Alpha: 10 NM due south.
    EXPECT_NEAR(s.distance, 10.0f, 1e-3);
    EXPECT_NEAR(s.bearing, 180.0f, 1e-3);

    // The chart moved the active mark on to Alpha: the view follows it.
    g_waypointStore.GetRouteStep(0, g_navWaypoint);
    s.mark.LoadNext();  // Bravo, the step before the active one
    // Raising this flag signals that the active mark moved. NextLegTitle then reloads the active
    // mark and clears the flag.
    g_waypointStore.activeWaypointAdvanced = 1;
    EXPECT_EQ(NextLegTitle(s, "boat"), "boat");
    EXPECT_STREQ(s.mark.Name(), "Alpha");
    EXPECT_EQ(g_waypointStore.activeWaypointAdvanced, 0);
    // The store and the navigation globals are shared across tests, so they are reset here.
    g_waypointStore.Close();
    ResetNavWaypoint();
    ResetNavPositions();
}

}  // namespace
