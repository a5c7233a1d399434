// The start model's figures on worked cases: distances and times as the display shows them, the
// ends' times, "tide", the tack figures, the bias, the heading correction for the current, and
// the guards that keep every figure a number.
#include "StartModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FloatValue.h"
#include "NavPositions.h"
#include "SplineTables.h"
#include "StartFixture.h"
#include "VariableTable.h"

namespace {

using StartModelTest = StartFixture;

TEST_F(StartModelTest, DistanceToTheLineIsShownRightAlignedInFourCharacters) {
    struct Case {
        const char* name;
        double north;  // NM from the line's middle
        bool metres;
        float boatLength;
        const char* text;
    };
    // 0.05 NM is 92.6 m, shown as 93. 6 NM, or 11112 m, is capped at 9999. In boat lengths, 0.05
    // NM is 303.8 ft, which is 7.6 lengths of a 40 ft boat; 6 NM is capped at 99.0. Over the line
    // the caps are -999 and -9.9. A zero boat length shows nothing.
    const Case kCases[] = {
        {"0.05 NM to leeward", -0.05, true, 40, "  93"},
        {"0.05 NM over the line", 0.05, true, 40, " -93"},
        {"6 NM away in metres", -6, true, 40, "9999"},
        {"6 NM away in boat lengths", -6, false, 40, "99.0"},
        {"0.05 NM in lengths of a 40 ft boat", -0.05, false, 40, " 7.6"},
        // Held within four characters behind the line too.
        {"2 NM over in metres", 2, true, 40, "-999"},
        {"2 NM over in boat lengths", 2, false, 40, "-9.9"},
        {"no boat length", -0.05, false, 0, ""},
    };
    LayOut();
    for (const Case& c : kCases) {
        m_model->flags = c.metres ? StartModel::kFlagMetres : 0;
        // The boat length is in feet.
        g_boatLength = c.boatLength;
        PutBoat(NearLine(c.north, 0));
        const StartDrawList list = Pass();
        EXPECT_EQ(list.TextOf(kCellLineDistance), c.text) << c.name;
    }
}

TEST_F(StartModelTest, DistanceGoesToItsVariableInTheUnitShownCappedAboveOnly) {
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    PutBoat(NearLine(-0.05, 0));
    Pass();
    // DistanceToLine is in nautical miles, while the variable holds metres because kFlagMetres is
    // set.
    EXPECT_NEAR(m_model->DistanceToLine(), 0.05f, 2e-4f);
    EXPECT_NEAR(Var(StartVar(start_vars::kBoatToLine)), 92.6f, 0.5f);
    PutBoat(NearLine(-6, 0));
    Pass();
    // Far to leeward, the variable is capped at 9999 like the display.
    EXPECT_EQ(Var(StartVar(start_vars::kBoatToLine)), 9999.0f);
    PutBoat(NearLine(2, 0));
    Pass();
    // 2 NM over the line is -3704 m. The variable keeps that figure, which the display cuts to
    // -999.
    EXPECT_NEAR(Var(StartVar(start_vars::kBoatToLine)), -3704.0f, 5.0f) << "the value is not cut";
}

TEST_F(StartModelTest, TimesShowMinutesAndSecondsInFiveCharacters) {
    struct Case {
        const char* name;
        long seconds;
        const char* text;
    };
    // 7000 s is 116:40, so the minutes are capped at 99. -700 s is -11:40 and is shown as -9:40.
    // The variable always gets the seconds as given.
    const Case kCases[] = {
        {"a minute and a quarter late", -75, "-1:15"},
        {"minutes capped at 99, seconds kept", 7000, "99:40"},
        {"under a minute", 50, " 0:50"},
        {"ten minutes late keeps its last digit", -700, "-9:40"},
        {"zero", 0, " 0:00"},
    };
    LayOut();
    for (const Case& c : kCases) {
        StartDrawList list;
        // The fourth argument false leaves the time to the line unchanged.
        m_model->ShowTime(list, kCellPortEndTime, c.seconds, false, start_vars::kPortEndTime);
        EXPECT_EQ(list.TextOf(kCellPortEndTime), c.text) << c.name;
        EXPECT_EQ(Var(StartVar(start_vars::kPortEndTime)), static_cast<float>(c.seconds)) << c.name;
    }
}

TEST_F(StartModelTest, TimeToBurnCountsFromTheCountdown) {
    LayOut();
    // Running with time-to-burn: the line is 150 s away and the countdown ends in 200 s, so 50 s
    // are to burn.
    m_model->flags = StartModel::kFlagRunning | StartModel::kFlagTimeToBurn;
    m_model->now = kTenOClock;
    m_model->countdownEnd = kTenOClock + 200;
    StartDrawList list;
    m_model->ShowTime(list, kCellStbdTackTime, 150, true, start_vars::kStbdTackTime);
    EXPECT_EQ(list.TextOf(kCellStbdTackTime), " 0:50");
    // Passing true also sends the figure to g_newVars[18].
    EXPECT_EQ(Var(g_newVars[18]), 50.0f);
    EXPECT_EQ(Var(StartVar(start_vars::kStbdTackTime)), 50.0f);

    // Not running, the 150 s to the line is shown as it is.
    m_model->flags = StartModel::kFlagTimeToBurn;  // not running: the time to the line
    m_model->ShowTime(list, kCellStbdTackTime, 150, false, start_vars::kStbdTackTime);
    EXPECT_EQ(list.TextOf(kCellStbdTackTime), " 2:30");
}

TEST_F(StartModelTest, APlaceThatCannotBeReachedHasNoTimeAndNoValue) {
    LayOut();
    StartDrawList list;
    m_model->ShowTime(list, kCellPortEndTime, 42, true, start_vars::kPortEndTime);
    // No time clears both the cell's text and the variables to kNoValue, whatever an earlier call
    // wrote.
    m_model->ShowTime(list, kCellPortEndTime, std::nullopt, true, start_vars::kPortEndTime);
    EXPECT_EQ(list.TextOf(kCellPortEndTime), "");
    EXPECT_EQ(Var(StartVar(start_vars::kPortEndTime)), kNoValue);
    EXPECT_EQ(Var(g_newVars[18]), kNoValue);
    // WholeSeconds refuses infinities, NaN and figures as large as 2e7. It rounds halves up, so
    // 89.5 gives 90.
    EXPECT_FALSE(WholeSeconds(INFINITY).has_value());
    EXPECT_FALSE(WholeSeconds(NAN).has_value());
    EXPECT_FALSE(WholeSeconds(2e7).has_value());
    EXPECT_EQ(WholeSeconds(89.5), 90);
}

TEST_F(StartModelTest, NoSpeedOverTheGroundGivesNoTimeAndNoValue) {
    // An empty polar gives no boat speed at all.
    g_startPolar.Clear();
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    const StartDrawList list = Pass();
    for (int n = 0; n < g_variables.Count(); ++n)
        EXPECT_TRUE(std::isfinite(Var(n))) << "variable " << n;
    EXPECT_EQ(list.TextOf(kCellPortEndDistance), "tide") << "every course over the ground is one";
    // The distance to the line needs no speed and is still shown.
    EXPECT_EQ(list.TextOf(kCellLineDistance), "  93");

    StartDrawList figures;
    // With no speed, a direct leg of 0.1 NM has no time. The same holds for a two-leg route.
    m_model->ShowDirectTime(figures, StartModel::kPortEndColumn, vec(0.1f, 270.0f),
                            start_vars::kPortEndTime);
    EXPECT_EQ(figures.TextOf(kCellPortEndTime), "");
    EXPECT_EQ(Var(StartVar(start_vars::kPortEndTime)), kNoValue);
    m_model->ShowTwoLegTime(figures, StartModel::kStbdEndColumn, vec(0.1f, 0.0f), vec(0.0f, 320.0f),
                            vec(0.0f, 40.0f), start_vars::kStbdEndTime);
    EXPECT_EQ(figures.TextOf(kCellStbdEndTime), "");
    EXPECT_EQ(Var(StartVar(start_vars::kStbdEndTime)), kNoValue);
}

TEST_F(StartModelTest, EndsShowTideWhenTheUpwindCoursesOverTheGroundAreNotInOrder) {
    struct Case {
        const char* name;
        float currentRate;  // knots, setting south
        bool tide;
    };
    const Case kCases[] = {
        {"no current", 0.0f, false},
        {"courses 178 degrees apart", 4.5f, true},
        {"courses crossed over", 8.0f, true},
    };
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    for (const Case& c : kCases) {
        // Variable 32 is the current's rate and 33 its direction, here setting south.
        SetVar(32, c.currentRate);
        SetVar(33, 180.0f);
        const StartDrawList list = Pass();
        // The spread is the port beat's course over the ground less the starboard beat's. The ends
        // show tide when the spread is zero or less, or 170 degrees or more.
        const float spread = NormaliseRelAngle(m_model->beatPortGround.Bearing() -
                                               m_model->beatStarboardGround.Bearing());
        EXPECT_EQ(c.tide, spread <= 0 || spread >= 170) << c.name << " spread " << spread;
        for (int cell : {kCellPortEndDistance, kCellStbdEndDistance})
            EXPECT_EQ(list.TextOf(cell) == "tide", c.tide) << c.name;
        for (int cell : {kCellPortEndTime, kCellStbdEndTime})
            EXPECT_EQ(list.HasText(cell), !c.tide) << c.name;
    }
}

TEST_F(StartModelTest, EndTimesFromTwoLegsOrDirect) {
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    // 0.2 NM to leeward of the line's middle both ends lie between the beat courses over the
    // ground, so each is reached on two legs of the beat.
    PutBoat(NearLine(-0.2, 0));
    // The pass sets the beat courses and speeds from the boat's place.
    StartDrawList list = Pass();
    float angle = 0, speed = 0;
    // OptimumAt gives the beat's angle off the wind and its speed in the fixture's 10 knot wind.
    g_startPolar.OptimumAt(1, 10.0f, &angle, &speed);
    // The port end (100 m west, 0.2 NM north) on the two beat legs.
    const vec p = m_port - g_gpsPosition;
    // The two beat legs run at plus and minus the angle off a north wind. By the law of sines,
    // their lengths a and b are the range times the sine of each leg's angle to the mark, over
    // sin(2·angle).
    const double k = std::sin(2 * angle / 57.29578);
    const double a = p.Range() * std::sin((angle - p.Bearing()) / 57.29578) / k;
    const double b = p.Range() * std::sin((p.Bearing() + angle) / 57.29578) / k;
    // Seconds are rounded to the nearest whole one.
    const long expected = static_cast<long>((a + b) / speed * 3600 + 0.5);
    EXPECT_NEAR(Var(StartVar(start_vars::kPortEndTime)), expected, 1.0f);
    EXPECT_TRUE(list.HasText(kCellPortEndTime));

    // From far to the east on the line's extension the port end lies west: a reach, sailed
    // straight.
    PutBoat(NearLine(0.0, 0.3));
    list = Pass();
    const vec west = m_port - g_gpsPosition;
    // Sailing west in a north wind is 90 degrees off the wind, so the reach's speed comes straight
    // from the polar.
    const float reach = g_startPolar.ValueAt(std::fabs(NormaliseRelAngle(0.0f - west.Bearing())), 10.0f);
    EXPECT_NEAR(Var(StartVar(start_vars::kPortEndTime)), west.Range() / reach * 3600, 1.0f);
}

TEST_F(StartModelTest, HeadingOffsetCorrectsForTheCurrent) {
    LayOut();
    SetVar(32, 0.05f);
    SetVar(33, 0.0f);
    Pass();
    // A current under 0.1 knot is ignored, giving no offset.
    EXPECT_EQ(m_model->SolveHeadingOffset(vec(1.0f, 90.0f)), 0.0f) << "under 0.1 kn: no offset";

    SetVar(32, 2.0f);  // 2 knots setting north, across a course to the east
    Pass();
    // The current sets north across a course of 090, so the heading turns south of east, into the
    // current.
    const float offset = m_model->SolveHeadingOffset(vec(1.0f, 90.0f));
    EXPECT_GT(offset, 5.0f) << "the bow goes down into the current";
    const float heading = NormaliseBearing(90.0f + offset);
    // The test rebuilds the track: the polar speed at the corrected heading, added to the 2 knot
    // current. The sum must come out on 090 within 0.1 degree.
    vec ground(g_startPolar.ValueAt(std::fabs(NormaliseRelAngle(0.0f - heading)), 10.0f), heading);
    ground.ToCartesian();
    ground += vec(2.0f, 0.0f);
    ground.ToPolar();
    EXPECT_NEAR(ground.Bearing(), 90.0f, 0.1f);
}

TEST_F(StartModelTest, TackFiguresAlongTheLineLeaveTheCellsAndVariablesAlone) {
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    PutBoat(NearLine(-2.0 / 6000, 0));  // two units (0.6 m) to leeward of the middle
    // The targets and the boat's place are set without a full pass, so nothing else writes the
    // tack variables.
    m_model->UpdateTargets();
    m_model->PlaceBoat();
    SetVar(StartVar(start_vars::kStbdTackTime), 123.0f);
    SetVar(StartVar(start_vars::kStbdTackDistance), 456.0f);
    StartDrawList list;
    // A course of 270.5 runs almost along the line. No texts are added and the variables keep the
    // values set just before.
    m_model->ShowTackFigures(list, StartModel::kStbdTackColumn, vec(6.0f, 270.5f),
                             vec(6.0f, 180.0f), true, start_vars::kStbdTackTime,
                             start_vars::kStbdTackDistance);
    EXPECT_FALSE(list.HasText(kCellStbdTackDistance));
    EXPECT_FALSE(list.HasText(kCellStbdTackTime));
    EXPECT_EQ(Var(StartVar(start_vars::kStbdTackTime)), 123.0f);
    EXPECT_EQ(Var(StartVar(start_vars::kStbdTackDistance)), 456.0f);

    // A course that misses the line clears the variables.
    m_model->ShowTackFigures(list, StartModel::kStbdTackColumn, vec(6.0f, 180.0f),
                             vec(6.0f, 180.0f), true, start_vars::kStbdTackTime,
                             start_vars::kStbdTackDistance);
    // A course of 180 never meets the line. The variables are set to zero, including the current
    // tack's g_newVars[17].
    EXPECT_EQ(Var(StartVar(start_vars::kStbdTackTime)), 0.0f);
    EXPECT_EQ(Var(g_newVars[17]), 0.0f);
}

TEST_F(StartModelTest, TackFiguresToTheLineOnTheCurrentTack) {
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    PutBoat(NearLine(-0.05, 0));
    SetVar(8, 40.0f);  // starboard tack
    const StartDrawList list = Pass();
    // Starboard tack's beat course, north-west, meets the line 0.05 NM / cos(angle) away.
    float angle = 0, speed = 0;
    g_startPolar.OptimumAt(1, 10.0f, &angle, &speed);
    const double distance = 0.05 / std::cos(angle / 57.29578);
    EXPECT_NEAR(Var(StartVar(start_vars::kStbdTackDistance)), distance * 1852, 2.0);
    EXPECT_NEAR(Var(StartVar(start_vars::kStbdTackTime)), distance / speed * 3600, 1.0);
    EXPECT_NEAR(Var(g_newVars[17]), distance * 1852, 2.0) << "the current tack's figures";
    EXPECT_NEAR(Var(g_newVars[18]), distance / speed * 3600, 1.0);
    EXPECT_TRUE(list.HasText(kCellStbdTackTime));
    // Only the current tack's figures go to g_newVars, but both tacks' cells get text.
    EXPECT_TRUE(list.HasText(kCellPortTackTime)) << "the other tack is shown, not sent";
}

TEST_F(StartModelTest, BiasTowardsTheFavouredEnd) {
    struct Case {
        float wind;
        const char* angle;
        float signedBias;
    };
    // On a 200 m line, a 10 degree wind shift makes one end 200 × sin 10°, or 34.7 m, further
    // upwind. Wind from 010 favours starboard and from 350 favours port, with a negative signed
    // bias.
    const Case kCases[] = {{10.0f, "S 10", 10.0f}, {350.0f, "P 10", -10.0f}};
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    for (const Case& c : kCases) {
        SetVar(7, c.wind);
        const StartDrawList list = Pass();
        EXPECT_EQ(list.TextOf(kCellBiasAngle), c.angle);
        EXPECT_EQ(list.TextOf(kCellBiasDistance), "  35") << "34.7 m on a 200 m line";
        EXPECT_NEAR(Var(StartVar(start_vars::kBiasDistance)), 34.7f, 0.1f);
        EXPECT_NEAR(Var(StartVar(start_vars::kBiasAngle)), c.signedBias, 1e-3f);
        EXPECT_TRUE(m_model->flags & StartModel::kFlagSquareLine);
    }
    // A wind square to the line shows "S  0" and clears the square-line flag.
    SetVar(7, 0.0f);
    const StartDrawList square = Pass();
    EXPECT_EQ(square.TextOf(kCellBiasAngle), "S  0");
    EXPECT_FALSE(m_model->flags & StartModel::kFlagSquareLine);
}

TEST_F(StartModelTest, TheWindHoldReplacesTheMeasuredWind) {
    LayOut();
    m_model->windHold = true;
    m_model->heldWindDirection = 20.0f;
    m_model->heldWindSpeed = 8.0f;
    SetVar(7, 300.0f);
    Pass();
    // With the hold on, the held direction and speed replace the measured variable 7.
    EXPECT_EQ(m_model->windDirection, 20.0f);
    EXPECT_EQ(m_model->windSpeed, 8.0f);
    m_model->windHold = false;
    Pass();
    // With the hold off, the next pass takes variable 7 again.
    EXPECT_EQ(m_model->windDirection, 300.0f);
}

TEST_F(StartModelTest, AMultihullMeasuresFromTheHullOnTheLineSide) {
    LayOut();
    // A 40 ft beam with the antenna on the centreline.
    m_model->beam = 40.0f;
    m_model->gpsToCentreline = 0.0f;
    SetVar(6, 270.0f);  // heading west, the line to starboard
    PutBoat(NearLine(-0.05, 0));
    m_model->PlaceBoat();
    // boatPoint is where distances are measured from. Heading west, the line lies to starboard, to
    // the north, so boatPoint moves 20 ft (20/6076 NM) that way.
    const vec moved = m_model->boatPoint - g_gpsPosition;
    EXPECT_NEAR(moved.Range() * 6076, 20.0, 1.1) << "half the beam";
    EXPECT_NEAR(moved.Bearing(), 0.0, 3.0) << "towards the line";

    // An antenna 5 ft to starboard is already that much nearer the starboard hull, leaving 15 ft.
    m_model->gpsToCentreline = 5.0f;  // the antenna 5 ft to starboard: 15 ft to the hull
    m_model->PlaceBoat();
    EXPECT_NEAR((m_model->boatPoint - g_gpsPosition).Range() * 6076, 15.0, 1.1);
}

TEST_F(StartModelTest, LineFrameAndDistanceFollowTheEnds) {
    m_model->UpdateLine();
    // For a line running east, the wind square to it comes from the north and the line's normal
    // points straight north.
    EXPECT_NEAR(m_model->lineWindDirection, 0.0f, 0.01f) << "an east-running line: wind from north";
    EXPECT_NEAR(m_model->normalNorth, 1.0, 1e-6);
    EXPECT_NEAR(m_model->halfLineLength * 1852, 100.0, 0.5);
    // Turned so that the port end is south of the starboard end.
    m_model->portEnd = m_starboard + vec(200.0f / 1852.0f, 180.0f);
    // With the port end south of the starboard end, the line runs north, so its wind comes from
    // 270.
    m_model->UpdateLine();
    EXPECT_NEAR(m_model->lineWindDirection, 270.0f, 0.01f);
    // Ends at one place keep the frame pointing north and the picture finite.
    m_model->portEnd = m_starboard;
    // With both ends at one place there is no direction. The frame points north, and the scale and
    // every variable must stay finite.
    LayOut();
    EXPECT_EQ(m_model->normalNorth, 1.0);
    EXPECT_TRUE(std::isfinite(m_model->scale));
    Pass();
    for (int n = 0; n < g_variables.Count(); ++n) EXPECT_TRUE(std::isfinite(Var(n))) << n;
}

}  // namespace
