/*
 * Converts a vec in place between polar (range, bearing clockwise from north) and cartesian
 * (north, east) form, and rotates the cartesian form. Callers convert, add or subtract, then
 * convert back. North is r cos b and east is r sin b, so bearing 90 with range 2 gives north about
 * 0 and east 2.
 */
#include "Vec.h"

#include <cmath>

#include "Position.h"

namespace {
using geo::kDegreesPerRadian;
constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;
constexpr double kThreeHalfPi = 4.712388975;
constexpr double kTwoPi = 6.2831853;
}  // namespace

void vec::ToCartesian() {
    const double b = m_bearing / kDegreesPerRadian;
    const double r = m_range;
    m_range = static_cast<float>(r * std::cos(b));
    m_bearing = static_cast<float>(r * std::sin(b));
}

void vec::ToPolar() {
    const double n = m_range;
    const double e = m_bearing;
    const double m = std::sqrt(n * n + e * e);
    // Comparisons with NaN are false, so a NaN component also lands here.
    if (!(m >= 1e-6)) {  // also a NaN component: no direction to give
        m_range = 1e-6f;
        m_bearing = 0.0f;
        return;
    }
    double t;
    if (std::fabs(e) < std::fabs(n)) {
        if (n > 0.0) {
            // North 1 and east -0.5 give -26.6 degrees, which wraps to 333.4.
            t = std::atan(e / n);
            if (t < 0.0) t += kTwoPi;
        } else {
            // North -1 and east 0.5 give -26.6 + 180 = 153.4.
            t = std::atan(e / n) + kPi;
        }
    } else {
        // When east dominates, atan(-n/e) keeps the quotient within [-1, 1]: north 0 and east 1
        // give 90, and east -1 gives 270.
        t = e > 0.0 ? std::atan(-n / e) + kHalfPi : std::atan(-n / e) + kThreeHalfPi;
    }
    m_bearing = static_cast<float>(t * kDegreesPerRadian);
    m_range = static_cast<float>(m);
}

void vec::Rotate(float angleDeg) {
    // A positive angle turns clockwise: north 1, east 0 turned by 90 becomes north 0, east 1.
    const double a = angleDeg / kDegreesPerRadian;
    const double n = m_range;
    const double e = m_bearing;
    m_range = static_cast<float>(n * std::cos(a) - e * std::sin(a));
    m_bearing = static_cast<float>(n * std::sin(a) + e * std::cos(a));
}
