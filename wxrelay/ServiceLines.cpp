#include "ServiceLines.h"

#include <charconv>
#include <limits>

#include "TextUtil.h"

namespace service_lines {

std::string EscapeBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ') out += '\\';
        out += c;
    }
    return out;
}

// Only a backslash directly before a blank is dropped, so "a\b" comes back unchanged.
std::string UnescapeBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ' ') continue;
        out += text[i];
    }
    return out;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void SkipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && IsBlank(s[i])) ++i;
}

// A number of a range: its digits as sent, and its value when it fits 64 bits.
struct RangeNumber {
    std::string_view text;
    std::optional<int64_t> value;
};

// Skips blanks and one '+' (from_chars does not accept it) unless a '-' follows. Nothing is
// returned when no digits follow. When the digits overflow 64 bits, from_chars still reports where
// they end, so the text is kept while the value is left empty. Example: " +12 " gives text "12"
// and value 12.
std::optional<RangeNumber> ReadNumber(std::string_view s, std::size_t& i) {
    SkipBlanks(s, i);
    if (i < s.size() && s[i] == '+' && i + 1 < s.size() && s[i + 1] != '-') ++i;
    const std::size_t from = i;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value);
    if (end == s.data() + i) return std::nullopt;
    i = static_cast<std::size_t>(end - s.data());
    RangeNumber n{s.substr(from, i - from), std::nullopt};
    if (ec == std::errc()) n.value = value;
    return n;
}

constexpr int64_t kMaxOffset = std::numeric_limits<int32_t>::max();
constexpr std::size_t kMaxNumberShown = 40;  // digits of a number a failure text shows

}  // namespace

std::string QuotedName(std::string_view name) { return "\"" + Printable(name) + "\""; }

std::optional<RangeLine> ParseRangeLine(std::string_view line, std::string* fault) {
    const auto refuse = [fault](std::string why) -> std::optional<RangeLine> {
        if (fault != nullptr) *fault = std::move(why);
        return std::nullopt;
    };
    std::size_t i = 0;
    SkipBlanks(line, i);
    std::string raw;
    // The name ends at the first blank that has no backslash before it.
    while (i < line.size() && !IsBlank(line[i])) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == ' ') {
            raw += "\\ ";
            i += 2;
        } else {
            raw += line[i++];
        }
        // The check runs inside the loop, so an overlong name is refused before more of the line
        // is copied.
        if (raw.size() > kMaxNameBytes)
            return refuse("a name of more than " + std::to_string(kMaxNameBytes) + " bytes");
    }
    if (raw.empty()) return refuse("no file name");
    RangeLine r;
    r.name = UnescapeBlanks(raw);
    const std::string name = QuotedName(r.name);
    const auto start = ReadNumber(line, i);
    const auto end = start ? ReadNumber(line, i) : std::nullopt;
    if (!start || !end) return refuse(name + " without a byte range");
    // The start must lie in [0, INT32_MAX]; an overflowing number is shown as its first 40 digits.
    if (!start->value || *start->value < 0 || *start->value > kMaxOffset)
        return refuse(name + " start " + Printable(start->text, kMaxNumberShown));
    if (!end->value || *end->value < 0)
        return refuse(name + " end " + Printable(end->text, kMaxNumberShown));
    const int64_t size = *end->value - *start->value;  // both in [0, 2^63): no overflow
    // Example: start 100 and end 50 give size -50, which is refused; an end above INT32_MAX is
    // refused as well.
    if (size < 0 || *end->value > kMaxOffset) return refuse(name + " size " + std::to_string(size));
    r.start = static_cast<int32_t>(*start->value);
    r.end = static_cast<int32_t>(*end->value);
    return r;
}

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileNameBytes || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Only the last suffix is removed: "x.tar.gz" gives "x.tar", "x.GZ" gives "x", and "x.grb" stays
// as it is.
std::string_view WithoutCompressionSuffix(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == name.npos) return name;
    const std::string_view suffix = name.substr(dot + 1);
    for (const char* known : {"bz2", "gz", "z", "zip", "xz", "bz"})
        if (EqualsNoCase(suffix, known)) return name.substr(0, dot);
    return name;
}

// Example: "gfs.grb" and "gfs.grb.bz2" both reduce to "gfs.grb", so the reply is accepted.
bool IsSameFileApartFromCompression(std::string_view requested, std::string_view reply) {
    if (!IsBareFileName(reply)) return false;
    return WithoutCompressionSuffix(requested) == WithoutCompressionSuffix(reply);
}

// Empty text passes.
bool IsLineField(std::string_view text) {
    for (char c : text)
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') return false;
    return true;
}

}  // namespace service_lines
