#pragma once
// A chart library for the display's tests: it records every call with its arguments and answers
// from a simple model: Mercator = degrees x 1000, screen = (Mercator - home) x pixels per unit
// + half the region, pixels per unit = expansion x 2^level / 1000; levels 0 to maxChartLevel
// have charts everywhere, and levels up to maxDrawLevel draw.

#include <cstdint>
#include <string>
#include <vector>

namespace recording {

struct State {
    std::vector<std::string> calls;
    int level = 0;
    double expFactor = 1.0;
    int32_t homeY = 0, homeX = 0;
    int width = 400, height = 300;  ///< the region the conversions use
    int maxChartLevel = 10;
    int maxDrawLevel = 10;
    int cmInitResult = 0;
    int cartridgeResult = 1;
    bool homeFails = false;  ///< every cmHome fails
};

State& Lib();
/// Fresh state, empty record.
void Reset();
/// The recorded calls whose text starts with one of the prefixes, in order.
std::vector<std::string> Calls(const std::vector<std::string>& prefixes);

}  // namespace recording
