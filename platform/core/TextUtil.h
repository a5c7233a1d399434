#pragma once
// Small text helpers: names carried over from a case-blind file system and profile, fixed
// fields, and outside text shown in messages.

#include <string>
#include <string_view>

/// The ASCII letter c (a byte value, as std::toupper takes) in upper or lower case; every other
/// byte as it is. Unlike std::toupper, whatever the locale: a Turkish desktop's "i" is still "I".
constexpr int AsciiUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr int AsciiLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

/// True when a and b are equal without regard to ASCII letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

/// Copies src into the fixed field dst of size bytes, always terminated, cut to fit
/// (size 0 writes nothing).
void CopyField(char* dst, std::size_t size, std::string_view src);

/// Text from outside (a peer's file name, a setting) made fit to show in a message: printable
/// ASCII stays, a backslash is doubled, every other byte (control characters, DEL, bytes of
/// 0x80 and up) is written as "\xNN". Only the first maxBytes bytes of text are shown; "..."
/// marks a cut.
std::string Printable(std::string_view text, std::size_t maxBytes = 100);
