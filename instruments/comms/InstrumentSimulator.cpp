/*
 * Simulates a sailing boat's instruments: once a second Step lets the true wind wander by
 * pseudo-random steps, takes boat speed from the performance polar, derives heel, leeway, VMG and
 * apparent wind, and writes them to numbered variables; seeds and the step second are shared by
 * every simulator.
 */
#include "InstrumentSimulator.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Clock.h"
#include "Position.h"
#include "SplineTables.h"
#include "VariableAccess.h"

namespace {
// Shared by every simulator: the generator seeds and the last step second.
int32_t g_seed1 = 19326, g_seed2 = 23542, g_seed3 = 27123;
long long g_lastStepSecond = -1;
std::mutex g_promptMutex;
InstrumentSimulator::HeadingPrompt g_headingPrompt;

using geo::kDegreesPerRadian;

// Six draws each in -0.5 to 0.5: a sum in -3 to 3 gathering near 0.
float SumOfSix() {
    float sum = 0;
    for (int i = 0; i < 6; ++i) sum += SimUniform();
    return sum;
}
}  // namespace

float SimUniform() {
    g_seed1 = 171 * g_seed1 % 30269;
    g_seed2 = 172 * g_seed2 % 30307;
    g_seed3 = 170 * g_seed3 % 30323;
    const float x = static_cast<float>(g_seed1) / 30269.0f + static_cast<float>(g_seed2) / 30307.0f +
                    static_cast<float>(g_seed3) / 30323.0f;
    // x lies in 0 to 3; its fractional part less 0.5 lies in -0.5 to 0.5.
    return (x - 0.5f) - std::trunc(x);
}

void ResetSimulatorState() {
    g_seed1 = 19326;
    g_seed2 = 23542;
    g_seed3 = 27123;
    // Restoring the seeds repeats the same sequence, and -1 lets the next Step run at once.
    g_lastStepSecond = -1;
}

float SimHeel(float t, float w) {
    const float b = std::fabs(t);
    float heel = (1 - std::exp(-0.1535f * w)) * 1.25f * b / (0.6563f - 0.0125f * b + 0.0013f * b * b);
    // Example: t 40, w 15 gives 0.9 * 50 / 2.236, about 20 degrees; the cap is 30.
    heel = std::min(heel, 30.0f);
    return t < 0 ? -heel : heel;
}

float SimLeeway(float h, float v) {
    // Below 1 knot the speed is not divided in; example h 20, v 6 gives 140 / 36, about 3.9.
    const float leeway = v >= 1 ? 7 * h / (v * v) : 7 * h;
    return std::clamp(leeway, -10.0f, 10.0f);
}

void SimApparentWind(float v, float w, float t, float& speed, float& angle) {
    const float tr = static_cast<float>(t / kDegreesPerRadian);
    const float s2 = v * v + w * w + 2 * v * w * std::cos(tr);
    // Near-zero apparent wind returns 0 and 0 before the square root.
    if (s2 < 0.0001f) {
        speed = 0;
        angle = 0;
        return;
    }
    speed = std::sqrt(s2);
    // Kept inside -1 to 1 for acos; t 0, v 6, w 10 gives speed 16 and angle about 2.6 rather than
    // 0.
    const float q = std::clamp((v * v + s2 - w * w) / (2 * v * speed), -0.999f, 0.999f);
    angle = static_cast<float>(std::acos(q) * kDegreesPerRadian);
    if (t < 0) angle = -angle;
}

float SimBoatSpeed() {
    const float w = VariableValue(9);
    const float a = std::fabs(VariableValue(8));
    if (w > 1 && a > 1) return g_perfPolar.ValueAt(a, w);
    return 0.5f;
}

InstrumentSimulator::InstrumentSimulator() = default;

void InstrumentSimulator::Step() {
    const long long now = WallSeconds();
    // The second is shared, so all simulators together step at most once a second.
    if (now <= g_lastStepSecond) return;
    g_lastStepSecond = now;

    m_trueWindDirection.Set(m_trueWindDirection.Value() + 0.9f * SumOfSix());
    const float c = 0.2f * SumOfSix();
    // A step that would leave 8 to 25 goes the other way: 24.8 with c 0.4 becomes 24.4.
    if (m_trueWindSpeed + c > 25 || m_trueWindSpeed + c < 8) m_trueWindSpeed -= c;
    else m_trueWindSpeed += c;
    // Uses the previous step's leeway, recomputed only below.
    m_courseThroughWater.Set(Heading() - m_leeway);
    m_trueWindAngle.Set(m_trueWindDirection.Value() - m_courseThroughWater.Value());
    m_boatSpeed = SimBoatSpeed();
    m_heel = SimHeel(m_trueWindAngle.Value(), m_trueWindSpeed);
    m_leeway = SimLeeway(m_heel, m_boatSpeed);
    m_vmg = m_boatSpeed * static_cast<float>(std::cos(m_trueWindAngle.Value() / kDegreesPerRadian));
    float aws = 0, awa = 0;
    SimApparentWind(m_boatSpeed, m_trueWindSpeed, m_trueWindAngle.Value(), aws, awa);
    m_apparentWindSpeed = aws;
    m_apparentWindAngle.Set(awa);

    SetVariableValue(14, m_trueWindDirection.Value());
    SetVariableValue(12, m_trueWindSpeed);
    SetVariableValue(6, Heading());
    SetVariableValue(5, m_courseThroughWater.Value());
    SetVariableValue(13, m_trueWindAngle.Value());
    SetVariableValue(1, m_boatSpeed);
    SetVariableValue(0, m_heel);
    SetVariableValue(4, m_leeway);
    SetVariableValue(16, m_vmg);
    SetVariableValue(3, m_apparentWindSpeed);
    SetVariableValue(2, m_apparentWindAngle.Value());
    SetVariableValue(31, 937.0f);
}

void InstrumentSimulator::SetHeadingPrompt(HeadingPrompt prompt) {
    std::lock_guard<std::mutex> hold(g_promptMutex);
    g_headingPrompt = std::move(prompt);
}

void InstrumentSimulator::ChangeHeading() {
    HeadingPrompt prompt;
    {
        std::lock_guard<std::mutex> hold(g_promptMutex);
        // Copied under the lock and called outside it, so a slow prompt does not block
        // SetHeadingPrompt.
        prompt = g_headingPrompt;
    }
    if (!prompt) return;
    if (const auto entered = prompt(static_cast<int>(Heading()))) SetHeading(static_cast<float>(*entered));
}
