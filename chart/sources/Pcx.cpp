/*
 * Reads and writes the 640 x 480 16-colour PCX screen images of the raster charts. PcxRead loads
 * the whole file, checks the header fields it relies on, expands the run markers into one 320-byte
 * line of four planes at a time, turns each line into packed 4-bit pixels and stores it bottom-up.
 * PcxWrite goes the other way: it builds the 128-byte header, turns each memory row, from the top
 * of the picture down, into planes and run-length encodes them. The two plane helpers are the only
 * link between the packed layout and the planar one.
 */
#include "Pcx.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Bytes of one plane in one line: 640 pixels at one bit each.
constexpr int kPlaneBytes = 80;
constexpr char kHeaderText[] = "Veltrane chart screen";

// Lets unique_ptr close a file on every early return.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Four plane lines of 80 bytes to 320 bytes of packed 4-bit pixels.
void PlanesToPixels(const uint8_t* planes, uint8_t* row) {
    for (int i = 0; i < kPlaneBytes; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            int v = 0;
            // Bit k of the pixel comes from plane k at the same byte and bit, so a pixel whose bit
            // is set only in planes 0 and 2 gets the value 5.
            for (int k = 0; k < 4; ++k) v |= ((planes[k * kPlaneBytes + i] >> (7 - bit)) & 1) << k;
            const int x = i * 8 + bit;
            uint8_t& b = row[x / 2];
            // Only the pixel's own nibble changes, so the row need not be cleared first; x = 5
            // lands in the low nibble of byte 2.
            b = (x & 1) ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | (v << 4));
        }
    }
}

void PixelsToPlanes(const uint8_t* row, uint8_t* planes) {
    // Cleared because bits are only ever ORed in.
    std::memset(planes, 0, 4 * kPlaneBytes);
    for (int x = 0; x < kPcxWidth; ++x) {
        // Even x is the high nibble. For x = 10 with value 5, byte 1 of planes 0 and 2 gets the
        // bit 0x20.
        const int v = (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
        for (int k = 0; k < 4; ++k)
            if (v & (1 << k)) planes[k * kPlaneBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
}

}  // namespace

// A null header comes back null and untouched; 40 is the size the header's static_assert fixes.
PcxBitmapInfoHeader* PcxMakeDibHeader(PcxBitmapInfoHeader* h) {
    if (!h) return h;
    *h = PcxBitmapInfoHeader{40, kPcxWidth, kPcxHeight, 1, 4, 0, uint32_t(kPcxImageBytes), 0, 0, 0, 0};
    return h;
}

uint8_t* PcxRead(const std::filesystem::path& path, uint8_t* buffer) {
    if (!buffer || path.empty()) return nullptr;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return nullptr;
    // The whole file is read into memory before anything is checked.
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) data.insert(data.end(), chunk, chunk + n);
    // Shorter than the fixed 128-byte header.
    if (data.size() < 128) return nullptr;
    const uint8_t* h = data.data();
    // Manufacturer 10, version 5, encoding 1, 1 bit a pixel, 4 planes and 80 bytes a plane line;
    // the window and palette are not checked.
    if (h[0] != 10 || h[1] != 5 || h[2] != 1 || h[3] != 1 || h[65] != 4 ||
        (h[66] | h[67] << 8) != kPlaneBytes)
        return nullptr;
    size_t pos = 128;
    uint8_t line[4 * kPlaneBytes];
    // Decoded apart from buffer, so buffer is only written once every line has decoded.
    std::vector<uint8_t> out(kPcxImageBytes);
    for (int y = 0; y < kPcxHeight; ++y) {
        size_t i = 0;
        while (i < sizeof line) {
            if (pos >= data.size()) return nullptr;
            uint8_t b = data[pos++];
            size_t count = 1;
            // A count of zero (marker 192) writes nothing but still uses up the byte after it.
            if (b >= 192) {
                count = b & 0x3F;
                if (pos >= data.size()) return nullptr;
                b = data[pos++];
            }
            // A run that would pass the end of the line is cut there.
            for (; count > 0 && i < sizeof line; --count) line[i++] = b;
        }
        PlanesToPixels(line, &out[size_t(kPcxHeight - 1 - y) * kPcxRowBytes]);
    }
    std::memcpy(buffer, out.data(), out.size());
    return buffer;
}

// Lines are encoded one at a time, so a run never continues into the next line.
void PcxEncodeLine(const uint8_t* line, size_t count, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < count) {
        const uint8_t b = line[i];
        size_t run = 1;
        while (i + run < count && run < 63 && line[i + run] == b) ++run;
        // A lone byte of 192 or more still needs the count-one marker 193, or it would be read
        // back as a marker.
        if (run >= 2 || b >= 192) out.push_back(uint8_t(192 + run));
        out.push_back(b);
        i += run;
    }
}

bool PcxWrite(const std::filesystem::path& path, const uint8_t* pixels, const uint8_t* colours) {
    if (!pixels || !colours || path.empty()) return false;
    uint8_t h[128] = {};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 1;
    // Window 0,0 to 639,479 and resolution 640 x 480, stored as little-endian words at bytes 4 to
    // 15.
    const uint16_t words[] = {0, 0, 639, 479, 640, 480};
    for (int i = 0; i < 6; ++i) {
        h[4 + 2 * i] = uint8_t(words[i]);
        h[5 + 2 * i] = uint8_t(words[i] >> 8);
    }
    // The table holds blue, green, red, reserved quadruples, and the header wants red, green, blue
    // triples.
    for (int c = 0; c < 16; ++c) {
        h[16 + 3 * c] = colours[4 * c + 2];
        h[17 + 3 * c] = colours[4 * c + 1];
        h[18 + 3 * c] = colours[4 * c];
    }
    h[65] = 4;
    // Low byte of a little-endian word; its high byte stays zero.
    h[66] = kPlaneBytes;
    h[68] = 1;
    // The text, with its terminating zero, fits in the 40 bytes after byte 88.
    std::memcpy(h + 88, kHeaderText, sizeof kHeaderText);
    std::vector<uint8_t> body;
    // 640 bytes a line is the most that 320 plane bytes can encode to: a marker before every byte.
    body.reserve(size_t(kPcxHeight) * 640);
    uint8_t planes[4 * kPlaneBytes];
    // Top row first, because the file stores its lines from the top down.
    for (int row = kPcxHeight - 1; row >= 0; --row) {
        PixelsToPlanes(pixels + size_t(row) * kPcxRowBytes, planes);
        PcxEncodeLine(planes, sizeof planes, body);
    }
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    if (std::fwrite(h, 1, sizeof h, f.get()) != sizeof h) return false;
    if (std::fwrite(body.data(), 1, body.size(), f.get()) != body.size()) return false;
    // Released so that fclose's own result, including a failed flush, decides the answer.
    return std::fclose(f.release()) == 0;
}
