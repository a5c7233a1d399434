#pragma once
// Bit cursors over the two bit streams of a GRIB edition 1 message: the packed values of the
// binary data section (a fixed number of bits per value, most significant bit first, values
// packed back to back) and the bit map (one bit per grid point, 1 = value present).
//
// Neither cursor ever touches a byte outside the buffer it was started on: a value whose last
// bit would lie beyond the data reads as 0 and consumes nothing, a bit past the map reads as 0.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

/// An allocator that leaves new elements of a trivial type uninitialised: the buffers of a
/// message (its sections, its grids) are filled right after they are sized, and zero-filling
/// them first cost as much as reading them.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U; // default-initialised: left as it is
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

/// A buffer whose resize() leaves the new elements for the caller to fill.
template <typename T>
using GribBuffer = std::vector<T, UninitialisedAllocator<T>>;

/// Unpacks count values of bitsPerValue bits (0 to 32) from data (totalBytes octets), starting
/// firstBit bits into it, as value = packed * scale + offset rounded to float, exactly as
/// PackedBits::Read would give them one after the other: a value whose last bit lies beyond
/// the data reads as packed 0. Common widths (8, 12, 16, 24 bits on an octet boundary) take
/// paths of their own; the others are read a 64-bit word at a time.
void UnpackValues(const std::uint8_t* data, std::size_t totalBytes, std::uint64_t firstBit,
                  int bitsPerValue, std::size_t count, double scale, double offset, float* out);

/// Packs count values (their low bitsPerValue bits, 1 to 32) back to back, most significant
/// bit first, into out (totalBytes octets) from bit firstBit (0 to 7) of its first octet; the
/// bits of out behind the last value written are zero, those before firstBit are kept. Values
/// that would run past the buffer are dropped. Returns the number of bits written.
std::uint64_t PackValues(const std::uint32_t* values, std::size_t count, int bitsPerValue,
                         std::uint8_t* out, std::size_t totalBytes, unsigned firstBit = 0);

class PackedBits {
public:
    /// Reads totalBytes octets of data holding values of bitsPerValue bits (0 to 32).
    void Start(std::size_t totalBytes, int bitsPerValue, const std::uint8_t* data)
    {
        m_data = data;
        m_out = nullptr;
        m_totalBits = static_cast<std::uint64_t>(totalBytes) * 8;
        m_bits = bitsPerValue;
        m_pos = 0;
    }

    /// Writes values of bitsPerValue bits into buffer (totalBytes octets, zero-filled by the
    /// caller); values that do not fit are dropped.
    void StartWriting(std::size_t totalBytes, int bitsPerValue, std::uint8_t* buffer)
    {
        Start(totalBytes, bitsPerValue, buffer);
        m_out = buffer;
    }

    /// The next value; 0 once the data is used up (nothing is consumed then). A field of 0 bits
    /// per value reads 0 every time and consumes nothing.
    std::uint32_t Read()
    {
        if (m_bits <= 0 || m_pos + static_cast<std::uint64_t>(m_bits) > m_totalBits)
            return 0;
        const std::size_t byte = static_cast<std::size_t>(m_pos >> 3);
        const unsigned shift = static_cast<unsigned>(m_pos & 7);
        std::uint64_t window;
        if (m_totalBits - (static_cast<std::uint64_t>(byte) * 8) >= 64) {
            std::memcpy(&window, m_data + byte, 8);
            window = __builtin_bswap64(window);
        } else {
            window = 0;
            const std::size_t left = static_cast<std::size_t>(m_totalBits / 8) - byte;
            for (std::size_t k = 0; k < 8; ++k)
                window = (window << 8) | (k < left ? m_data[byte + k] : 0u);
        }
        m_pos += static_cast<std::uint64_t>(m_bits);
        return static_cast<std::uint32_t>((window << shift) >> (64 - m_bits));
    }

    /// Appends one value (only its low bitsPerValue bits), the octets it touches at once.
    void Write(std::uint32_t value)
    {
        if (m_out == nullptr || m_bits <= 0 ||
            m_pos + static_cast<std::uint64_t>(m_bits) > m_totalBits)
            return;
        m_pos += PackValues(&value, 1, m_bits, m_out + (m_pos >> 3),
                            static_cast<std::size_t>((m_totalBits - (m_pos & ~7ull)) / 8),
                            static_cast<unsigned>(m_pos & 7));
    }

    /// Bits left behind the last value read or written.
    std::int64_t Remaining() const { return static_cast<std::int64_t>(m_totalBits - m_pos); }

private:
    const std::uint8_t* m_data = nullptr;
    std::uint8_t* m_out = nullptr;
    std::uint64_t m_totalBits = 0;
    std::uint64_t m_pos = 0;
    int m_bits = 0;
};

class BitmapBits {
public:
    /// Reads count bits of the map; mapBytes is the size of the buffer (bits beyond it read 0).
    void Start(std::size_t count, const std::uint8_t* map, std::size_t mapBytes)
    {
        m_map = map;
        m_out = nullptr;
        m_allowed = count < mapBytes * 8 ? count : mapBytes * 8;
        m_taken = 0;
    }

    /// Writes count bits into buffer (zero-filled by the caller, at least (count + 7) / 8 octets).
    void StartWriting(std::size_t count, std::uint8_t* buffer)
    {
        m_map = buffer;
        m_out = buffer;
        m_allowed = count;
        m_taken = 0;
    }

    /// True when the next point is present; false after the allowed count.
    bool Read()
    {
        if (m_taken >= m_allowed)
            return false;
        const std::size_t k = m_taken++;
        return (m_map[k >> 3] >> (7 - (k & 7))) & 1u;
    }

    void Write(bool bit)
    {
        if (m_out == nullptr || m_taken >= m_allowed)
            return;
        const std::size_t k = m_taken++;
        if (bit)
            m_out[k >> 3] |= static_cast<std::uint8_t>(0x80u >> (k & 7));
    }

    std::size_t Taken() const { return m_taken; }

private:
    const std::uint8_t* m_map = nullptr;
    std::uint8_t* m_out = nullptr;
    std::size_t m_allowed = 0;
    std::size_t m_taken = 0;
};
