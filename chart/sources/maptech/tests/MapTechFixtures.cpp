/*
 * Builds and writes the small charts the tests read. MercatorChart fills a kap::Chart with a
 * three-colour palette, a fixed pixel pattern, reference points and a border, all placed with one
 * degrees-per-pixel step so both axes share a scale, and LatOfRow turns a row into a latitude by
 * the same rule. WriteKap writes such a chart to disk, while WriteHdrChart reuses MercatorChart at
 * 700 x 500 with a 16-colour palette from HdrColour and writes a header plus four PCX tiles, each
 * filled with a single palette index.
 */
#include "MapTechFixtures.h"

#include <vector>

#include <gtest/gtest.h>

#include "Mercator.h"
#include "Pcx.h"

namespace maptest {

// Steps the Mercator ordinate of the north edge down by the chart's degrees of longitude per
// pixel: 300 pixels from 23.0 to 23.3 give 0.001 a row, so row 100 lies 0.1 below the north edge's
// ordinate.
double LatOfRow(const kap::Chart& chart, double north, double west, double east, double y) {
    return LatitudeOfOrdinate(MercatorOrdinate(north) - y * (east - west) / chart.width);
}

kap::Chart MercatorChart(const std::string& name, double west, double north, double east, int width,
                         int height, int scale) {
    kap::Chart c;
    c.name = name;
    c.width = width;
    c.height = height;
    c.scale = scale;
    c.palette = {{0xd4, 0xea, 0xf7}, {0xe8, 0xd9, 0xa8}, {0, 0, 0}};
    c.pixels.assign(size_t(width) * height, 1);
    for (int y = 50; y < 120 && y < height; ++y)
        for (int x = 40; x < 260 && x < width; ++x) c.pixels[size_t(y) * width + x] = 2;
    if (height > 150)
        for (int x = 0; x < width; ++x) c.pixels[size_t(150) * width + x] = 3;
    auto lon = [&](double x) { return west + x * (east - west) / width; };
    auto lat = [&](double y) { return LatOfRow(c, north, west, east, y); };
    // References use the last pixel's index (width - 1, height - 1), while the border below uses
    // width and height, the chart's outer edge, in the order north-west, north-east, south-east,
    // south-west.
    for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {width - 1, height - 1}, {0, height - 1}, {width / 2, height / 2}})
        c.refs.push_back({x, y, lat(y), lon(x)});
    c.border = {{lat(0), lon(0)}, {lat(0), lon(width)}, {lat(height), lon(width)}, {lat(height), lon(0)}};
    return c;
}

std::filesystem::path WriteKap(const std::filesystem::path& dir, const std::string& file, const kap::Chart& chart) {
    std::filesystem::create_directories(dir);
    const auto path = dir / file;
    std::string error;
    EXPECT_TRUE(kap::Write(path.string(), chart, error)) << error;
    return path;
}

// Opaque ARGB with red i*16, green 255 - i*16 and blue i*8; for example i = 4 gives 0xff40bf20.
uint32_t HdrColour(int i) { return 0xff000000u | uint32_t(i * 16) << 16 | uint32_t(255 - i * 16) << 8 | uint32_t(i * 8); }

std::filesystem::path WriteHdrChart(const std::filesystem::path& root, const std::string& name, double west,
                                    double north, double east) {
    kap::Chart c = MercatorChart(name, west, north, east, 700, 500, 20000);
    c.palette.clear();
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = HdrColour(i);
        c.palette.push_back({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    }
    std::filesystem::create_directories(root / "set1");
    std::filesystem::create_directories(root / name);
    const auto path = root / "set1" / (name + ".hdr");
    std::string error;
    EXPECT_TRUE(kap::WriteHeader(path.string(), c, error)) << error;
    // The PCX palette keeps four bytes per colour, in the order blue, green, red, zero.
    uint8_t colours[64];
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = HdrColour(i);
        colours[4 * i] = uint8_t(rgb);
        colours[4 * i + 1] = uint8_t(rgb >> 8);
        colours[4 * i + 2] = uint8_t(rgb >> 16);
        colours[4 * i + 3] = 0;
    }
    const struct {
        const char* ext;
        int colour;
    } tiles[] = {{"A01", 4}, {"B01", 5}, {"A02", 6}, {"B02", 7}};
    std::vector<uint8_t> pixels(kPcxImageBytes);
    for (const auto& t : tiles) {
        // Each byte carries the tile's index in both halves, so colour 5 becomes 0x55.
        std::fill(pixels.begin(), pixels.end(), uint8_t(t.colour << 4 | t.colour));
        EXPECT_TRUE(PcxWrite(root / name / (name + "." + t.ext), pixels.data(), colours));
    }
    return path;
}

}  // namespace maptest
