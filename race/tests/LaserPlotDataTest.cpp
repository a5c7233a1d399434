/*
 * Checks the data behind the laser plot. LaserPlotData keeps up to 100 shots in a ring of slots,
 * and OnShot stamps each one with the time, the averaged wind direction, the leg, an upwind flag
 * and its lead. ResetPlot sets the mark from which the plot is shown, and UpdateWindAverage
 * averages wind direction over timed blocks. FormatLaserDistance gives five characters in metres
 * or boat lengths. LaserPlotLayout fits the shots into a pixel area with the reference shot's wind
 * pointing up.
 */
#include "LaserPlotData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "Clock.h"
#include "LaserPlotLayout.h"
#include "NavPositions.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "Waypoint.h"

namespace {

using namespace std::chrono_literals;

LaserShot Shot(float feet, float bearing) {
    LaserShot s;
    s.distance = feet;
    s.bearing = bearing;
    return s;
}

class LaserPlotDataTest : public ::testing::Test {
protected:
    // Variables are loaded from the sample file, then single values are set by number; variable 7
    // is what AveragedTwd follows.
    void SetUp() override {
        ResetVariableGlobals();
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        SetClock(&clock);
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetVariableGlobals();
    }
    ManualClock clock;
    LaserPlotData data;
};

TEST_F(LaserPlotDataTest, TheHundredAndFirstShotGoesToSlotZero) {
    // The first 100 shots fill slots 0 to 99 with distances 1 to 100.
    for (int i = 1; i <= 100; ++i) data.OnShot(Shot(static_cast<float>(i), 0));
    EXPECT_EQ(data.Count(), 100);
    EXPECT_EQ(data.NewestToResetMark().size(), 100u) << "from slot 99 back to the mark at 0";
    // The 101st shot overwrites slot 0, so distance 1 is lost; slot 0 is also where the reset mark
    // sits, so the newest row is flagged atResetMark.
    data.OnShot(Shot(101, 0));
    EXPECT_EQ(data.Count(), 100);
    const auto rows = data.LastOldestFirst(100);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_FLOAT_EQ(rows.front().entry.distance, 2.0f) << "the first shot is gone";
    EXPECT_FLOAT_EQ(rows.back().entry.distance, 101.0f);
    EXPECT_TRUE(rows.back().atResetMark) << "slot 0 holds the mark";
    const auto last3 = data.LastOldestFirst(3);
    ASSERT_EQ(last3.size(), 3u);
    EXPECT_FLOAT_EQ(last3[0].entry.distance, 99.0f);
    EXPECT_FLOAT_EQ(last3[2].entry.distance, 101.0f);
    // Asking for more rows than are held gives every held row, 100.
    EXPECT_EQ(data.LastOldestFirst(500).size(), 100u);
}

TEST_F(LaserPlotDataTest, LeadIsHowFarTheTargetLiesToWindward) {
    SetVariableValue(7, 30.0f);
    SetVariableValue(8, -40.0f);
    data.UpdateWindAverage();  // no averaging time: the present direction
    EXPECT_FLOAT_EQ(data.AveragedTwd(), 30.0f);
    g_navWaypoint.SetRouteIndex(3);
    data.OnShot(Shot(100, 30));
    data.OnShot(Shot(100, 120));
    SetVariableValue(8, 150.0f);
    data.OnShot(Shot(100, 210));
    const auto rows = data.LastOldestFirst(3);
    ASSERT_EQ(rows.size(), 3u);
    // Lead is distance × cos(bearing - wind): 100 × cos 0 = 100, 100 × cos 90 = 0 and 100 × cos
    // 180 = -100.
    EXPECT_NEAR(rows[0].entry.lead, 100.0f, 1e-3);
    EXPECT_NEAR(rows[1].entry.lead, 0.0f, 1e-3);
    EXPECT_NEAR(rows[2].entry.lead, -100.0f, 1e-3);
    EXPECT_EQ(rows[0].entry.leg, 3);
    // The upwind flag is 1 while variable 8 is -40 and 0 once it is 150.
    EXPECT_EQ(rows[0].entry.upwind, 1);
    EXPECT_EQ(rows[2].entry.upwind, 0);
    EXPECT_EQ(rows[0].entry.time, static_cast<int32_t>(WallSeconds()));
    ResetNavWaypoint();
}

TEST_F(LaserPlotDataTest, TheWindIsAveragedOverBlocksAcrossNorth) {
    data.Start();
    for (float v : {10.0f, 200.0f}) {
        SetVariableValue(7, v);
        data.UpdateWindAverage();
        EXPECT_FLOAT_EQ(data.AveragedTwd(), v) << "no averaging: the present direction";
    }
    // The averaging time is clamped to the range 0 to 30 minutes.
    data.SetAverageMinutes(31);
    EXPECT_EQ(data.AverageMinutes(), 30);
    data.SetAverageMinutes(-5);
    EXPECT_EQ(data.AverageMinutes(), 0);

    data.SetAverageMinutes(1);
    SetVariableValue(7, 350.0f);
    // With no block closed yet, the first update closes one at once with the present direction.
    data.UpdateWindAverage();  // the first step closes a block at once
    EXPECT_FLOAT_EQ(data.AveragedTwd(), 350.0f);
    SetVariableValue(7, 10.0f);
    for (int s = 1; s <= 12; ++s) {
        clock.Advance(1s);
        data.UpdateWindAverage();
        EXPECT_FLOAT_EQ(data.AveragedTwd(), 350.0f) << "the block is still open at " << s;
    }
    clock.Advance(1s);
    data.UpdateWindAverage();  // 13 s since the last block closed
    // The directions are averaged as angles, so 350 and 10 give 0 rather than 180; normalising
    // lets either 0 or 360 pass.
    EXPECT_NEAR(NormaliseRelAngle(data.AveragedTwd()), 0.0f, 1e-3) << "350 and 10 average to 0";
    SetVariableValue(7, FloatValue::kNoValue);
    clock.Advance(13s);
    data.UpdateWindAverage();
    // A missing wind value leaves the average as it was.
    EXPECT_NEAR(NormaliseRelAngle(data.AveragedTwd()), 0.0f, 1e-3) << "no value is not averaged";
}

TEST_F(LaserPlotDataTest, ResetPlotStartsFromTheNewestShot) {
    // Resetting with no shots leaves nothing to show.
    data.ResetPlot();
    EXPECT_TRUE(data.NewestToResetMark().empty()) << "nothing to reset to";
    SetVariableValue(7, 10.0f);
    data.UpdateWindAverage();
    data.OnShot(Shot(50, 0));
    SetVariableValue(7, 20.0f);
    data.UpdateWindAverage();
    data.OnShot(Shot(60, 0));
    EXPECT_EQ(data.NewestToResetMark().size(), 2u);
    data.ResetPlot();
    const auto shown = data.NewestToResetMark();
    ASSERT_EQ(shown.size(), 1u);
    // After the reset only the newest shot is shown, with the wind of 20 that was stamped on it
    // when it arrived.
    EXPECT_FLOAT_EQ(shown[0].twd, 20.0f);
    data.OnShot(Shot(70, 0));
    EXPECT_EQ(data.NewestToResetMark().size(), 2u);
    // The next shot makes two shown rows, and the older one holds the mark.
    EXPECT_TRUE(data.LastOldestFirst(2)[0].atResetMark);
}

TEST(LaserDistance, MetresOrBoatLengthsInFiveCharacters) {
    struct Case {
        float feet;
        bool metres;
        float boatLength;
        const char* text;
    };
    // 328.084 ft is 100 m and 100 ft is 2.5 lengths of a 40 ft boat. Metres are clamped to -9999
    // to 99999 and boat lengths to -99.9 to 999.9. A boat length of zero or below, or a distance
    // that is not finite, gives blanks, and small negatives show no minus sign.
    const Case cases[] = {
        {328.084f, true, 40, "  100"},      {-1e7f, true, 40, "-9999"},
        {1e9f, true, 40, "99999"},          {100, false, 40, "  2.5"},
        {50000, false, 40, "999.9"},        {-50000, false, 40, "-99.9"},
        {100, false, 0, "     "},           {100, false, -3, "     "},
        {std::nanf(""), true, 40, "     "}, {INFINITY, false, 40, "     "},
        {-1e-6f, true, 40, "    0"},        {-1.9f, false, 40, "  0.0"},  // no "-0"
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLaserDistance(c.feet, c.metres, c.boatLength), c.text) << c.feet;
}

TEST(LaserDistance, FollowsTheWindowsUnits) {
    LaserPlotData data;
    data.Start();
    g_boatLength = 40.0f;
    // Metres is the starting unit: 100 ft = 30.48 m shows as 30. The global boat length is put
    // back to 0 at the end because later tests share it.
    EXPECT_EQ(FormatLaserDistance(100), "   30");
    data.ToggleUnits();
    EXPECT_FALSE(data.Metres());
    EXPECT_EQ(FormatLaserDistance(100), "  2.5");
    data.ToggleUnits();
    EXPECT_EQ(FormatLaserDistance(100), "   30");
    g_boatLength = 0.0f;
}

LaserPlotEntry Entry(float feet, float bearing, float twd) {
    LaserPlotEntry e;
    e.distance = feet;
    e.bearing = bearing;
    e.twd = twd;
    return e;
}

TEST(LaserPlotLayout, FitsTheTargetsWithTheReferenceWindUp) {
    // An empty list, or an area with no room, gives no shots.
    EXPECT_TRUE(LaserPlotLayout({}, 200, 200).empty());
    EXPECT_TRUE(LaserPlotLayout({Entry(100, 0, 0)}, 0, 0).empty()) << "no room";

    // One target 100 ft straight up the reference wind: the box has no width.
    auto shots = LaserPlotLayout({Entry(100, 40, 40)}, 200, 200);
    ASSERT_EQ(shots.size(), 1u);
    const LaserPlotLine& to = shots[0].toTarget;
    EXPECT_DOUBLE_EQ(to.x1, 100);
    EXPECT_DOUBLE_EQ(to.y1, 180);
    EXPECT_NEAR(to.x2, 100, 1e-9);
    EXPECT_NEAR(to.y2, 20, 1e-9);
    EXPECT_TRUE(shots[0].newest);
    const LaserPlotLine& across = shots[0].acrossWind;
    EXPECT_NEAR(across.y1, 20, 1e-9) << "square to its own wind: level";
    EXPECT_NEAR(across.y2, 20, 1e-9);
    EXPECT_NEAR(across.x1, 100 - 400, 1e-9);
    EXPECT_NEAR(across.x2, 100 + 400, 1e-9);

    // The newest first; the reference is the oldest shown (at the reset mark). A target abeam
    // to starboard makes the box wide: width fits, the height is centred.
    shots = LaserPlotLayout({Entry(100, 130, 130), Entry(10, 40, 40)}, 200, 100);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(shots[0].newest);
    EXPECT_FALSE(shots[1].newest);
    EXPECT_NEAR(shots[0].toTarget.x2, 180, 1e-3) << "east of the boat at the right edge";
    EXPECT_NEAR(shots[1].toTarget.x2, 20, 1e-3) << "up the wind at the left edge";
    EXPECT_NEAR(shots[0].toTarget.y2, shots[0].toTarget.y1, 1e-3);
    EXPECT_NEAR(shots[0].acrossWind.x1, shots[0].acrossWind.x2, 1e-3)
        << "square to a wind turned 90 degrees: upright";

    // Every target at the boat: no extent, yet finite and centred.
    shots = LaserPlotLayout({Entry(0, 10, 10), Entry(0, 50, 10)}, 300, 100);
    ASSERT_EQ(shots.size(), 2u);
    for (const auto& s : shots)
        for (double v : {s.toTarget.x1, s.toTarget.y1, s.acrossWind.x1, s.acrossWind.y2})
            EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(shots[0].toTarget.x1, 150);
    EXPECT_DOUBLE_EQ(shots[0].toTarget.y1, 50);
}

}  // namespace
