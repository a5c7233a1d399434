#pragma once
// A polar table: boat speed (knots) against true wind angle, one row per true wind speed.

#include "SplineTable.h"

class PolarTable : public SplineTable {
public:
    std::unique_ptr<SplineRow> ParseRow(int tokenCount, char** tokens) const override;

protected:
    /// A polar row needs the beat, one reaching and the run pair.
    int MinimumPairs() const override { return 3; }
};
