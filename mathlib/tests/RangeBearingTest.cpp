// Range and bearing between positions. Built into both test programs: the program's build
// (switch to the great circle above 10 NM) and the chart libraries' build (above 100 NM).

#include <gtest/gtest.h>

#include <cmath>

#include "Position.h"
#include "TestSupport.h"

namespace {

constexpr double kSwitchNm = VELTRANE_RANGE_SWITCH_NM;

// Great-circle distance (haversine) and initial bearing by the textbook formulas, on the
// sphere of 3437.7468 NM radius, as an independent check.
struct Truth {
    double rangeNm, bearingDeg;
};
Truth GreatCircle(const position& from, const position& to) {
    const double k = M_PI / 180.0;
    const double phi1 = from.Lat() / 360000.0 * k, phi2 = to.Lat() / 360000.0 * k;
    const double dLambda = (to.Lon() - from.Lon()) / 360000.0 * k;
    const double h = std::pow(std::sin((phi2 - phi1) / 2), 2) +
                     std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
    const double d = 2 * std::asin(std::sqrt(h));
    double b = std::atan2(std::sin(dLambda) * std::cos(phi2),
                          std::cos(phi1) * std::sin(phi2) -
                              std::sin(phi1) * std::cos(phi2) * std::cos(dLambda)) /
               k;
    if (b < 0) b += 360.0;
    return {d * 3437.7468, b};
}

TEST(RangeBearing, SamePositionIsZero) {
    const position p(12345678, -7654321);
    const vec v = p - p;
    EXPECT_EQ(v.Range(), 0.0f);
    EXPECT_EQ(v.Bearing(), 0.0f);
}

// East along 60 N: plane sailing keeps the bearing at exactly 90; the great circle sets out
// north of east. Rows just inside and just outside this build's switch distance.
TEST(RangeBearing, SwitchDistance) {
    struct Case {
        double planeNm;
        bool great;
    };
    const Case kCases[] = {
        {kSwitchNm - 0.05, false},
        {kSwitchNm + 0.05, true},
        {kSwitchNm * 3, true},
        {kSwitchNm / 3, false},
    };
    const position from(60 * kDeg, 5 * kDeg);
    for (const auto& c : kCases) {
        // meanLat is exactly 60 degrees, so the plane east distance is dLon * cos 60 / 6000.
        const int32_t dLon = static_cast<int32_t>(std::lround(c.planeNm * 6000.0 / 0.5));
        const position to(60 * kDeg, 5 * kDeg + dLon);
        const vec v = to - from;
        if (c.great) {
            const Truth t = GreatCircle(from, to);
            EXPECT_NEAR(v.Range(), t.rangeNm, 1e-3 * t.rangeNm) << c.planeNm;
            EXPECT_NEAR(v.Bearing(), t.bearingDeg, 1e-3) << c.planeNm;
            EXPECT_LT(v.Bearing(), 89.9f) << c.planeNm;
        } else {
            EXPECT_NEAR(v.Range(), c.planeNm, 1e-3) << c.planeNm;
            EXPECT_NEAR(v.Bearing(), 90.0f, 1e-4) << c.planeNm;
        }
    }
}

TEST(RangeBearing, ExactlyTheSwitchDistanceNorthStaysPlane) {
    const position from(0, 0);
    const position to(static_cast<int32_t>(kSwitchNm * 6000), 0);
    const vec v = to - from;
    EXPECT_FLOAT_EQ(v.Range(), static_cast<float>(kSwitchNm));
    EXPECT_EQ(v.Bearing(), 0.0f);
}

TEST(RangeBearing, AcrossTheDateLine) {
    // 179 59 E minus 179 59 W on the equator: 2 NM west, not a whole turn.
    const vec shortHop = position(0, 180 * kDeg - 6000) - position(0, -180 * kDeg + 6000);
    EXPECT_NEAR(shortHop.Range(), 2.0f, 1e-4);
    EXPECT_NEAR(shortHop.Bearing(), 270.0f, 1e-3);

    struct Case {
        const char* name;
        position from, to;
    };
    const Case kCases[] = {
        {"equator eastward", position(0, 178 * kDeg), position(0, -178 * kDeg)},
        {"45 N westward", position(45 * kDeg, -177 * kDeg), position(44 * kDeg, 176 * kDeg)},
        {"40 S south-east", position(-40 * kDeg, 179 * kDeg), position(-42 * kDeg, -178 * kDeg)},
    };
    for (const auto& c : kCases) {
        const vec v = c.to - c.from;
        const Truth t = GreatCircle(c.from, c.to);
        ASSERT_GT(t.rangeNm, kSwitchNm) << c.name;
        EXPECT_NEAR(v.Range(), t.rangeNm, 1e-3 * t.rangeNm) << c.name;
        EXPECT_NEAR(v.Bearing(), t.bearingDeg, 0.01) << c.name;
    }
}

TEST(RangeBearing, LongLegsMatchTheGreatCircle) {
    struct Case {
        const char* name;
        position from, to;
    };
    const Case kCases[] = {
        {"Channel to Azores", position(50 * kDeg, -5 * kDeg), position(38 * kDeg, -28 * kDeg)},
        {"Transpacific", position(37 * kDeg, -122 * kDeg), position(35 * kDeg, 139 * kDeg)},
        {"Southern Ocean", position(-45 * kDeg, 20 * kDeg), position(-50 * kDeg, 110 * kDeg)},
        {"Due south", position(10 * kDeg, 3 * kDeg), position(-10 * kDeg, 3 * kDeg)},
    };
    for (const auto& c : kCases) {
        const vec v = c.to - c.from;
        const Truth t = GreatCircle(c.from, c.to);
        EXPECT_NEAR(v.Range(), t.rangeNm, 1e-4 * t.rangeNm) << c.name;
        EXPECT_NEAR(v.Bearing(), t.bearingDeg, 0.01) << c.name;
    }
}

TEST(RangeBearing, FromThePoleHasABearing) {
    const vec fromNorthPole = position(50 * kDeg, 0) - position(90 * kDeg, 0);
    EXPECT_NEAR(fromNorthPole.Range(), 40 * 60, 1.0);
    EXPECT_EQ(fromNorthPole.Bearing(), 180.0f);
    const vec fromSouthPole = position(-50 * kDeg, 0) - position(-90 * kDeg, 0);
    EXPECT_EQ(fromSouthPole.Bearing(), 0.0f);
}

// A short move and a short difference are both plane; a long one both great circle. (Across the
// two methods a move and the difference back differ by the plane approximation.)
TEST(RangeBearing, MoveThenDifferenceComesBack) {
    struct Case {
        float range;
        float bearingTolerance;
        float rangeTolerance;
    };
    const Case kCases[] = {
        {0.5f, 0.5f, 0.002f}, {9.9f, 0.1f, 0.01f}, {600.0f, 0.01f, 0.06f}, {3000.0f, 0.01f, 0.3f}};
    const position start(50 * kDeg, -3 * kDeg);
    for (const auto& c : kCases)
        for (float bearing : {1.0f, 45.0f, 135.0f, 270.0f}) {
            const vec back = (start + vec(c.range, bearing)) - start;
            EXPECT_NEAR(back.Range(), c.range, c.rangeTolerance) << c.range << "@" << bearing;
            EXPECT_NEAR(back.Bearing(), bearing, c.bearingTolerance) << c.range << "@" << bearing;
        }
}

}  // namespace
