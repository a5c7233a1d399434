#include "SpeedAdjustTable.h"

#include "SpeedAdjustRow.h"

#include <cstdlib>

std::unique_ptr<SplineRow> SpeedAdjustTable::ParseRow(int tokenCount, char** tokens) const {
    const int pairs = (tokenCount - 1) / 2;
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(2 * pairs));
    for (int i = 1; i < 1 + 2 * pairs; ++i)
        values.push_back(static_cast<float>(std::atof(tokens[i])));
    auto row = std::make_unique<SpeedAdjustRow>(pairs + 2);
    row->Fit(values.data());
    return row;
}
