#pragma once
// One configured or built-in field of an NMEA sentence, with its gate: the first value after
// start, after a bound change or after "reset bounds" is taken as it comes; later values only
// within the maximum change of the variable's current value. Positions are gated by a maximum
// jump in latitude and longitude.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NmeaFields;
class NmeaInput;

class NmeaField {
public:
    enum Kind : int32_t { kPlain = 0, kBoatSpeed = 1, kWindAngle = 2, kGll = 3, kGga = 4, kRmc = 5 };
    static constexpr float kDefaultMaxChange = 1000.0f;
    static constexpr int32_t kDefaultMaxJump = 360000; ///< one degree, in position units

    NmeaField(Kind kind, int variable, int fieldIndex, int flag)
        : m_kind(kind), m_variable(variable), m_index(fieldIndex), m_flag(flag) {}

    Kind GetKind() const { return m_kind; }
    bool IsValueField() const { return m_kind <= kWindAngle; }
    int Variable() const { return m_variable; }
    int FieldIndex() const { return m_index; }
    int Flag() const { return m_flag; }

    float MaxChange() const { return m_maxChange.load(std::memory_order_relaxed); }
    void SetMaxChange(float v) { m_maxChange.store(v, std::memory_order_relaxed); }
    int32_t MaxJump() const { return m_maxJump.load(std::memory_order_relaxed); }
    void SetMaxJump(int32_t v) { m_maxJump.store(v, std::memory_order_relaxed); }
    void SetFirst() { m_first.store(true, std::memory_order_relaxed); }
    bool First() const { return m_first.load(std::memory_order_relaxed); }

    /// A value field reads its field of the sentence and stores it into its variable when the
    /// gate lets it through; true when it stored one.
    bool ParseValue(const NmeaFields& fields, const NmeaInput& driver);
    /// A position field reads the whole sentence text (from the code on).
    void ParsePosition(const char* text, NmeaInput& driver);

private:
    /// The gate; inclusive: a change of exactly the maximum passes.
    bool Gate(float difference, bool inclusive);
    bool GatePosition(int32_t lat, int32_t lon);

    Kind m_kind;
    int m_variable;
    int m_index;
    int m_flag; ///< plain: negate on L; wind angle: mode (2 relative)
    std::atomic<float> m_maxChange{kDefaultMaxChange};
    std::atomic<int32_t> m_maxJump{kDefaultMaxJump};
    std::atomic<bool> m_first{true};
};

/// One sentence of the driver's table: its code and its fields, the last [nmea] line first.
struct NmeaSentence {
    std::string code;
    std::vector<std::unique_ptr<NmeaField>> fields;
};

/// The latitude difference at most maxJump, the longitude difference (the short way round
/// the date line) below it.
bool PositionWithinJump(int32_t newLat, int32_t newLon, int32_t oldLat, int32_t oldLon,
                        int32_t maxJump);
