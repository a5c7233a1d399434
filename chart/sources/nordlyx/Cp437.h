#pragma once
// The charts' texts are in the DOS code page 437; the screen shows Unicode.

#include <cstdint>

namespace nordlyx {
/// Unicode code point of a code page 437 byte. Bytes below 128 are themselves (control codes
/// stay control codes, as the conversion of the desktop keeps them).
uint16_t Cp437ToUnicode(uint8_t byte);
}  // namespace nordlyx
