/*
 * Rewrites a GRIB edition 1 file so every bit of each message's bit map is set, stepping through
 * messages by their total length and skipping the definition sections to reach the map.
 */
#include "GribBitmapEdit.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads three octets as a big-endian unsigned number: 0x01 0x00 0x2C gives 65536 + 44 = 65580.
std::size_t Unsigned3(const std::string& o, std::size_t at) {
    return static_cast<std::size_t>(static_cast<uint8_t>(o[at])) << 16 |
           static_cast<std::size_t>(static_cast<uint8_t>(o[at + 1])) << 8 |
           static_cast<uint8_t>(o[at + 2]);
}

}  // namespace

int MarkEveryPointPresent(const std::filesystem::path& file) {
    std::string o;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return 0;
        o.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // "GRIB", total length (3), edition; the PDS (its octet 8: 0x80 a GDS follows, 0x40 a bit
    // map); the GDS; the bit map section: length (3), unused bits, table reference (2), the map.
    int changed = 0;
    // A message is read only when its 8 indicator octets and 28 product definition octets fit in
    // the file.
    for (std::size_t at = o.find("GRIB"); at != std::string::npos && at + 8 + 28 <= o.size();) {
        const std::size_t total = Unsigned3(o, at + 4);
        const std::size_t pds = at + 8;
        const auto flags = static_cast<uint8_t>(o[pds + 7]);
        std::size_t next = pds + Unsigned3(o, pds);
        if ((flags & 0x80) != 0 && next + 3 <= o.size()) next += Unsigned3(o, next);
        if ((flags & 0x40) != 0 && next + 6 <= o.size()) {
            const std::size_t end = std::min(next + Unsigned3(o, next), o.size());
            // The map begins 6 octets into its section; end is clipped to the file, and max stops
            // a stated length under 6 from filling backwards.
            std::fill(o.begin() + static_cast<std::ptrdiff_t>(next + 6),
                      o.begin() + static_cast<std::ptrdiff_t>(std::max(end, next + 6)), '\xff');
            ++changed;
        }
        // Stepping at least 4 octets moves past this GRIB even when its total length reads 0.
        at = o.find("GRIB", at + std::max<std::size_t>(total, 4));
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(o.data(), static_cast<std::streamsize>(o.size()));
    return out ? changed : 0;
}
