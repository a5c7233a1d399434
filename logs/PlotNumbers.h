#pragma once
// Numbers of the plots' geometry.

#include <algorithm>
#include <climits>
#include <cmath>

/// x as an int, saturated at the int range; NaN gives 0 (a coordinate that cannot be drawn).
inline int IntegerPart(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(x, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
