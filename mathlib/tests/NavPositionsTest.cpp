/*
 * Tests the bow position taken from a GPS position, and the global position records.
 * BowPositionFrom moves a position forward by g_boatLength along the true heading, which is
 * variable 6 (magnetic) plus g_magVariation, and adds the fixed latitude and longitude offsets.
 * BowPositionFromNmea parses an NMEA position into a record. The fixture loads a small variables
 * file so that variable 6 exists. Because the nav positions, variables and variation are all
 * globals, it clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FloatValue.h"
#include "NavPositions.h"
#include "TestSupport.h"
#include "VariableTable.h"

namespace {

class BowPosition : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNavPositions();
        ResetVariableGlobals();
        g_magVariation = 0.0f;
        const auto path = m_data.Write("j_vars06.d",
                                       "[variables]\n"
                                       "0 Heel HEL 1 1 1\n"
                                       "1 BoatSpeed BSP 2 1 0\n"
                                       "2 AWA AWA 0 1 1\n"
                                       "3 AWS AWS 1 1 0\n"
                                       "4 Leeway LWY 1 1 1\n"
                                       "5 Course CTW 0 1 2\n"
                                       "6 Heading HDG 0 1 2\n");
        g_variables.Load(path);
        // If loading failed, SetHeading would dereference null, so the fixture stops here.
        ASSERT_NE(g_variables.GetVariable(6), nullptr);
    }
    void TearDown() override {
        ResetNavPositions();
        ResetVariableGlobals();
        g_magVariation = 0.0f;
    }
    void SetHeading(float deg) { g_variables.GetVariable(6)->SetValue(deg); }

    RecordingUi m_ui;
    TempDataFolder m_data;
};

TEST_F(BowPosition, MovesTheFixForwardAlongTheTrueHeading) {
    struct Case {
        const char* name;
        float lengthFt, headingMag, variation;
        int32_t offsetLat, offsetLon;
        int32_t wantLat, wantLon;
    };
    // 6076 ft is one nautical mile: 6000 units of latitude (or of longitude on the equator).
    const Case kCases[] = {
        {"north", 6076.0f, 0.0f, 0.0f, 0, 0, 6000, 0},
        {"east by magnetic 95 with 5 west", 6076.0f, 95.0f, -5.0f, 0, 0, 0, 6000},
        {"offsets only", 0.0f, 45.0f, 0.0f, 120, -60, 120, -60},
        {"offsets and length", 607.6f, 180.0f, 0.0f, 1000, 7, 400, 7},
    };
    for (const auto& c : kCases) {
        g_boatLength = c.lengthFt;
        // Magnetic 95 with variation -5 is true 90, so the whole mile goes east: 6000 units of
        // longitude on the equator. In the last case, 0.1 NM south is 600 units, and 1000 - 600 =
        // 400.
        g_magVariation = c.variation;
        g_positionOffsetLat = c.offsetLat;
        g_positionOffsetLon = c.offsetLon;
        SetHeading(c.headingMag);
        position bow;
        BowPositionFrom(bow, position(0, 0));
        EXPECT_NEAR(bow.Lat(), c.wantLat, 1) << c.name;
        EXPECT_NEAR(bow.Lon(), c.wantLon, 1) << c.name;
    }
}

TEST_F(BowPosition, FromNmeaSetsTheRecordAndKeepsItsRemainders) {
    g_boatLength = 0.0f;
    g_gpsPosition += vec(0.001f, 0.0f);  // leaves a remainder behind
    const float remainder = g_gpsPosition.LatRemainder();
    ASSERT_NE(remainder, 0.0f);
    // 49° 16.45' is 17640000 + 98700 = 17738700 units, and 123° 11.12' W is -(44280000 + 66720).
    // The fine remainder must survive the parse.
    EXPECT_EQ(BowPositionFromNmea(g_gpsPosition, "L,4916.45,N,12311.12,W"), 1);
    EXPECT_EQ(g_gpsPosition.Lat(), 17738700);
    EXPECT_EQ(g_gpsPosition.Lon(), -44346720);
    EXPECT_EQ(g_gpsPosition.LatRemainder(), remainder);

    // A field that does not read makes the call return 0 and leaves the record as it was.
    EXPECT_EQ(BowPositionFromNmea(g_gpsPosition, "L,49x6.45,N"), 0);
    EXPECT_EQ(g_gpsPosition.Lat(), 17738700);
}

// Without a heading the no-value marker used to be taken as a bearing (-999 degrees).
TEST_F(BowPosition, NoHeadingMeansNoForwardMove) {
    g_boatLength = 6076.0f;
    SetHeading(kNoValue);
    position bow;
    // A heading of kNoValue means the bow is the input position itself, even with a mile of boat
    // length set.
    BowPositionFrom(bow, position(10 * kDeg, 10 * kDeg));
    EXPECT_EQ(bow, position(10 * kDeg, 10 * kDeg));

    ResetVariableGlobals();  // no variable 6 at all
    BowPositionFrom(bow, position(11 * kDeg, 10 * kDeg));
    EXPECT_EQ(bow, position(11 * kDeg, 10 * kDeg));
}

TEST_F(BowPosition, LongitudeOffsetFoldsAcrossTheDateLine) {
    g_positionOffsetLon = 6000;
    position bow;
    // 180° less 1000 units, plus 6000 units of offset, is 5000 units past the date line, so it
    // folds to -180° + 5000.
    BowPositionFrom(bow, position(0, 180 * kDeg - 1000));
    EXPECT_EQ(bow.Lon(), -180 * kDeg + 5000);
}

TEST(NavPositions, RecordsAndPositionInUse) {
    ResetNavPositions();
    // Slots 3 and 4 of g_navPositions are the GPS and estimated records themselves, and the
    // position in use starts at GPS.
    EXPECT_EQ(&g_navPositions[3], &g_gpsPosition);
    EXPECT_EQ(&g_navPositions[4], &g_estimatedPosition);
    EXPECT_EQ(g_currentPosition.load(), &g_gpsPosition);
    g_estimatedPosition = position(5, 6);
    g_currentPosition = &g_estimatedPosition;
    EXPECT_EQ(g_currentPosition.load()->Lat(), 5);
    // ResetNavPositions zeroes the records and points the position in use back at the GPS record.
    ResetNavPositions();
    EXPECT_EQ(g_estimatedPosition.Lat(), 0);
    EXPECT_EQ(g_currentPosition.load(), &g_gpsPosition);
}

}  // namespace
