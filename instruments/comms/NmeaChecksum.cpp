/*
 * Computes and checks the two-digit NMEA checksum that follows a '*' in a sentence.
 */
#include "NmeaChecksum.h"

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

uint8_t NmeaChecksum(std::string_view body) {
    uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<uint8_t>(c);
    return sum;
}

std::size_t NmeaBodyLength(std::string_view sentence) {
    const std::size_t star = sentence.find('*');
    return star == std::string_view::npos ? sentence.size() : star;
}

NmeaChecksumState CheckNmeaChecksum(std::string_view s) {
    const std::size_t star = s.find('*');
    if (star == std::string_view::npos) return NmeaChecksumState::kAbsent;
    std::size_t end = s.size();
    while (end > star && (s[end - 1] == '\r' || s[end - 1] == '\n' || s[end - 1] == ' ')) --end;
    if (end - star != 3) return NmeaChecksumState::kBad;
    const int hi = HexDigit(s[star + 1]);
    const int lo = HexDigit(s[star + 2]);
    if (hi < 0 || lo < 0) return NmeaChecksumState::kBad;
    std::size_t start = s.find_first_of("$!");
    // With no '$' or '!' before the '*', the sum runs from the start of the text. For "$AB*03" it
    // covers "AB": 0x41 ^ 0x42 = 0x03, so the sentence is good.
    start = (start == std::string_view::npos || start > star) ? 0 : start + 1;
    return NmeaChecksum(s.substr(start, star - start)) == hi * 16 + lo ? NmeaChecksumState::kGood
                                                                       : NmeaChecksumState::kBad;
}
