#pragma once
// A wind angle adjustment row: a correction (degrees) against the true wind angle, flat at each
// pair (slope 0) and brought back to 0 at 0 and 180 degrees.

#include "SplineRow.h"

class AngleAdjustRow : public SplineRow {
public:
    using SplineRow::SplineRow;
    /// pairs: count - 2 (correction, angle) pairs for knots 1 to count - 2.
    void Fit(const float* pairs) override;
};
