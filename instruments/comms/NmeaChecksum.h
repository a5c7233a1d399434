#pragma once
// The NMEA 0183 checksum: the exclusive-or of every character between the leading '$' (or '!')
// and the '*', written after the '*' as two hexadecimal digits.

#include <cstdint>
#include <string_view>

enum class NmeaChecksumState {
    kAbsent, ///< no '*': the sentence carries no checksum
    kGood,   ///< present and right (either letter case)
    kBad,    ///< present and wrong, or not two hexadecimal digits
};

/// Exclusive-or of the characters of body.
uint8_t NmeaChecksum(std::string_view body);
/// Checks a sentence (carriage return, line feed and blanks at its end are ignored; anything
/// before the first '$' or '!' too).
NmeaChecksumState CheckNmeaChecksum(std::string_view sentence);
/// The length of the sentence without its checksum (the position of its '*', or the whole).
std::size_t NmeaBodyLength(std::string_view sentence);
