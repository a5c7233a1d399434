/*
 * Pure functions for heel, leeway and the heel-corrected wind angle, called once a second by the
 * NMEA driver.
 */
#include "NmeaDerivation.h"

#include <algorithm>
#include <cmath>

#include "Position.h"

namespace {
using geo::kDegreesPerRadian;
}

float HeelFromWind(float a, float s, float heelMaximum) {
    if (!(std::fabs(a) > 1 && s > 1)) return 0.0f;
    const double f = static_cast<double>(a) * a / 100.0;
    // Example: a = 10, s = 10 and heel maximum 30 give f = 1 and a heel of about 0.715 × 0.764 ×
    // 30 ≈ 16.4 degrees.
    double heel = 0.083338 * std::fabs(a) / (1 + 0.16406 * f + 0.0014614 * f * f) * s /
                  (0.80924 * s + 4.9893) * heelMaximum;
    heel = std::min(heel, 40.0);
    return static_cast<float>(a < 0 ? -heel : heel);
}

float LeewayFromHeel(float h, float v, float coefficient) {
    float leeway = 0.0f;
    if (v >= 1 && std::fabs(h) >= 1) leeway = h * coefficient / (v * v);
    return std::clamp(leeway, -10.0f, 10.0f);
}

float CorrectWindAngleForHeel(float a, float h) {
    if (std::fabs(a) <= 10 || std::fabs(a) >= 170) return a;
    const double ar = a / kDegreesPerRadian, hr = h / kDegreesPerRadian;
    const double sa = std::sin(ar), ch = std::cos(ar) * std::cos(hr);
    // Example: a = 45 and h = 60 give q ≈ 0.894, so the result is 63.4 degrees. The clamp keeps
    // rounding from leaving asin's range.
    const double q = std::clamp(sa / std::sqrt(sa * sa + ch * ch), -1.0, 1.0);
    const double r = std::asin(q) * kDegreesPerRadian;
    if (a > 90) return static_cast<float>(180 - r);
    if (a < -90) return static_cast<float>(-180 - r);
    return static_cast<float>(r);
}
