// PCX screen images: encoding, round trips and refused files.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "NordlyxFixtures.h"
#include "NordlyxWriter.h"
#include "Pcx.h"

namespace {

// The 64-byte palette handed to every PcxWrite in these tests.
const uint8_t kColours[64] = {
    0, 0, 0, 0, 0, 0, 128, 0, 0, 128, 0, 0, 0, 128, 128, 0,     128, 0, 0, 0, 128, 0, 128, 0,
    128, 128, 0, 0, 192, 192, 192, 0, 128, 128, 128, 0, 255, 0, 0, 0, 0, 255, 0, 0,
    255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 255, 255, 0};

// A run is written as a count byte of 192 plus its length and then the value, so 255 is a run of
// 63. A single byte below 192 is written bare, while one of 192 or more gets the count byte 193 in
// front of it.
TEST(Pcx, RunsAreAtMost63AndHighSingleBytesAreMarked) {
    struct Case {
        const char* name;
        std::vector<uint8_t> line;
        std::vector<uint8_t> encoded;
    } cases[] = {
        {"single 200", {200}, {193, 200}},
        {"single 5", {5}, {5}},
        {"pair", {7, 7, 9}, {194, 7, 9}},
        {"single 191 and 192", {191, 192}, {191, 193, 192}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        PcxEncodeLine(c.line.data(), c.line.size(), out);
        EXPECT_EQ(c.encoded, out) << c.name;
    }
    // 320 bytes of 5: five runs of 63 and one of 5.
    std::vector<uint8_t> line(320, 5), out;
    PcxEncodeLine(line.data(), line.size(), out);
    // 320 = 5 * 63 + 5, so five bytes of 255 and a closing 192 + 5 = 197, each followed by the
    // value 5.
    const std::vector<uint8_t> expected{255, 5, 255, 5, 255, 5, 255, 5, 255, 5, 197, 5};
    EXPECT_EQ(expected, out);
}

TEST(Pcx, AWrittenFileReadsBackTheSamePixels) {
    nxtest::TempFolder dir;
    std::vector<uint8_t> pixels(kPcxImageBytes);
    std::mt19937 rng(7);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i / 320) % 3 == 0 ? uint8_t(rng()) : uint8_t((i / 1000) * 0x11);
    const auto file = dir.Path() / "tile.pcx";
    ASSERT_TRUE(PcxWrite(file, pixels.data(), kColours));
    std::vector<uint8_t> back(kPcxImageBytes, 0xEE);
    ASSERT_EQ(back.data(), PcxRead(file, back.data()));
    EXPECT_EQ(pixels, back);

    // The top line of the picture is the last buffer row; the palette is stored as RGB.
    std::string bytes(128, '\0');
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_EQ(128u, std::fread(bytes.data(), 1, 128, f));
    std::fclose(f);
    EXPECT_EQ(char(128), bytes[16 + 3 * 1 + 0]);  // colour 1: red 128 (blue-green-red 0,0,128)
    // Header byte 65 holds 4 planes and byte 66 holds 80 bytes per plane line, which is 640 pixels
    // at one bit each.
    EXPECT_EQ(4, bytes[65]);
    EXPECT_EQ(80, bytes[66]);
}

TEST(Pcx, APixelLandsInItsPlanes) {
    nxtest::TempFolder dir;
    std::vector<uint8_t> pixels(kPcxImageBytes, 0);
    // Index 479 * 320 is the first byte of the last buffer row, the picture's top line. Its high
    // nibble is the left pixel.
    pixels[size_t(479) * 320] = 0xA0;  // top-left pixel colour 10 (planes 1 and 3)
    ASSERT_TRUE(PcxWrite(dir.Path() / "p.pcx", pixels.data(), kColours));
    std::FILE* f = std::fopen((dir.Path() / "p.pcx").c_str(), "rb");
    std::vector<uint8_t> data(4096);
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    // First line: plane 0 all zero (80 bytes: a run of 63 and one of 17), then plane 1 starts
    // with 0x80.
    const std::vector<uint8_t> start{255, 0, 209, 0, 0x80, 255, 0};
    // The 80 zero bytes are 63 + 17, written as 255 and 209 each followed by 0. The value 0x80 is
    // below 192, so it is written bare.
    EXPECT_EQ(start, std::vector<uint8_t>(data.begin() + 128, data.begin() + 135));
}

// Each case damages one header byte of a good file, or cuts the file short, and PcxRead must
// return null. The final checks confirm that a missing file also reads as null and that PcxWrite
// refuses an empty path, null pixels or a missing folder.
TEST(Pcx, OtherKindsAndShortFilesAreRefused) {
    nxtest::TempFolder dir;
    std::vector<uint8_t> pixels(kPcxImageBytes, 0x12);
    const auto file = dir.Path() / "a.pcx";
    ASSERT_TRUE(PcxWrite(file, pixels.data(), kColours));
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::vector<uint8_t> good(400000);
    good.resize(std::fread(good.data(), 1, good.size(), f));
    std::fclose(f);
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
        size_t size;
    } cases[] = {
        {"8 bits a pixel", 3, 8, 0}, {"version 3", 1, 3, 0}, {"not ZSoft", 0, 11, 0},
        {"3 planes", 65, 3, 0},      {"ends early", 0, 10, 1000}, {"header only", 0, 10, 128},
    };
    std::vector<uint8_t> buffer(kPcxImageBytes);
    for (const auto& c : cases) {
        auto bytes = good;
        bytes[c.at] = c.value;
        if (c.size) bytes.resize(c.size);
        nordlyx::WriteBytes(dir.Path() / "bad.pcx", bytes);
        EXPECT_EQ(nullptr, PcxRead(dir.Path() / "bad.pcx", buffer.data())) << c.name;
    }
    EXPECT_EQ(nullptr, PcxRead(dir.Path() / "missing.pcx", buffer.data()));
    EXPECT_FALSE(PcxWrite("", pixels.data(), kColours));
    EXPECT_FALSE(PcxWrite(file, nullptr, kColours));
    EXPECT_FALSE(PcxWrite(dir.Path() / "no" / "such" / "x.pcx", pixels.data(), kColours));
}

TEST(Pcx, DibHeaderDescribesTheImage) {
    PcxBitmapInfoHeader h;
    // Filling the header with 0xFF first shows that every checked field is written. 153600 is 640
    // * 480 pixels at 4 bits.
    std::memset(&h, 0xFF, sizeof h);
    ASSERT_EQ(&h, PcxMakeDibHeader(&h));
    EXPECT_EQ(40u, h.size);
    EXPECT_EQ(640, h.width);
    EXPECT_EQ(480, h.height);
    EXPECT_EQ(4, h.bitCount);
    EXPECT_EQ(153600u, h.sizeImage);
    EXPECT_EQ(0u, h.clrUsed);
}

}  // namespace
