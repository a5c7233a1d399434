/*
 * Formats a time in seconds after splitting off its sign: whole seconds of the magnitude show as
 * minutes and seconds under an hour, else as hours and minutes.
 */
#include "TimeVariable.h"

#include <cmath>

std::string TimeVariable::FormatValue(float x, int width) const {
    const bool negative = x < 0.0f;
    const double ax = std::fabs(static_cast<double>(x));
    // Whole seconds (held far below the integer limit; the hours stop at 99 anyway).
    const long long s = std::isnan(ax) ? 0LL : static_cast<long long>(std::fmin(ax, 1e15));
    // Five characters are four digits and the unit letter; wider fields get leading blanks, e.g.
    // width 8 gives three; width 5 or less gets none.
    const std::string pad(width > 5 ? static_cast<std::size_t>(width - 5) : 0, ' ');
    if (s < 3600) {
        const int minutes = static_cast<int>(s / 60);
        const int seconds = static_cast<int>(s % 60);
        // A negated zero minute count still prints "00", so a dash and blank carry the sign: -30
        // gives "- 30".
        if (negative && minutes == 0)
            return width == 4 ? FormatText("- %02d", seconds)
                              : pad + FormatText("- %02dm", seconds);
        const int m = negative ? -minutes : minutes;
        return width == 4 ? FormatText("%02d%02d", m, seconds)
                          : pad + FormatText("%02d%02dm", m, seconds);
    }
    // Hours stop at 99 to keep four digits; 3725 s gives 1 h 2 min, "0102".
    int hours = s / 3600 > 99 ? 99 : static_cast<int>(s / 3600);
    const int minutes = static_cast<int>((s / 60) % 60);
    if (negative) hours = -hours;
    return width == 4 ? FormatText("%02d%02d", hours, minutes)
                      : pad + FormatText("%02d%02dh", hours, minutes);
}
