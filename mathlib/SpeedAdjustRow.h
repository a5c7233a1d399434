#pragma once
// A wind speed adjustment row: a correction against the true wind angle, flat at each pair
// (slope 0), continued flat to 0 and 180 degrees with the end pairs' values.

#include "SplineRow.h"

class SpeedAdjustRow : public SplineRow {
public:
    using SplineRow::SplineRow;
    /// pairs: count - 2 (correction, angle) pairs for knots 1 to count - 2.
    void Fit(const float* pairs) override;
};
