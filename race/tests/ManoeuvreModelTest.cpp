// The manoeuvre tables and the turn-and-accelerate simulation.
#include "ManoeuvreModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SplineTables.h"
#include "StartFiles.h"
#include "StartFixture.h"
#include "VariableTable.h"

namespace {

// Each test writes its table into m_data and loads it by a name with a leading backslash; the
// table reports that name back unchanged through FileName.
class ManoeuvreTableTest : public ::testing::Test {
protected:
    TempDataFolder m_data;
};

TEST_F(ManoeuvreTableTest, RateOfTurnInterpolatesAndExtrapolatesAlongTheEndSegments) {
    // The heading line is not a row, and LF and CRLF ends are both accepted. Rows (0,5) and
    // (10,15) give a slope of 1. So 5 gives 10, 12 extrapolates the last segment to 15 + 2 = 17,
    // and -2 extrapolates the first to 5 - 2 = 3.
    m_data.Write("RateofTurn.d", "speed rate\n0, 5\r\n10, 15\n");
    ManoeuvreTable t;
    ASSERT_TRUE(t.Load("\\RateofTurn.d"));
    EXPECT_EQ(t.FileName(), "\\RateofTurn.d");
    struct Case {
        float x, y;
    };
    // Out and back again, so that the remembered row walks both ways.
    for (const Case& c : {Case{5, 10}, Case{12, 17}, Case{-2, 3}, Case{10, 15}, Case{0, 5}, Case{7.5f, 12.5f}})
        EXPECT_FLOAT_EQ(t.Lookup(c.x), c.y) << c.x;
}

// Going case by case: "1 2", "3,4", "9, 10" and "13 14" are taken. "heading", "5,6,7", "x,8", the
// blank line, "11,,12" and the 90-space line are all rejected. That leaves four rows, the third
// (9,10) and the fourth (13,14).
TEST_F(ManoeuvreTableTest, RowsAreLinesOfExactlyTwoNumbers) {
    m_data.Write("RateofTurn.d",
                 "heading\n1 2\n3,4\n5,6,7\nx,8\n\n9, 10\n11,,12\n" + std::string(90, ' ') + "\n13 14\n");
    ManoeuvreTable t;
    ASSERT_TRUE(t.Load("\\RateofTurn.d"));
    ASSERT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Rows()[2].x, 9.0f);
    EXPECT_EQ(t.Rows()[3].y, 14.0f);
}

// Neither a missing file nor a heading-only file loads. After such a failure Lookup gives 0, while
// a single row (4,7) gives 7 even at x = -100.
TEST_F(ManoeuvreTableTest, MissingOrEmptyFilesLoadNothing) {
    ManoeuvreTable t;
    EXPECT_FALSE(t.Load("\\RateofTurn.d"));
    m_data.Write("RateofTurn.d", "only the heading\n");
    EXPECT_FALSE(t.Load("\\RateofTurn.d"));
    EXPECT_EQ(t.Lookup(3), 0.0f);
    m_data.Write("RateofTurn.d", "h\n4 7\n");
    ASSERT_TRUE(t.Load("\\RateofTurn.d"));
    EXPECT_EQ(t.Lookup(-100), 7.0f) << "one row: its y everywhere";
}

// The other x values check only that the zero-width segment at 10 never yields a non-finite value.
// At exactly 10 the result is 15, the y of the first of the two rows there.
TEST_F(ManoeuvreTableTest, EqualXGivesTheLaterRowNotADivisionByZero) {
    m_data.Write("RateofTurn.d", "h\n0 5\n10 15\n10 20\n20 30\n");
    ManoeuvreTable t;
    ASSERT_TRUE(t.Load("\\RateofTurn.d"));
    for (float x : {10.0f, 15.0f, 9.0f, 25.0f}) EXPECT_TRUE(std::isfinite(t.Lookup(x))) << x;
    EXPECT_EQ(t.Lookup(10.0f), 15.0f);
}

// The y stored is not the seconds: y × seconds is 2.9957 in both rows. That is 0.29957 × 10, and
// 29.957 × 0.1, where 0 s is raised to 0.1 s.
TEST_F(ManoeuvreTableTest, TimeToSpeedIsHeldAsTheRateOfTheApproach) {
    m_data.Write("TimetoSpeed.d", "twa seconds\n90, 10\n45, 0\n");
    TimeToSpeedTable t;
    ASSERT_TRUE(t.Load("\\TimetoSpeed.d"));
    EXPECT_NEAR(t.Rows()[0].y, 0.29957f, 1e-5f);
    EXPECT_NEAR(t.Rows()[1].y, 29.957f, 1e-3f) << "under 0.1 s counts as 0.1 s";
    m_data.Write("TimetoSpeed.d", "twa seconds\n");
    EXPECT_FALSE(t.Load("\\TimetoSpeed.d"));
}

