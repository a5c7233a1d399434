#pragma once
// Small text helpers for names carried over from a case-blind file system and profile.

#include <string>
#include <string_view>

/// True when a and b are equal without regard to ASCII letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

/// Copies src into the fixed field dst of size bytes, always terminated, cut to fit
/// (size 0 writes nothing).
void CopyField(char* dst, std::size_t size, std::string_view src);
