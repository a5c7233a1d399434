#pragma once
// A polar row: boat speed (knots) against the true wind angle. Knot 0 is (0 degrees, 0 knots),
// knot 1 is the optimum beat angle and knot count - 2 the optimum run angle, where the slope makes
// the VMG (speed x cos(angle)) stationary; the last knot is at 180 degrees. A row of 6 or more
// pairs repeats its third pair as a double knot, where the slope may jump.

#include "SplineRow.h"

class PolarRow : public SplineRow {
public:
    using SplineRow::SplineRow;
    /// pairs: count - 1 (boat speed, angle) pairs for knots 1 to count - 1.
    void Fit(const float* pairs) override;
};
