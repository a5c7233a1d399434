/*
 * Small text helpers: a letter-case-blind comparison using AsciiLower, a copy into a fixed char
 * field, and an escaper for logging.
 */
#include "TextUtil.h"

#include <cctype>
#include <cstring>

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(static_cast<unsigned char>(a[i])) !=
            AsciiLower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void CopyField(char* dst, std::size_t size, std::string_view src) {
    if (size == 0) return;
    // Copies at most size-1 bytes and always ends with a NUL: size 4 and "abcdef" give "abc".
    const std::size_t n = src.size() < size - 1 ? src.size() : size - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

std::string Printable(std::string_view text, std::size_t maxBytes) {
    // maxBytes counts input bytes, so the output can be longer: up to four bytes per input byte,
    // plus "...".
    const bool cut = text.size() > maxBytes;
    if (cut) text = text.substr(0, maxBytes);
    std::string out;
    out.reserve(text.size() + 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            // The backslash is doubled, so a real "\x0A" in the text cannot be mistaken for an
            // escaped byte.
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            // Any other byte, newlines and bytes of 0x80 and up included, becomes \x with two
            // uppercase hex digits: a line feed gives "\x0A".
            out += "\\x";
            out += "0123456789ABCDEF"[byte >> 4];
            out += "0123456789ABCDEF"[byte & 0xF];
        }
    }
    if (cut) out += "...";
    return out;
}
