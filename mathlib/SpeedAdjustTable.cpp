/*
 * Makes one adjustment row per file row: a knot per pair plus knots at 0 and 180 degrees.
 */
#include "SpeedAdjustTable.h"

#include "SpeedAdjustRow.h"

std::unique_ptr<SplineRow> SpeedAdjustTable::ParseRow(int tokenCount, char** tokens) const {
    const std::vector<float> pairs = PairValues(tokenCount, tokens);
    auto row = std::make_unique<SpeedAdjustRow>(static_cast<int>(pairs.size() / 2) + 2);
    row->Fit(pairs.data());
    return row;
}
