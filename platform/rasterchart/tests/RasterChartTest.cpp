/*
 * Tests write a small Mercator chart with kap::Write into a temporary folder, then check it with
 * GDAL's gdalinfo tool and with the mtsdk functions: the header and palette, the tiles, pixel and
 * position conversion, and the codes of failed opens. Each fixture test initialises the library in
 * SetUp and shuts it down in TearDown. A separate test opens the sample chart from the data folder
 * and does its own Initialise and Shutdown.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "KapWriter.h"
#include "Mercator.h"
#include "MtSdk.h"
#include "TestSupport.h"

namespace {

constexpr int kW = 300, kH = 200;
constexpr double kWest = 23.0, kEast = 23.3, kNorth = 59.9;

// A Mercator chart: equal scale on both axes, the north-west corner at pixel (0, 0).
double LonAt(double x) { return kWest + x * (kEast - kWest) / kW; }
// Rows grow southward, so row y lies y steps of 0.3 / 300 = 0.001 below the north edge's Mercator
// ordinate, in the same units as the longitude step.
double LatAt(double y) { return LatitudeOfOrdinate(MercatorOrdinate(kNorth) - y * (kEast - kWest) / kW); }

kap::Chart SmallChart() {
    kap::Chart c;
    c.name = "Test Bay";
    c.width = kW;
    c.height = kH;
    c.scale = 25000;
    // Pixel values index these colours from 1: 1 is the sea (212, 234, 247), 2 the island (232,
    // 217, 168) and 3 the black line; 0 is refused by the writer.
    c.palette = {{212, 234, 247}, {232, 217, 168}, {0, 0, 0}};
    c.pixels.assign(static_cast<size_t>(kW) * kH, 1);
    for (int y = 50; y < 120; ++y)
        for (int x = 40; x < 260; ++x) c.pixels[static_cast<size_t>(y) * kW + x] = 2;  // an island
    for (int x = 0; x < kW; ++x) c.pixels[static_cast<size_t>(150) * kW + x] = 3;    // a line
    // Five reference points, the four corner pixels and the centre (150, 100), each given as pixel
    // x, y and then its latitude and longitude.
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {kW - 1, kH - 1}, {0, kH - 1}, {150, 100}})
        c.refs.push_back({x, y, LatAt(y), LonAt(x)});
    // The border runs along the outer pixel edges (x 300, y 200), not along the centres of the
    // last pixels.
    c.border = {{LatAt(0), LonAt(0)}, {LatAt(0), LonAt(kW)}, {LatAt(kH), LonAt(kW)}, {LatAt(kH), LonAt(0)}};
    return c;
}

// The command's error output is thrown away; an empty string comes back when the pipe cannot be
// started.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    return out;
}

class RasterChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test writes a fresh chart into its own temporary folder.
        m_path = (m_data.Path() / "test.kap").string();
        std::string error;
        ASSERT_TRUE(kap::Write(m_path, SmallChart(), error)) << error;
        ASSERT_EQ(mtsdk::Initialise(0), 1);
    }
    // Shutdown also closes any chart a test leaves open.
    void TearDown() override { mtsdk::Shutdown(); }
    TempDataFolder m_data;
    std::string m_path;
};

// GDAL's own tool reads the written chart with its size and reference points.
TEST_F(RasterChartTest, GdalinfoReadsTheWrittenChart) {
    const std::string info = RunCommand("gdalinfo '" + m_path + "'");
    EXPECT_NE(info.find("Driver: BSB/"), std::string::npos) << info;
    EXPECT_NE(info.find("Size is 300, 200"), std::string::npos) << info;
    // Its five reference points; the top-left one puts pixel (0, 0) at 59 54'N 23 00'E.
    EXPECT_NE(info.find("GCP[  4]: Id=GCP_5"), std::string::npos) << info;
    // Exactly five points: index 4 is listed and index 5 is not.
    EXPECT_EQ(info.find("GCP[  5]"), std::string::npos);
    const size_t upperLeft = info.find("Upper Left"), upperRight = info.find("Upper Right");
    ASSERT_NE(upperLeft, std::string::npos) << info;
    // The search starts at "Upper Left", so the match has to be on that corner's line.
    EXPECT_NE(info.find("( 23d 0' 0.00\"E, 59d54' 0.00\"N)", upperLeft), std::string::npos) << info;
    // The right edge (pixel 300) lies at 23 18'E, where the chart's own scale puts it.
    EXPECT_NE(info.find("( 23d18' 0.00\"E, 59d54' 0.00\"N)", upperRight), std::string::npos) << info;
}

TEST_F(RasterChartTest, OpenDescribesTheChart) {
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    ASSERT_EQ(mtsdk::OpenChart(m_path.c_str(), &handle, &header, 1), 0);
    ASSERT_NE(header, nullptr);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(header->imageWidth, kW);
    EXPECT_EQ(header->imageHeight, kH);
    EXPECT_EQ(header->scale, 25000);
    EXPECT_STREQ(header->name, "Test Bay");
    ASSERT_EQ(header->borderCount, 4);
    EXPECT_NEAR(header->borderPoints[2].lat, LatAt(kH), 1e-7);
    const mtsdk::LogPalette* palette = mtsdk::Palette(handle, 0, 1);
    ASSERT_NE(palette, nullptr);
    EXPECT_GE(palette->count, 3);
    mtsdk::CloseChart(handle);
    // After CloseChart the handle is unknown, so Palette gives null.
    EXPECT_EQ(mtsdk::Palette(handle, 0, 1), nullptr);
}

TEST_F(RasterChartTest, TilesAreBottomUpBitmapsOfTheImage) {
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    ASSERT_EQ(mtsdk::OpenChart(m_path.c_str(), &handle, &header, 1), 0);
    const mtsdk::LogPalette* palette = mtsdk::Palette(handle, 0, 1);
    // Tile (1, 1) covers pixels 0 to 255 of the first column; its width and height are read from
    // offsets 4 and 8 of the bitmap header.
    auto* tile = static_cast<const uint8_t*>(mtsdk::Tile(handle, 1, 1, 1));
    ASSERT_NE(tile, nullptr);
    int32_t width, height;
    std::memcpy(&width, tile + 4, 4);
    std::memcpy(&height, tile + 8, 4);
    EXPECT_EQ(width, mtsdk::kTileWidth);
    EXPECT_EQ(height, mtsdk::kTileHeight);
    const uint8_t* bits = tile + 40 + 4 * 256;
    // Bottom-up rows: row y from the top is stored as row 255 - y, 256 bytes apart. For (100, 80)
    // that is byte 175 * 256 + 100.
    auto at = [&](int x, int y) { return bits[static_cast<size_t>(mtsdk::kTileHeight - 1 - y) * 256 + x]; };
    // (100, 80) lies inside the island (x 40 to 259, y 50 to 119); (10, 10) lies in the sea.
    const auto& island = palette->entries[at(100, 80)];
    EXPECT_EQ(island.red, 232);  // the island's colour
    const auto& sea = palette->entries[at(10, 10)];
    EXPECT_EQ(sea.red, 212);
    mtsdk::FreeTile(const_cast<uint8_t*>(tile));
    // Column 2 covers x 256 to 299.
    void* edge = mtsdk::Tile(handle, 2, 1, 1);  // the right-hand tile, cut at the image edge
    EXPECT_NE(edge, nullptr);
    mtsdk::FreeTile(edge);
    // 300 pixels fill only two 256-wide columns, and columns count from 1, so both 3 and 0 are out
    // of range.
    EXPECT_EQ(mtsdk::Tile(handle, 3, 1, 1), nullptr);  // two tile columns only
    EXPECT_EQ(mtsdk::Tile(handle, 0, 1, 1), nullptr);
}

TEST_F(RasterChartTest, PixelsAndPositionsConvertThroughTheReferencePoints) {
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    ASSERT_EQ(mtsdk::OpenChart(m_path.c_str(), &handle, &header, 1), 0);
    // Two corners, a point between pixels and the centre reference point. The positions must match
    // to 1e-6 degrees and the round trip back to pixels to 0.01.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {299.0, 199.0}, {75.5, 20.25}, {150.0, 100.0}}) {
        mtsdk::Conversion c;
        c.x = x;
        c.y = y;
        ASSERT_NE(mtsdk::PixelToLatLon(&c, header, 1), 0);
        EXPECT_NEAR(c.lat, LatAt(y), 1e-6);
        EXPECT_NEAR(c.lon, LonAt(x), 1e-6);
        // Setting the pixel to -1 makes LatLonToPixel fill it in itself.
        c.x = c.y = -1;
        ASSERT_NE(mtsdk::LatLonToPixel(&c, header, 1), 0);
        EXPECT_NEAR(c.x, x, 0.01);
        EXPECT_NEAR(c.y, y, 0.01);
    }
}

TEST_F(RasterChartTest, FailedOpensSayWhy) {
    // The handle starts at 7 to show that a failed open resets it to 0.
    int32_t handle = 7;
    mtsdk::ChartHeader* header = nullptr;
    m_data.Write("junk.kap", "not a chart");
    EXPECT_LT(mtsdk::OpenChart((m_data.Path() / "junk.kap").c_str(), &handle, &header, 1), 0);
    EXPECT_EQ(handle, 0);
    int32_t code = 0;
    char text[1024];
    mtsdk::LastError(&code, text, sizeof text);
    EXPECT_EQ(code, -1);
    EXPECT_NE(std::string(text).find("junk.kap"), std::string::npos);

    // The same chart written without REF points opens with -2.
    kap::Chart noRefs = SmallChart();
    noRefs.refs.clear();
    std::string error;
    ASSERT_TRUE(kap::Write(m_path, noRefs, error));
    EXPECT_EQ(mtsdk::OpenChart(m_path.c_str(), &handle, &header, 1), -2);

    // After this Shutdown the library is no longer initialised, so the open gives -3.
    mtsdk::Shutdown();
    EXPECT_EQ(mtsdk::OpenChart(m_path.c_str(), &handle, &header, 1), -3);
}

TEST(KapWriter, RefusesPixelsOutsideThePalette) {
    kap::Chart c = SmallChart();
    // Pixel value 0 has no palette entry and is refused before any file is written, so the palette
    // error comes even for a folder that does not exist. With the value restored, the write fails
    // at the path.
    c.pixels[5] = 0;
    std::string error;
    EXPECT_FALSE(kap::Write("/nonexistent/x.kap", c, error));
    EXPECT_EQ(error, "pixel outside the palette");
    c.pixels[5] = 1;
    EXPECT_FALSE(kap::Write("/nonexistent/x.kap", c, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace

namespace {

// The sample chart is 1600 pixels wide at scale 1:100000, and its top-left pixel lies at 60.2 N,
// 22.5 E.
TEST(SampleRasterChart, HankoChartOpensAndPlacesHanko) {
    ASSERT_EQ(mtsdk::Initialise(0), 1);
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    ASSERT_EQ(mtsdk::OpenChart((SampleDataDir() / "charts" / "hanko.kap").c_str(), &handle, &header, 1), 0);
    EXPECT_EQ(header->imageWidth, 1600);
    EXPECT_EQ(header->scale, 100000);
    mtsdk::Conversion c;
    c.x = 0;
    c.y = 0;
    ASSERT_NE(mtsdk::PixelToLatLon(&c, header, 1), 0);
    EXPECT_NEAR(c.lat, 60.2, 1e-4);
    EXPECT_NEAR(c.lon, 22.5, 1e-4);
    mtsdk::Shutdown();
}

}  // namespace
