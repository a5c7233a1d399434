/*
 * Builds a flat-at-each-pair correction curve whose ends copy the outer pairs' values.
 */
#include "SpeedAdjustRow.h"

void SpeedAdjustRow::Fit(const float* pairs) {
    const int count = Count();
    if (count < 3) return;
    PlaceFlatKnots(pairs);
    *Y(0) = KnotValue(1);
    *Y(count - 1) = KnotValue(count - 2);
    OrderKnots(-1);
    HermiteFit();
    ComputeSegments();
}
