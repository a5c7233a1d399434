#pragma once
// A wind speed adjustment table: a correction to the true wind speed against true wind angle,
// one row per true wind speed.

#include "SplineTable.h"

class SpeedAdjustTable : public SplineTable {
public:
    std::unique_ptr<SplineRow> ParseRow(int tokenCount, char** tokens) const override;
};
