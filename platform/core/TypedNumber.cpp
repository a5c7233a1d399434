/*
 * Reads a typed decimal in three steps. First it trims blanks and an optional trailing unit. Then
 * it rewrites the rest into the form std::from_chars accepts: a '-' sign at most and a point as
 * the one separator. Last it parses that in fixed format, so the process's locale plays no part.
 * ReadTypedFloat narrows the result and refuses what lies beyond float's range. WithDecimalPoint
 * only swaps commas for points in a text already taken.
 */
#include "TypedNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<double> ReadTypedDecimal(std::string_view text, std::string_view unit) {
    std::string_view s = Trim(text);
    // The unit is cut only at the very end, then the blanks before it are trimmed: "7,5 kn" with
    // unit "kn" becomes "7,5".
    if (!unit.empty() && s.size() >= unit.size() && s.substr(s.size() - unit.size()) == unit)
        s = Trim(s.substr(0, s.size() - unit.size()));

    // The number as from_chars reads it: the sign (from_chars takes only '-') and the digits
    // with a point for the separator.
    std::string number;
    number.reserve(s.size() + 1);
    std::size_t i = 0;
    // A '+' is dropped because from_chars refuses it, so "+3" is handed on as "3".
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-') number += '-';
        ++i;
    }
    bool separator = false;
    bool digit = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            digit = true;
            number += c;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            number += '.';
        } else {
            return std::nullopt;
        }
    }
    // Catches "", "-", "." and ",", none of which has a digit to give a value.
    if (!digit) return std::nullopt;

    double value = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    // end != last makes the whole text count. A value too large for a double comes back as
    // result_out_of_range and is refused.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> ReadTypedFloat(std::string_view text, std::string_view unit) {
    const auto value = ReadTypedDecimal(text, unit);
    // A text like "1e39" cannot get here, but a long run of digits can: anything past float's
    // largest finite value is refused rather than turned into infinity by the cast.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

std::string WithDecimalPoint(std::string_view typed) {
    std::string text(typed);
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}
