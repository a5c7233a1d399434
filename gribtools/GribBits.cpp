#include "GribBits.h"

#include <algorithm>

namespace {

// The value of bits bits starting at bit pos of data, read through one 64-bit word (octets past
// the end of the data read as zero).
inline std::uint32_t BitsAt(const std::uint8_t* data, std::size_t totalBytes, std::uint64_t pos,
                            int bits) {
    const std::size_t byte = static_cast<std::size_t>(pos >> 3);
    const unsigned shift = static_cast<unsigned>(pos & 7);
    std::uint64_t window;
    if (totalBytes - byte >= 8) {
        std::memcpy(&window, data + byte, 8);
        window = __builtin_bswap64(window);
    } else {
        window = 0;
        const std::size_t left = totalBytes - byte;
        for (std::size_t k = 0; k < 8; ++k)
            window = (window << 8) | (k < left ? data[byte + k] : 0u);
    }
    return static_cast<std::uint32_t>((window << shift) >> (64 - bits));
}

// The widths that fill whole octets get loops the compiler can widen; the packed number goes
// through an int (exact below 2^31) so that the conversion to double vectorises.
inline float Scaled(std::int32_t packed, double scale, double offset) {
    return static_cast<float>(static_cast<double>(packed) * scale + offset);
}

}  // namespace

void UnpackValues(const std::uint8_t* data, std::size_t totalBytes, std::uint64_t firstBit,
                  int bits, std::size_t count, double scale, double offset, float* out) {
    const std::uint64_t totalBits = static_cast<std::uint64_t>(totalBytes) * 8;
    std::size_t avail = 0;  // values whose bits lie wholly inside the data
    if (bits > 0 && firstBit < totalBits)
        avail = static_cast<std::size_t>(
            std::min<std::uint64_t>(count, (totalBits - firstBit) / static_cast<unsigned>(bits)));

    std::size_t k = 0;
    if ((firstBit & 7) == 0) {
        const std::uint8_t* p = data + (firstBit >> 3);
        switch (bits) {
            case 8:
                for (; k < avail; ++k) out[k] = Scaled(p[k], scale, offset);
                break;
            case 12:
                for (; k + 1 < avail; k += 2) {
                    const std::uint8_t* q = p + k / 2 * 3;
                    out[k] = Scaled((q[0] << 4) | (q[1] >> 4), scale, offset);
                    out[k + 1] = Scaled(((q[1] & 0x0F) << 8) | q[2], scale, offset);
                }
                break;
            case 16:
                for (; k < avail; ++k)
                    out[k] = Scaled((p[2 * k] << 8) | p[2 * k + 1], scale, offset);
                break;
            case 24:
                for (; k < avail; ++k)
                    out[k] = Scaled((p[3 * k] << 16) | (p[3 * k + 1] << 8) | p[3 * k + 2], scale,
                                    offset);
                break;
            default:
                break;
        }
    }
    for (; k < avail; ++k) {
        const std::uint32_t packed =
            BitsAt(data, totalBytes, firstBit + static_cast<std::uint64_t>(k) * bits, bits);
        out[k] = static_cast<float>(packed * scale + offset);
    }
    // Past the data (or with no bits at all) every value is the packed number 0.
    const float none = static_cast<float>(0.0 * scale + offset);
    std::fill(out + k, out + count, none);
}

std::uint64_t PackValues(const std::uint32_t* values, std::size_t count, int bits,
                         std::uint8_t* out, std::size_t totalBytes, unsigned firstBit) {
    if (bits <= 0 || bits > 32 || totalBytes == 0 || firstBit > 7) return 0;
    const std::uint64_t room = static_cast<std::uint64_t>(totalBytes) * 8 - firstBit;
    const std::size_t fit = static_cast<std::size_t>(
        std::min<std::uint64_t>(count, room / static_cast<unsigned>(bits)));
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    // acc holds accBits bits not yet stored (fewer than 32 between values), the first of them
    // highest.
    std::uint64_t acc = firstBit == 0 ? 0 : static_cast<std::uint64_t>(out[0] >> (8 - firstBit));
    int accBits = static_cast<int>(firstBit);
    std::size_t o = 0;
    for (std::size_t k = 0; k < fit; ++k) {
        acc = (acc << bits) | (values[k] & mask);
        accBits += bits;
        if (accBits >= 32) {
            accBits -= 32;
            const auto word = static_cast<std::uint32_t>(acc >> accBits);
            out[o] = static_cast<std::uint8_t>(word >> 24);
            out[o + 1] = static_cast<std::uint8_t>(word >> 16);
            out[o + 2] = static_cast<std::uint8_t>(word >> 8);
            out[o + 3] = static_cast<std::uint8_t>(word);
            o += 4;
        }
    }
    while (accBits >= 8) {
        accBits -= 8;
        out[o++] = static_cast<std::uint8_t>(acc >> accBits);
    }
    if (accBits > 0) out[o] = static_cast<std::uint8_t>(acc << (8 - accBits));
    return static_cast<std::uint64_t>(fit) * static_cast<unsigned>(bits);
}
