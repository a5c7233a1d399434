/*
 * Formats a value to a width, choosing the decimals by its size when it is not negative.
 */
#include "AutoVariable.h"

std::string AutoVariable::FormatValue(float x, int width) const {
    const double v = x;
    if (v >= 0.0) {
        // Thresholds sit at rounding points: 9.996 with two decimals would print as 10.00, so it
        // gets one decimal instead.
        const int decimals = v < 0.9995 ? 3 : v < 9.995 ? 2 : v < 99.95 ? 1 : 0;
        std::string text = FormatText("%*.*f", width, decimals, v);
        if (width == 4 && text.size() >= 2 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
        return text;
    }
    std::string text = FormatText("%5.1f", v < -999.9 ? -999.9 : v);
    if (text.size() > 5) text.resize(5);
    return text;
}
