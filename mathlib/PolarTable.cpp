/*
 * Builds a fitted polar row from one table line. The tokens after the first are read as (speed,
 * angle) pairs, and an odd spare token is dropped.
 */
#include "PolarTable.h"

#include "CNumbers.h"
#include "PolarRow.h"

#include <cstdlib>

std::unique_ptr<SplineRow> PolarTable::ParseRow(int tokenCount, char** tokens) const {
    const int pairs = (tokenCount - 1) / 2;
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(2 * (pairs + 1)));
    for (int p = 0; p < pairs; ++p) {
        const float value = static_cast<float>(CAtoF(tokens[1 + 2 * p]));
        const float angle = static_cast<float>(CAtoF(tokens[2 + 2 * p]));
        values.push_back(value);
        values.push_back(angle);
        // From 6 pairs on, the third pair is a double knot.
        if (pairs >= 6 && p == 2) {
            values.push_back(value);
            values.push_back(angle);
        }
    }
    // For example, 6 pairs become 7 with the copy, giving count 8. 3 pairs give count 4, the least
    // Fit accepts.
    auto row = std::make_unique<PolarRow>(pairs >= 6 ? pairs + 2 : pairs + 1);
    row->Fit(values.data());
    return row;
}
