#pragma once
// Value objects for instrument values and derived figures. The angle kinds keep their value in
// range and average along the shorter arc, so a mean of 350 and 10 degrees is 0, not 180.
//
// A value may be written on one thread and read on another without a lock; it is held as a
// std::atomic<float> (relaxed order), one 32-bit value at a time.

#include <atomic>
#include <memory>

/// Brings an angle in degrees into [-180, 180): 180 gives -180. Non-finite input gives NaN.
float NormaliseRelAngle(float deg);
/// Brings an angle in degrees into [0, 360): 360 gives 0, -0.5 gives 359.5. Non-finite input
/// gives NaN.
float NormaliseBearing(float deg);

/// A plain number behind the virtual value operations.
class FloatValue {
public:
    /// The marker for "no value". The angle kinds store it as it is instead of folding it
    /// into their range, so that a missing angle stays missing.
    static constexpr float kNoValue = -999.0f;

    FloatValue() = default;
    explicit FloatValue(float value) : m_value(value) {}
    FloatValue(const FloatValue& other) : m_value(other.Value()) {}
    FloatValue& operator=(const FloatValue& other) {
        m_value.store(other.Value(), std::memory_order_relaxed);
        return *this;
    }
    virtual ~FloatValue() = default;

    /// A new object of this value's kind (the angle kinds clone as Bearing or RelAngle).
    virtual std::unique_ptr<FloatValue> Clone() const;
    /// value - x; for the angle kinds brought into [-180, 180).
    virtual float Difference(float x) const;
    /// Stores x (normalised for the angle kinds, except the no-value marker); returns the
    /// address of the value.
    virtual std::atomic<float>* Set(float x);
    /// Adds a sample to a running mean: value + (target - value) * f, along the shorter arc for
    /// the angle kinds. Returns the new value.
    virtual float MoveToward(float target, float f);
    /// Removes a sample from a running mean: value - (target - value) * f. Returns the new value.
    virtual float MoveAway(float target, float f);

    float Value() const { return m_value.load(std::memory_order_relaxed); }
    /// The value itself, for code that writes it in place.
    std::atomic<float>* ValueAddress() { return &m_value; }
    const std::atomic<float>* ValueAddress() const { return &m_value; }

    /// NormaliseRelAngle(this value - other value), for any two value objects.
    float AngleDiff(const FloatValue& other) const;

protected:
    void Store(float x) { m_value.store(x, std::memory_order_relaxed); }

private:
    std::atomic<float> m_value{0.0f};
};

/// An angle in degrees kept in [0, 360).
class Bearing : public FloatValue {
public:
    Bearing() = default;
    explicit Bearing(float deg) : FloatValue(deg == kNoValue ? deg : NormaliseBearing(deg)) {}

    std::unique_ptr<FloatValue> Clone() const override;
    float Difference(float x) const override;
    std::atomic<float>* Set(float x) override;
    float MoveToward(float target, float f) override;
    float MoveAway(float target, float f) override;

    /// This value = the magnetic form of a true bearing (its value - g_magVariation).
    std::atomic<float>* MagneticOf(const FloatValue& trueBearing);
    /// This value = the true form of a magnetic bearing (g_magVariation + its value).
    std::atomic<float>* TrueOf(const FloatValue& magneticBearing);
};

/// A bearing measured from true north.
class TrueBearing : public Bearing {
public:
    using Bearing::Bearing;
};

/// A bearing measured from magnetic north.
class MagBearing : public Bearing {
public:
    using Bearing::Bearing;
};

/// A relative angle in degrees kept in [-180, 180).
class RelAngle : public FloatValue {
public:
    RelAngle() = default;
    explicit RelAngle(float deg) : FloatValue(deg == kNoValue ? deg : NormaliseRelAngle(deg)) {}

    std::unique_ptr<FloatValue> Clone() const override;
    float Difference(float x) const override;
    std::atomic<float>* Set(float x) override;
    float MoveToward(float target, float f) override;
    float MoveAway(float target, float f) override;
};

/// NormaliseRelAngle(x - angle's value).
float RelAngleDiff(float x, const RelAngle& angle);
/// NormaliseRelAngle(x - bearing's value).
float BearingDiff(float x, const Bearing& bearing);

/// The magnetic variation the program starts with, degrees east, until "j_nav31.d" or the
/// magnetic model gives one.
inline constexpr float kInitialMagVariationDeg = 10.0f;
/// The magnetic variation in degrees, east positive; shared by every thread.
extern std::atomic<float> g_magVariation;

/// NormaliseBearing(deg - g_magVariation).
float TrueToMagnetic(float deg);
/// NormaliseBearing(deg + g_magVariation).
float MagneticToTrue(float deg);
