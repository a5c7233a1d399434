/*
 * Reads and writes 16- and 32-bit integers byte by byte in little-endian order through unsigned
 * char pointers. The files' byte order therefore does not depend on the host, and the pointer need
 * not be aligned.
 */
#pragma once
// Little-endian integers inside binary records: ring files, shoreline and track files.

#include <cstdint>

inline int32_t LoadInt32Le(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    // Each byte is widened to uint32_t before shifting, so b[3] << 24 cannot overflow a signed
    // int. For example, bytes 01 00 00 80 give 0x80000001, which comes back as a negative int32.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) |
                                (static_cast<uint32_t>(b[3]) << 24));
}

inline void StoreInt32Le(void* p, int32_t v) {
    auto* b = static_cast<unsigned char*>(p);
    const auto u = static_cast<uint32_t>(v);
    b[0] = static_cast<unsigned char>(u);
    b[1] = static_cast<unsigned char>(u >> 8);
    b[2] = static_cast<unsigned char>(u >> 16);
    b[3] = static_cast<unsigned char>(u >> 24);
}

inline int16_t LoadInt16Le(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

inline void StoreInt16Le(void* p, int16_t v) {
    auto* b = static_cast<unsigned char*>(p);
    const auto u = static_cast<uint16_t>(v);
    b[0] = static_cast<unsigned char>(u);
    b[1] = static_cast<unsigned char>(u >> 8);
}
