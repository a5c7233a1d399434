#pragma once
// A wind angle adjustment table: a correction to the true wind angle (degrees) against true wind
// angle, one row per true wind speed.

#include "SplineTable.h"

class AngleAdjustTable : public SplineTable {
public:
    std::unique_ptr<SplineRow> ParseRow(int tokenCount, char** tokens) const override;
};
