/*
 * Checks the simulator's formulas against worked values, then the stepping that an
 * InstrumentSystem of type kSimulation runs through Poll. ResetSimulatorState puts the random
 * generator back to its seed, so a test can draw the samples the system will draw and predict each
 * stepped variable. Stepping happens at most once per second of the fixture's clock. The heading
 * prompt is a static hook, so tests put it back to nullptr.
 */
#include "InstrumentSimulator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CommsFixture.h"
#include "InstrumentSystem.h"

TEST(SimulatorFormulaTest, GeneratorAndFormulasFollowTheWorkedNumbers) {
    ResetSimulatorState();
    EXPECT_NEAR(SimUniform(), 0.345938f, 1e-6);
    float speed = 0, angle = 0;
    SimApparentWind(6, 12, 40, speed, angle);
    // 17.04 = sqrt(6² + 12² + 2·6·12·cos 40°) and 26.9° = atan2(12·sin 40°, 6 + 12·cos 40°); a
    // negative angle mirrors the result.
    EXPECT_NEAR(speed, 17.04, 0.01);
    EXPECT_NEAR(angle, 26.9, 0.05);
    SimApparentWind(6, 12, -40, speed, angle);
    EXPECT_NEAR(angle, -26.9, 0.05);
    SimApparentWind(0, 0, 10, speed, angle);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_NEAR(SimHeel(40, 12), 18.815, 1e-3);
    EXPECT_NEAR(SimHeel(-40, 12), -18.815, 1e-3);
    // The first two expected values equal 3.5 · first ÷ second; for −20 at 0.5 that ratio gives
    // −140, yet −10 is expected.
    EXPECT_NEAR(SimLeeway(1.0f, 0.5f), 7.0, 1e-6);
    EXPECT_NEAR(SimLeeway(2.0f, 2.0f), 3.5, 1e-6);
    EXPECT_EQ(SimLeeway(-20.0f, 0.5f), -10.0f);
    // Reset again so later tests start from the seed.
    ResetSimulatorState();
}

class InstrumentSimulatorTest : public CommsFixture {};

TEST_F(InstrumentSimulatorTest, StepsOnceASecondFromTheSeeds) {
    // What the generator gives for the first two sets of six samples.
    ResetSimulatorState();
    float windStep = 0, speedStep = 0;
    // Six samples summed for the wind step and six for the speed step; the reset below makes the
    // system draw the same twelve.
    for (int i = 0; i < 6; ++i) windStep += SimUniform();
    for (int i = 0; i < 6; ++i) speedStep += SimUniform();
    ResetSimulatorState();

    InstrumentSystem system(kSimulation);
    EXPECT_EQ(system.InstrumentPort(), nullptr);
    EXPECT_EQ(system.SendCommand("$X\r"), 0);
    // 370 wraps to 10.
    system.Simulator()->SetHeading(370);
    EXPECT_EQ(system.Simulator()->Heading(), 10.0f);
    system.Poll();

    const float c = 0.2f * speedStep;
    // The speed step is added to 15 unless the sum leaves 8..25; then it is subtracted instead.
    const float tws = (15 + c > 25 || 15 + c < 8) ? 15 - c : 15 + c;
    EXPECT_NEAR(Var(14), std::fmod(200 + 0.9f * windStep + 360, 360), 1e-4);
    EXPECT_NEAR(Var(12), tws, 1e-5);
    EXPECT_EQ(Var(6), 10.0f);
    EXPECT_NEAR(Var(5), 7.0, 1e-5) << "heading less the starting leeway of 3";
    EXPECT_EQ(Var(1), 0.5f) << "no corrected true wind yet: 0.5 knots";
    const float twa = Var(13);
    // std::remainder brings the difference into −180..180.
    EXPECT_NEAR(twa, std::remainder(Var(14) - 7.0f, 360.0f), 1e-3);
    EXPECT_NEAR(Var(0), SimHeel(twa, tws), 1e-4);
    EXPECT_NEAR(Var(4), SimLeeway(Var(0), 0.5f), 1e-4);
    // 57.29578 is degrees per radian.
    EXPECT_NEAR(Var(16), 0.5 * std::cos(twa / 57.29578), 1e-4);
    EXPECT_EQ(Var(31), 937.0f);

    // More polls in the same second change nothing; the next second steps again.
    const float twd = Var(14);
    const float leeway = Var(4);
    // Half a second is still the same second, so the two polls below must not step.
    AdvanceSeconds(0.5);
    system.Poll();
    system.Poll();
    EXPECT_EQ(Var(14), twd);
    AdvanceSeconds(0.5);
    system.Poll();
    EXPECT_NE(Var(14), twd);
    // The second step's course subtracts the leeway computed by the first step.
    EXPECT_NEAR(Var(5), NormaliseBearing(10 - leeway), 1e-4) << "course uses the last leeway";
}

TEST_F(InstrumentSimulatorTest, HeadingDialogSetsTheHeading) {
    InstrumentSystem system(kSimulation);
    int shown = -1;
    // The prompt receives the heading truncated, 123.7 shown as 123, and its answer 45 becomes the
    // heading; an empty optional leaves it.
    InstrumentSimulator::SetHeadingPrompt([&](int h) { shown = h; return std::optional<int>(45); });
    system.Simulator()->SetHeading(123.7f);
    system.ShowControl();
    EXPECT_EQ(shown, 123);
    EXPECT_EQ(system.Simulator()->Heading(), 45.0f);
    InstrumentSimulator::SetHeadingPrompt([](int) { return std::optional<int>(); });
    system.ShowControl();
    EXPECT_EQ(system.Simulator()->Heading(), 45.0f) << "cancel leaves it";
    InstrumentSimulator::SetHeadingPrompt(nullptr);
}
