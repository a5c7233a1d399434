/*
 * Builds each table row from a line's values. The knot count is the pair count plus the two end
 * knots.
 */
#include "AngleAdjustTable.h"

#include "AngleAdjustRow.h"

std::unique_ptr<SplineRow> AngleAdjustTable::ParseRow(int tokenCount, char** tokens) const {
    const std::vector<float> pairs = PairValues(tokenCount, tokens);
    // Example: four values make two pairs, so the row has 4 knots.
    auto row = std::make_unique<AngleAdjustRow>(static_cast<int>(pairs.size() / 2) + 2);
    row->Fit(pairs.data());
    return row;
}
