/*
 * Checks angle folding and the FloatValue kinds (plain values, bearings, relative angles, magnetic
 * bearings). Bearings fold into [0, 360) and relative angles into [-180, 180), and infinite or NaN
 * input gives NaN. MoveToward and MoveAway work as running-mean add and remove steps: angle kinds
 * take the shorter arc, while plain values move in a straight line. The no-value marker passes
 * through Set and the constructors unchanged. The magnetic fixture changes the global variation
 * and sets it back to zero afterwards, so later tests see none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FloatValue.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Normalise, Cases) {
    struct Case {
        float in;
        float bearing;
        float rel;
    };
    // Each row gives one input with its expected bearing and relative angle. Both 180 and -180
    // give bearing 180 but relative -180, so the relative range is open at +180. As a trace, -725
    // + 720 = -5, which gives bearing 355 and relative -5.
    const Case kCases[] = {
        {0.0f, 0.0f, 0.0f},         {-0.0f, 0.0f, 0.0f},      {180.0f, 180.0f, -180.0f},
        {-180.0f, 180.0f, -180.0f}, {360.0f, 0.0f, 0.0f},     {-0.5f, 359.5f, -0.5f},
        {725.0f, 5.0f, 5.0f},       {-725.0f, 355.0f, -5.0f}, {179.5f, 179.5f, 179.5f},
        {359.5f, 359.5f, -0.5f},
    };
    for (const auto& c : kCases) {
        EXPECT_FLOAT_EQ(NormaliseBearing(c.in), c.bearing) << c.in;
        EXPECT_FLOAT_EQ(NormaliseRelAngle(c.in), c.rel) << c.in;
        // An input of -0 must come back as +0. EXPECT_FLOAT_EQ alone would not tell a set sign bit
        // apart.
        EXPECT_FALSE(std::signbit(NormaliseBearing(c.in))) << c.in;
    }
}

// Huge or infinite input used to spin for ever: adding 360 to 1e30 changes nothing.
TEST(Normalise, EndsForNonFiniteAndHugeInput) {
    EXPECT_TRUE(std::isnan(NormaliseBearing(kInf)));
    EXPECT_TRUE(std::isnan(NormaliseRelAngle(-kInf)));
    EXPECT_TRUE(std::isnan(NormaliseBearing(std::nanf(""))));
    for (float huge : {1e30f, -1e30f, 3.0e38f, 1e9f + 45.0f}) {
        const float b = NormaliseBearing(huge);
        const float r = NormaliseRelAngle(huge);
        EXPECT_TRUE(b >= 0.0f && b < 360.0f) << huge << " -> " << b;
        EXPECT_TRUE(r >= -180.0f && r < 180.0f) << huge << " -> " << r;
    }
    // 3600090 is exact in float and is 10000 turns plus 90, so the fold must be exact and not just
    // land in range.
    EXPECT_FLOAT_EQ(NormaliseBearing(3600000.0f + 90.0f), 90.0f);
}

TEST(AngleValues, MoveTowardAndAwayTakeTheShorterArc) {
    // Moving half way from 350 toward 10 covers 10 of the 20 degrees across north and reaches 0,
    // not 180 by the long way round.
    Bearing b(350.0f);
    EXPECT_FLOAT_EQ(b.MoveToward(10.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(b.Value(), 0.0f);

    // MoveAway goes the other way by the factor times the arc: 350 - 0.5 × 20 = 340.
    Bearing away(350.0f);
    EXPECT_FLOAT_EQ(away.MoveAway(10.0f, 0.5f), 340.0f);

    // The 20-degree arc from 170 to -170 crosses 180, so the half-way point is 180, which folds to
    // -180.
    RelAngle r(170.0f);
    EXPECT_FLOAT_EQ(r.MoveToward(-170.0f, 0.5f), -180.0f);

    // A plain value takes no arc: (350 + 10) / 2 = 180.
    FloatValue plain(350.0f);
    EXPECT_FLOAT_EQ(plain.MoveToward(10.0f, 0.5f), 180.0f);
}

TEST(AngleValues, RunningMeanAddAndRemoveSample) {
    // Mean of 350 and 20 is 5; adding 50 as the third sample gives 20; removing it gives 5.
    Bearing mean(350.0f);
    mean.MoveToward(20.0f, 1.0f / 2.0f);
    EXPECT_NEAR(mean.Value(), 5.0f, 1e-4);
    mean.MoveToward(50.0f, 1.0f / 3.0f);
    EXPECT_NEAR(mean.Value(), 20.0f, 1e-4);
    mean.MoveAway(50.0f, 1.0f / 2.0f);
    EXPECT_NEAR(mean.Value(), 5.0f, 1e-4);

    // The same steps on a plain value. Starting from 2, adding 4 gives 3. Adding 9 as a third
    // sample gives 3 + (9 - 3) / 3 = 5. Removing 9 with factor 1/2 gives 5 - (9 - 5) / 2 = 3.
    FloatValue plain(2.0f);
    plain.MoveToward(4.0f, 0.5f);
    plain.MoveToward(9.0f, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(plain.Value(), 5.0f);
    plain.MoveAway(9.0f, 0.5f);
    EXPECT_FLOAT_EQ(plain.Value(), 3.0f);
}

TEST(AngleValues, DifferenceSetAndClone) {
    // Difference is this value minus the argument. For a bearing it is folded, so 10 - 350 becomes
    // 20. For a plain value it stays -340.
    EXPECT_FLOAT_EQ(Bearing(10.0f).Difference(350.0f), 20.0f);
    EXPECT_FLOAT_EQ(FloatValue(10.0f).Difference(350.0f), -340.0f);
    EXPECT_FLOAT_EQ(RelAngle(170.0f).Difference(-170.0f), -20.0f);

    Bearing b;
    // Set folds into the kind's range and returns the address of the stored atomic.
    std::atomic<float>* address = b.Set(-90.0f);
    EXPECT_EQ(address, b.ValueAddress());
    EXPECT_FLOAT_EQ(b.Value(), 270.0f);
    RelAngle r;
    r.Set(270.0f);
    EXPECT_FLOAT_EQ(r.Value(), -90.0f);

    EXPECT_FLOAT_EQ(MagBearing(-10.0f).Value(), 350.0f);
    const MagBearing m(20.0f);
    // A clone keeps the angle kind, so its Set still folds: -20 becomes 340, and 190 on a relative
    // clone becomes -170.
    auto clone = m.Clone();
    EXPECT_FLOAT_EQ(clone->Value(), 20.0f);
    clone->Set(-20.0f);  // still an angle kind
    EXPECT_FLOAT_EQ(clone->Value(), 340.0f);
    auto relClone = RelAngle(-30.0f).Clone();
    relClone->Set(190.0f);
    EXPECT_FLOAT_EQ(relClone->Value(), -170.0f);

    // Each helper takes the first minus the second and folds the result: -170 - 170 = -340 becomes
    // 20, and 5 - 355 = -350 becomes 10. AngleDiff folds plain values in the same way.
    EXPECT_FLOAT_EQ(RelAngleDiff(-170.0f, RelAngle(170.0f)), 20.0f);
    EXPECT_FLOAT_EQ(BearingDiff(5.0f, Bearing(355.0f)), 10.0f);
    EXPECT_FLOAT_EQ(FloatValue(5.0f).AngleDiff(FloatValue(355.0f)), 10.0f);
}

// A missing angle used to be folded into the range (-999 became 81 or 81 - 180 = -99) and
// then shown as a real angle.
TEST(AngleValues, NoValueMarkerStaysMissing) {
    Bearing b(10.0f);
    b.Set(FloatValue::kNoValue);
    EXPECT_EQ(b.Value(), FloatValue::kNoValue);
    RelAngle r;
    r.Set(FloatValue::kNoValue);
    EXPECT_EQ(r.Value(), FloatValue::kNoValue);
    EXPECT_EQ(MagBearing(FloatValue::kNoValue).Value(), FloatValue::kNoValue);
    EXPECT_EQ(RelAngle(FloatValue::kNoValue).Value(), FloatValue::kNoValue);
    // -999.5 is folded like any other angle: -999.5 + 1080 = 80.5.
    b.Set(-999.5f);  // only the marker itself is kept
    EXPECT_FLOAT_EQ(b.Value(), 80.5f);
}

class MagneticVariation : public ::testing::Test {
protected:
    void TearDown() override { g_magVariation = 0.0f; }
};

TEST_F(MagneticVariation, TrueAndMagneticConversions) {
    g_magVariation = -5.0f;  // 5 degrees west
    // With variation -5, true equals magnetic plus variation: 2 - 5 = -3, which folds to 357.
    // TrueToMagnetic subtracts the variation back.
    EXPECT_FLOAT_EQ(MagneticToTrue(2.0f), 357.0f);
    EXPECT_FLOAT_EQ(TrueToMagnetic(357.0f), 2.0f);

    Bearing b;
    // MagneticOf and TrueOf set the receiver from another bearing, converting through the same
    // global variation.
    b.MagneticOf(TrueBearing(357.0f));
    EXPECT_FLOAT_EQ(b.Value(), 2.0f);
    b.TrueOf(MagBearing(2.0f));
    EXPECT_FLOAT_EQ(b.Value(), 357.0f);
}

}  // namespace
