/*
 * Builds descriptors and turns their values into fixed-width text: the value object's class comes
 * from the type bits of the flags, and FormatValue uses a whole-number layout for angle types with
 * no decimals and printf's fixed-point form otherwise, cut to the field width.
 */
#include "VariableDescriptor.h"

#include "CNumbers.h"
#include "TextUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// floor(x + 0.5) as an int, held inside the int range (NaN gives 0).
int RoundToInt(float x) {
    // Rounds halves up: 2.5 gives 3 and -0.5 gives 0; clamping keeps the cast defined.
    const double v = std::floor(static_cast<double>(x) + 0.5);
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// type is flags bits 1 to 3.
std::unique_ptr<FloatValue> ValueOfType(int type) {
    switch (type) {
    case 1: return std::make_unique<RelAngle>();
    case 2: return std::make_unique<MagBearing>();
    default: return std::make_unique<FloatValue>();
    }
}

}  // namespace

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A va_list is used up by one pass, so a copy measures the text first.
    const int n = CVsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One byte more leaves room for the terminator, dropped again after writing; n of 0 or
        // less gives empty text.
        out.resize(static_cast<std::size_t>(n) + 1);
        CVsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    return out;
}

// Decimals are capped at kMaxDecimals and the name and short text are cut to their lengths.
VariableDescriptor::VariableDescriptor(std::string_view name, std::string_view shortText,
                                       int flags, int decimals)
    : m_flags(flags), m_value(ValueOfType((flags >> 1) & 7)),
      m_decimals(std::min(decimals, kMaxDecimals)),
      m_name(name.substr(0, kNameLength)), m_shortText(shortText.substr(0, kShortTextLength)) {}

std::string VariableDescriptor::FormatValue(float x, int width) const {
    if (width < 0) width = 0;
    std::string text;
    if (m_decimals == 0 && Type() == 1) {
        int n = RoundToInt(x);
        // Keeps the range [-180, 180): 179.6 rounds to 180 and shows as -180.
        if (n == 180) n = -180;
        text = FormatText("%*d", width, n);
    } else if (m_decimals == 0 && Type() == 2) {
        int n = RoundToInt(x);
        if (n == 360) n = 0;
        // Zero-padded to three digits, then right-aligned: 7 at width 5 gives "  007".
        if (width > 3)
            text = std::string(static_cast<std::size_t>(width - 3), ' ') + FormatText("%03d", n);
        else
            text = FormatText("%*d", width, n);
    } else {
        text = FormatText("%*.*f", width, m_decimals, static_cast<double>(x));
    }
    // A text wider than the field is cut: 12345.678 with 2 decimals at width 6 gives "12345.".
    if (text.size() > static_cast<std::size_t>(width)) text.resize(static_cast<std::size_t>(width));
    return text;
}

char* VariableDescriptor::FormatValue(float x, char* out, std::size_t outSize, int width) const {
    CopyField(out, outSize, FormatValue(x, width));
    return out;
}

char* VariableDescriptor::FormatCurrent(char* out, std::size_t outSize, int width) const {
    return FormatValue(Value(), out, outSize, width);
}
