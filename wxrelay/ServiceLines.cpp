#include "ServiceLines.h"

#include <charconv>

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

std::optional<int32_t> ReadInt(std::string_view s, std::size_t& i) {
    SkipBlanks(s, i);
    if (i < s.size() && s[i] == '+' && i + 1 < s.size() && s[i + 1] != '-') ++i;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value);
    if (ec != std::errc() || end == s.data() + i) return std::nullopt;
    i = static_cast<std::size_t>(end - s.data());
    return value;
}

}  // namespace

std::optional<RangeLine> ParseRangeLine(std::string_view line) {
    std::size_t i = 0;
    SkipBlanks(line, i);
    RangeLine r;
    std::string raw;
    while (i < line.size() && !IsBlank(line[i])) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == ' ') {
            raw += "\\ ";
            i += 2;
        } else {
            raw += line[i++];
        }
        if (raw.size() > kMaxNameBytes) return std::nullopt;
    }
    if (raw.empty()) return std::nullopt;
    const auto start = ReadInt(line, i);
    if (!start) return std::nullopt;
    const auto end = ReadInt(line, i);
    if (!end) return std::nullopt;
    if (*start < 0 || *end < *start) return std::nullopt;
    r.name = UnescapeBlanks(raw);
    r.start = *start;
    r.end = *end;
    return r;
}

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileNameBytes || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string_view WithoutCompressionSuffix(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == name.npos) return name;
    const std::string_view suffix = name.substr(dot + 1);
    for (const char* known : {"bz2", "gz", "z", "zip", "xz", "bz"})
        if (EqualsNoCase(suffix, known)) return name.substr(0, dot);
    return name;
}

bool IsSameFileApartFromCompression(std::string_view requested, std::string_view reply) {
    if (!IsBareFileName(reply)) return false;
    return WithoutCompressionSuffix(requested) == WithoutCompressionSuffix(reply);
}

bool IsLineField(std::string_view text) {
    for (char c : text)
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') return false;
    return true;
}

}  // namespace service_lines
