/*
 * Fits a row of at least three knots from correction pairs, with both end knots set to zero
 * correction.
 */
#include "AngleAdjustRow.h"

void AngleAdjustRow::Fit(const float* pairs) {
    const int count = Count();
    if (count < 3) return;
    PlaceFlatKnots(pairs);
    *Y(0) = 0.0f;
    *Y(count - 1) = 0.0f;
    OrderKnots(-1);
    HermiteFit();
    ComputeSegments();
}
