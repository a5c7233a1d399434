#pragma once
// A displacement on the earth: range in nautical miles and bearing in degrees true. Between
// ToCartesian and ToPolar the same two floats hold the north and east components (range field:
// north, bearing field: east), in whatever length unit the caller chose.

class vec {
public:
    vec() = default;
    vec(float rangeNm, float bearingDeg) : m_range(rangeNm), m_bearing(bearingDeg) {}

    float Range() const { return m_range; }              ///< nautical miles (or north component)
    float Bearing() const { return m_bearing; }          ///< degrees true (or east component)
    void SetRange(float rangeNm) { m_range = rangeNm; }  ///< no normalisation
    void SetBearing(float bearingDeg) { m_bearing = bearingDeg; }  ///< no normalisation

    /// (range, bearing) becomes (north, east).
    void ToCartesian();
    /// (north, east) becomes (range, bearing in [0, 360)). Components shorter than 1e-6 give
    /// range 1e-6 and bearing 0.
    void ToPolar();
    /// Turns a cartesian vector clockwise on the chart by angleDeg (adds it to the bearing).
    void Rotate(float angleDeg);

    /// Component-wise sums, meant for the cartesian form.
    vec& operator+=(const vec& other) {
        m_range += other.m_range;
        m_bearing += other.m_bearing;
        return *this;
    }
    vec& operator-=(const vec& other) {
        m_range -= other.m_range;
        m_bearing -= other.m_bearing;
        return *this;
    }

private:
    float m_range = 0.0f;
    float m_bearing = 0.0f;
};

static_assert(sizeof(vec) == 8, "vec is two floats, passed by value to the chart libraries");
