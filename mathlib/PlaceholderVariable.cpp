#include "PlaceholderVariable.h"

#include <cmath>

std::string PlaceholderVariable::FormatValue(float x, int width) const {
    // The value carries an integer code whose thousands name the source.
    const double code = std::trunc(static_cast<double>(x));
    char letter = 'U';
    if (code >= 0.0 && code < 1000.0)
        letter = 'D';
    else if (code >= 1000.0 && code < 2000.0)
        letter = 'T';
    else if (code >= 2000.0 && code < 3000.0)
        letter = 'Q';
    return letter + FormatText("%*s", width > 1 ? width - 1 : 0, "?");
}