// Builds on StartFixture with a longer line and both manoeuvre tables written before the model
// loads its settings.
class ManoeuvreModelTest : public StartFixture {
protected:
    // A line of 1 km, so that the tacks from a little way off reach it between its ends.
    void SetUp() override {
        // 1000 / 1852 gives 1 km in the same units the fixture uses for its 200 m line, laid at
        // bearing 90 so the line runs due east.
        m_starboard = m_port + vec(1000.0f / 1852.0f, 90.0f);
        m_data.Write("start.d", FormatStartFile(m_port, m_starboard, 0, kTenOClock));
        // At boat speed 5 the rate table gives 15. Every angle takes 10 s to reach speed.
        m_data.Write("RateofTurn.d", "speed rate\n0, 10\n10, 20\n");
        m_data.Write("TimetoSpeed.d", "twa seconds\n0, 10\n180, 10\n");
        m_model->LoadSettings();
        LayOut();
        // Clears the texts produced by loading and layout, so later checks see only their own.
        m_ui.TakeTexts();
        ASSERT_NE(m_model->manoeuvres, nullptr);
        SetVar(1, 5.0f);  // boat speed
    }
    // The pass, and the four requests' times (port gybe, port tack, stbd gybe, stbd tack).
    std::array<float, 4> Times() {
        last = Pass();
        return {Var(g_newVars[3]), Var(g_newVars[4]), Var(g_newVars[5]), Var(g_newVars[6])};
    }
    StartDrawList last;
};

// A fresh model with only the rate table leaves manoeuvres null.
TEST_F(ManoeuvreModelTest, LoadsOnlyWithBothTables) {
    StartModel other;
    std::filesystem::remove(m_data.Path() / "TimetoSpeed.d");
    other.LoadSettings();
    EXPECT_EQ(other.manoeuvres, nullptr);
}

TEST_F(ManoeuvreModelTest, OnStarboardTackTheStarboardGybeIsSkipped) {
    // Heading 320, wind from 0: 40 degrees on starboard.
    SetVar(5, 320.0f);
    SetVar(6, 320.0f);
    // NearLine(-0.2, 0) puts the boat south of the line's middle, on the downwind side of a line
    // across a wind from 0.
    PutBoat(NearLine(-0.2, 0));
    const auto t = Times();
    EXPECT_EQ(t[2], 0.0f) << "already on starboard";
    EXPECT_EQ(m_model->requests[2].resultTime, 0.0f);
    for (int i : {0, 1, 3}) EXPECT_GT(t[static_cast<std::size_t>(i)], 0.0f) << i;
    // Only the three non-zero requests draw a track.
    EXPECT_EQ(last.tracks.size(), 3u) << "three tracks drawn";
    // The long way round takes longer.
    EXPECT_GT(t[0], t[1]) << "gybing onto port is slower than tacking";
    // Starboard tack only bears away onto its beat course and sails on.
    EXPECT_LT(t[3], t[1]);
}

