/*
 * Fits a polar row's spline from (speed, angle) pairs. Knot 0 is pinned at the origin, and the
 * beat and run knots get slopes that make VMG stationary. The end intervals get chord slopes of
 * speed times cosine, and a double knot splits the solve in two.
 */
#include "PolarRow.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
float CosDeg(float a) { return std::cos(a / kDegreesPerRadian); }
}  // namespace

void PolarRow::Fit(const float* pairs) {
    const int count = Count();
    if (count < 4) return;
    const int last = count - 1;
    const int run = count - 2;
    const bool doubleKnot = count >= 7;

    *X(0) = 0.0f;
    *Y(0) = 0.0f;
    *Slope(0) = 0.0f;
    for (int k = 1; k < count; ++k) {
        *Y(k) = pairs[2 * (k - 1)];
        *X(k) = pairs[2 * (k - 1) + 1];
        *Slope(k) = 0.0f;
    }
    *X(1) = std::clamp(KnotAngle(1), 5.0f, 85.0f);
    *X(run) = std::clamp(KnotAngle(run), 95.0f, 179.0f);
    *X(last) = 180.0f;
    OrderKnots(doubleKnot ? 3 : -1);

    // Optimum beat and run: d(v cos a)/da = 0.
    const float a0 = KnotAngle(0), a1 = KnotAngle(1), ar = KnotAngle(run), al = KnotAngle(last);
    // Setting v' cos a - v sin a to zero gives v' = v tan a, divided by degrees per radian because
    // the angles are in degrees.
    const float y0 = KnotValue(0), y1 = KnotValue(1), yr = KnotValue(run), yl = KnotValue(last);
    *Slope(1) = std::tan(a1 / kDegreesPerRadian) * y1 / kDegreesPerRadian;
    *Slope(run) = std::tan(ar / kDegreesPerRadian) * yr / kDegreesPerRadian;
    *Slope(0) = (y1 * CosDeg(a1) - y0 * CosDeg(a0)) / (a1 - a0);
    *Slope(last) = (yl * CosDeg(al) - yr * CosDeg(ar)) / (al - ar);

    // For 6 table pairs the count is 8, knots 3 and 4 coincide, and knots 0–3 and 4–7 are solved
    // apart.
    if (doubleKnot) {
        // The zero-length interval of the double knot splits the curve in two.
        Solve(0, 3, kTwoSlopesGiven, kNotAKnot);
        Solve(4, last, kNotAKnot, kTwoSlopesGiven);
    } else {
        Solve(0, last, kTwoSlopesGiven, kTwoSlopesGiven);
    }
    ComputeSegments();
}
