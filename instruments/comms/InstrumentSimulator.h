#pragma once
// Instrument system 0, the simulator: once a wall-clock second it writes a plausible set of
// sailing values into the variable table. The true wind wanders by a random walk, the boat sails
// at the heading the user sets, boat speed comes from the performance polar at the previous
// second's corrected true wind, and heel, leeway, VMG and the apparent wind follow.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "FloatValue.h"

/// One sample of the Wichmann-Hill generator on the process-wide seeds, in [-0.5, 0.5).
float SimUniform();
/// Puts the generator seeds back to 19326, 23542, 27123 and forgets the last step second.
void ResetSimulatorState();

/// Heel (degrees) from the true wind angle t (degrees) and speed w (knots): at most 30, with the
/// sign of t.
float SimHeel(float trueAngleDeg, float trueSpeedKn);
/// Leeway (degrees) from heel h and boat speed v: 7h / v^2 (7h below 1 knot), within +-10.
float SimLeeway(float heelDeg, float boatSpeedKn);
/// Apparent wind from boat speed v, true wind speed w and angle t.
void SimApparentWind(float v, float w, float trueAngleDeg, float& apparentSpeed,
                     float& apparentAngleDeg);
/// Boat speed from the performance polar at the corrected true wind (variables 8 and 9); 0.5
/// when those are not above 1.
float SimBoatSpeed();

class InstrumentSimulator {
public:
    InstrumentSimulator();
    /// The once-a-second step; nothing when the wall-clock second is not later than the last.
    void Step();
    /// Asks for a new heading (the Change Simulated Heading dialog through the heading prompt);
    /// OK sets it, normalised to [0, 360).
    void ChangeHeading();
    void SetHeading(float deg) { m_heading.store(NormaliseBearing(deg), std::memory_order_relaxed); }
    float Heading() const { return m_heading.load(std::memory_order_relaxed); }

    /// The dialog: given the heading in whole degrees, the heading entered, or nullopt when
    /// cancelled. The desktop program installs it.
    using HeadingPrompt = std::function<std::optional<int>(int)>;
    static void SetHeadingPrompt(HeadingPrompt prompt);

private:
    Bearing m_trueWindDirection{200};
    Bearing m_courseThroughWater{0};
    RelAngle m_trueWindAngle{-160};
    RelAngle m_apparentWindAngle{-140};
    float m_trueWindSpeed = 15;
    float m_heel = 0;
    float m_vmg = 4;
    float m_apparentWindSpeed = 12;
    float m_leeway = 3;
    float m_boatSpeed = 5;
    std::atomic<float> m_heading{0};
};
