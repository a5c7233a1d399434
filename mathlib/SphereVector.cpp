/*
 * Converts in place between (latitude, longitude) in radians and a unit vector, and rotates a
 * vector by a matrix with the vector on the left. Which form an object holds depends on which
 * conversion ran last.
 */
#include "SphereVector.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;
}  // namespace

void SphereVector::FromLatLon() {
    const double lat = m_x, lon = m_y;
    m_x = std::cos(lat) * std::cos(lon);
    m_y = std::cos(lat) * std::sin(lon);
    m_z = std::sin(lat);
}

void SphereVector::ToLatLon() {
    const double x = m_x, y = m_y;
    // Rounding can push z a little past ±1, where asin would give NaN; the clamp keeps the poles
    // at exactly ±90 degrees.
    const double lat = std::asin(std::fmax(-1.0, std::fmin(1.0, m_z)));
    double lon;
    if (std::fabs(y) >= std::fabs(x)) {
        if (y == 0.0) {
            lon = 0.0;  // a pole: any longitude will do
        } else {
            // Dividing by the larger of |x| and |y| keeps the atan argument within ±1. For x = 0,
            // y = 1: atan(0) + π/2 = 90 degrees east.
            lon = y > 0.0 ? std::atan(-x / y) + kHalfPi : std::atan(-x / y) - kHalfPi;
        }
    } else if (x > 0.0) {
        lon = std::atan(y / x);
    } else {
        // Left half-plane: shifts by π so the result stays in (-π, π]; x = -1, y = 0 gives π.
        lon = y >= 0.0 ? std::atan(y / x) + kPi : std::atan(y / x) - kPi;
    }
    m_x = lat;
    m_y = lon;
    m_z = 0.0;
}

void SphereVector::MultiplyBy(const RotMatrix3& m) {
    const double x = m_x, y = m_y, z = m_z;
    // Input component r is weighted by row r of the matrix, so column c of m forms output
    // component c.
    m_x = x * m.At(0, 0) + y * m.At(1, 0) + z * m.At(2, 0);
    m_y = x * m.At(0, 1) + y * m.At(1, 1) + z * m.At(2, 1);
    m_z = x * m.At(0, 2) + y * m.At(1, 2) + z * m.At(2, 2);
}