// A rate of 1 at every speed with boat speed 20 makes each of the twelve steps long.
TEST_F(ManoeuvreModelTest, TheTurnIsMadeInTwelveStepsTheWayAsked) {
    // Fast and turning slowly, so that each step is long enough to measure.
    m_data.Write("RateofTurn.d", "speed rate\n0, 1\n30, 1\n");
    // Load rereads the rewritten rate file into the model that already exists.
    ASSERT_TRUE(m_model->manoeuvres->Load());
    SetVar(1, 20.0f);
    SetVar(5, 320.0f);
    SetVar(6, 320.0f);
    PutBoat(NearLine(-0.3, 0));
    Pass();
    float angle = 0, speed = 0;
    // angle is the polar's optimum angle for the fixture's wind speed of 10.
    g_startPolar.OptimumAt(1, 10.0f, &angle, &speed);
    ManoeuvreModel& model = *m_model->manoeuvres;
    // Port tack: from 320 to (0 + angle) turning to starboard; the track bends right.
    ManoeuvreRequest& tack = m_model->requests[1];
    StartDrawList list;
    model.Solve(ManoeuvreRequest::kPortTack, ManoeuvreRequest::kTack, tack, list);
    ASSERT_GE(model.track.size(), 13u) << "the start and twelve turn steps";
    const float firstLeg = (model.track[1] - model.track[0]).Bearing();
    // The tack turns 40 + angle degrees, and the first leg follows the middle of the first
    // twelfth, hence /24. With angle 40 that is 80 / 24 ≈ 3.3, a bearing near 323.3.
    EXPECT_NEAR(firstLeg, 320.0f + (40.0f + angle) / 24.0f, 1.5f) << "half a step into the turn";
    // Port gybe turns 360 - (40 + angle) degrees to port: its first step heads left of 320.
    ManoeuvreRequest& gybe = m_model->requests[0];
    model.Solve(ManoeuvreRequest::kPortTack, ManoeuvreRequest::kGybe, gybe, list);
    ASSERT_GE(model.track.size(), 2u);
    const float gybeLeg = (model.track[1] - model.track[0]).Bearing();
    // With angle 40 the gybe turns 280 degrees to port, so the first leg is 280 / 24 ≈ 11.7 left
    // of 320, near 308.3.
    EXPECT_NEAR(gybeLeg, 320.0f - (360.0f - 40.0f - angle) / 24.0f, 1.5f);
}

TEST_F(ManoeuvreModelTest, OverTheLineAllFourAreZero) {
    // 0.05 north of the middle is over the line. The 99s show that the pass overwrites every
    // result with 0.
    PutBoat(NearLine(0.05, 0));
    for (int n : {3, 4, 5, 6}) SetVar(g_newVars[n], 99.0f);
    const auto t = Times();
    for (float v : t) EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(last.tracks.empty());
    StartDrawList list;
    EXPECT_EQ(m_model->manoeuvres->Solve(ManoeuvreRequest::kPortTack, ManoeuvreRequest::kTack,
                                         m_model->requests[1], list),
              ManoeuvreRequest::kOverTheLine);
}

TEST_F(ManoeuvreModelTest, NoRateOfTurnOrNoTargetSpeedIsNotReachable) {
    // Rate of turn is zero at every speed. A separate model loads it, because the fixture's model
    // has already read the earlier table.
    m_data.Write("RateofTurn.d", "speed rate\n0, 0\n10, 0\n");
    StartModel still;
    still.LoadSettings();
    still.Layout(Fonts(), 600, 400);
    ASSERT_NE(still.manoeuvres, nullptr);
    SetVar(5, 320.0f);
    PutBoat(NearLine(-0.2, 0));
    StartDrawList list;
    still.Draw(list);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(still.requests[static_cast<std::size_t>(i)].resultTime, 0.0f);
        EXPECT_EQ(still.manoeuvres->Solve(still.requests[static_cast<std::size_t>(i)].targetTack,
                                          still.requests[static_cast<std::size_t>(i)].turnWay,
                                          still.requests[static_cast<std::size_t>(i)], list),
                  ManoeuvreRequest::kNotReachable);
    }

    // With no target speed, requests 0, 1 and 3 report 0, and no variable may become NaN or
    // infinite.
    g_startPolar.Clear();  // no target speed
    Pass();
    for (int n : {3, 4, 6}) EXPECT_EQ(Var(g_newVars[n]), 0.0f) << n;
    for (int n = 0; n < g_variables.Count(); ++n) EXPECT_TRUE(std::isfinite(Var(n))) << n;
}

TEST_F(ManoeuvreModelTest, TracksCrossTheLineBetweenItsEnds) {
    SetVar(5, 320.0f);
    SetVar(6, 320.0f);
    PutBoat(NearLine(-0.1, 0));
    Times();
    ManoeuvreModel& model = *m_model->manoeuvres;
    StartDrawList list;
    ASSERT_EQ(model.Solve(ManoeuvreRequest::kStarboardTack, ManoeuvreRequest::kTack,
                          m_model->requests[3], list),
              ManoeuvreRequest::kDone);
    // Moving the boat to the track's last point lets DistanceToLine and ToScreen measure where the
    // track ends; one pixel of slack is allowed at each end.
    m_model->boatPoint = model.track.back();
    EXPECT_NEAR(m_model->DistanceToLine(), 0.0f, 0.002f) << "the track ends on the line";
    const OutlinePixel end = m_model->ToScreen(model.track.back());
    EXPECT_GE(end.x, m_model->portX - 1);
    EXPECT_LE(end.x, m_model->starboardX + 1);
}

}  // namespace
