#include "FloatValue.h"

#include <cmath>
#include <limits>

std::atomic<float> g_magVariation{kInitialMagVariationDeg};

namespace {

// Beyond this many degrees the value is first reduced with fmod: stepping by 360 would take
// too long, and far enough out a float step of 360 no longer changes the value at all.
constexpr float kStepLimitDeg = 36000.0f;

// Brings deg into [low, low + 360) by whole turns, each step computed in float.
float Normalise(float deg, float low) {
    if (!std::isfinite(deg)) return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(deg) > kStepLimitDeg) deg = std::fmod(deg, 360.0f);
    const float high = low + 360.0f;
    while (deg < low) deg += 360.0f;
    while (deg >= high) deg -= 360.0f;
    return deg + 0.0f;  // -0 becomes 0
}

float MagVariation() { return g_magVariation.load(std::memory_order_relaxed); }

}  // namespace

float NormaliseRelAngle(float deg) { return Normalise(deg, -180.0f); }
float NormaliseBearing(float deg) { return Normalise(deg, 0.0f); }

namespace {

// The angle v moved by f times the shorter arc toward target (away from it for a negative f),
// brought into range by normalise.
float ArcStep(float v, float target, float f, float (*normalise)(float)) {
    return normalise(v + NormaliseRelAngle(target - v) * f);
}

}  // namespace

// FloatValue

std::unique_ptr<FloatValue> FloatValue::Clone() const {
    return std::make_unique<FloatValue>(Value());
}
float FloatValue::Difference(float x) const { return Value() - x; }
std::atomic<float>* FloatValue::Set(float x) {
    Store(x);
    return ValueAddress();
}
float FloatValue::MoveToward(float target, float f) {
    const float v = Value();
    const float result = v + (target - v) * f;
    Store(result);
    return result;
}
float FloatValue::MoveAway(float target, float f) {
    const float v = Value();
    const float result = v - (target - v) * f;
    Store(result);
    return result;
}
float FloatValue::AngleDiff(const FloatValue& other) const {
    return NormaliseRelAngle(Value() - other.Value());
}

// Bearing

std::unique_ptr<FloatValue> Bearing::Clone() const { return std::make_unique<Bearing>(Value()); }
float Bearing::Difference(float x) const { return NormaliseRelAngle(Value() - x); }
std::atomic<float>* Bearing::Set(float x) {
    Store(x == kNoValue ? x : NormaliseBearing(x));
    return ValueAddress();
}
float Bearing::MoveToward(float target, float f) {
    const float result = ArcStep(Value(), target, f, NormaliseBearing);
    Store(result);
    return result;
}
float Bearing::MoveAway(float target, float f) {
    const float result = ArcStep(Value(), target, -f, NormaliseBearing);
    Store(result);
    return result;
}
std::atomic<float>* Bearing::MagneticOf(const FloatValue& trueBearing) {
    Store(NormaliseBearing(trueBearing.Value() - MagVariation()));
    return ValueAddress();
}
std::atomic<float>* Bearing::TrueOf(const FloatValue& magneticBearing) {
    Store(NormaliseBearing(MagVariation() + magneticBearing.Value()));
    return ValueAddress();
}

// RelAngle

std::unique_ptr<FloatValue> RelAngle::Clone() const { return std::make_unique<RelAngle>(Value()); }
float RelAngle::Difference(float x) const { return NormaliseRelAngle(Value() - x); }
std::atomic<float>* RelAngle::Set(float x) {
    Store(x == kNoValue ? x : NormaliseRelAngle(x));
    return ValueAddress();
}
float RelAngle::MoveToward(float target, float f) {
    const float result = ArcStep(Value(), target, f, NormaliseRelAngle);
    Store(result);
    return result;
}
float RelAngle::MoveAway(float target, float f) {
    const float result = ArcStep(Value(), target, -f, NormaliseRelAngle);
    Store(result);
    return result;
}

float RelAngleDiff(float x, const RelAngle& angle) { return NormaliseRelAngle(x - angle.Value()); }
float BearingDiff(float x, const Bearing& bearing) {
    return NormaliseRelAngle(x - bearing.Value());
}

float TrueToMagnetic(float deg) {
    MagBearing magnetic;
    magnetic.MagneticOf(FloatValue(deg));
    return magnetic.Value();
}
float MagneticToTrue(float deg) {
    TrueBearing trueBearing;
    trueBearing.TrueOf(FloatValue(deg));
    return trueBearing.Value();
}
