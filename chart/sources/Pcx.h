#pragma once
// PCX screen images: 640 x 480 pixels, 16 colours in four bit planes, run-length encoded
// (ZSoft PCX version 5). The raster charts keep their tiles in such files.
//
// In memory an image is a bottom-up bitmap of 4 bits a pixel, two pixels a byte (the left pixel
// in the high nibble), 320 bytes a row, 153,600 bytes; row 0 is the bottom line of the picture.
//
// On disk: a 128-byte header (manufacturer 10, version 5, encoding 1, 1 bit a pixel, window
// 0,0-639,479, resolution 640 x 480, the 16-colour palette as RGB triples at byte 16, 4 planes
// at byte 65, 80 bytes a plane line at 66, palette information 1 at 68, a text at 88), then 480
// lines from the top down, each the four planes of 80 bytes one after the other (plane k holds
// bit k of each pixel, leftmost pixel in the most significant bit), encoded as one sequence:
// a byte of 192 or more is a run marker whose low six bits count the repeats of the next byte.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

constexpr int kPcxWidth = 640;
constexpr int kPcxHeight = 480;
constexpr int kPcxRowBytes = 320;
constexpr size_t kPcxImageBytes = size_t(kPcxRowBytes) * kPcxHeight;  ///< 153,600

/// The bitmap header that describes such an image.
struct PcxBitmapInfoHeader {
    uint32_t size;
    int32_t width, height;
    uint16_t planes, bitCount;
    uint32_t compression, sizeImage;
    int32_t xPelsPerMeter, yPelsPerMeter;
    uint32_t clrUsed, clrImportant;
};
static_assert(sizeof(PcxBitmapInfoHeader) == 40, "the bitmap header is 40 bytes");

/// Decodes a 640 x 480 16-colour PCX file into buffer (kPcxImageBytes); the buffer, or null
/// when the file is missing, unreadable, of another kind, or ends before its last line.
uint8_t* PcxRead(const std::filesystem::path& path, uint8_t* buffer);
/// Writes pixels (kPcxImageBytes) with a 16-entry colour table of blue, green, red, reserved
/// quadruples; false when an argument is missing, the file cannot be created or a write fails.
bool PcxWrite(const std::filesystem::path& path, const uint8_t* pixels, const uint8_t* colours);
/// Size 40, 640 x 480, 1 plane, 4 bits, no compression, 153,600 bytes; the rest 0.
PcxBitmapInfoHeader* PcxMakeDibHeader(PcxBitmapInfoHeader* header);
/// Run-length encodes one line of 320 plane bytes (runs of at most 63) onto out.
void PcxEncodeLine(const uint8_t* line, size_t count, std::vector<uint8_t>& out);
