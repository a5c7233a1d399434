// The raster charts: a KAP chart of our writer opened, converted and drawn, checked against
// GDAL's own reading of the file; ".hdr" charts with their PCX tiles.

#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include "MapTechChartSet.h"
#include "MapTechFixtures.h"
#include "MtSdk.h"
#include "TestSupport.h"

using namespace maptest;

namespace {

// The test chart's west, north and east edges in degrees; its south edge follows from the 200
// pixel rows through LatOfRow.
constexpr double kWest = 23.0, kNorth = 59.9, kEast = 23.3;
// A fresh canvas is filled with this value, so any pixel still equal to it was not painted by the
// chart.
constexpr uint32_t kUntouched = 0xffff0000;

// Returns everything the command wrote to standard output, or an empty string when popen fails; an
// empty answer later makes the JSON empty and stops the GDAL test.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

class RasterChartTest : public ::testing::Test {
protected:
    // Each test gets a freshly initialised library and a 300 x 200 pixel Mercator chart at
    // 1:25000, written as a KAP file into a temporary folder.
    void SetUp() override {
        ASSERT_EQ(mtsdk::Initialise(0), 1);
        chart = MercatorChart("Test Bay", kWest, kNorth, kEast, 300, 200, 25000);
        path = WriteKap(data.Path() / "charts", "bay.kap", chart);
    }
    void TearDown() override {
        // The set is destroyed first so that its chart handle is closed before the open handles
        // are counted and the library is shut down.
        set.reset();
        EXPECT_EQ(mtsdk::OpenChartCount(), 0) << "a chart handle was left open";
        mtsdk::Shutdown();
    }
    // The whole chart at one chart pixel per window pixel: 2 x 1 tiles of 256 pixels.
    MapTechChart& OpenWhole() {
        EXPECT_EQ(set->Open(path.string()), 1);
        // In a 512 x 256 window, ZoomFull gives zoom 1.0, one chart pixel per window pixel; the
        // 300 x 200 chart then spans 2 x 1 tiles of 256 pixels.
        set->SetWindow(512, 256);
        set->ZoomFull();
        EXPECT_DOUBLE_EQ(set->Chart()->Zoom(), 1.0);
        return *set->Chart();
    }
    static QImage Canvas(int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(kUntouched);
        return image;
    }

    TempDataFolder data;
    RecordingUi ui;
    kap::Chart chart;
    std::filesystem::path path;
    // The set is held by pointer so TearDown can destroy it before checking OpenChartCount.
    std::unique_ptr<MapTechChartSet> set = std::make_unique<MapTechChartSet>();
};

// GDAL, reading the same file on its own, finds the same size, the same reference points and
// puts the chart's corners where our conversions put them.
TEST_F(RasterChartTest, GdalReadsTheSameChartWeShow) {
    // Standard error is discarded and the path is single-quoted for the shell; if gdalinfo is
    // absent, the object is empty and the assertion below fails.
    const QJsonObject info =
        QJsonDocument::fromJson(QByteArray::fromStdString(RunCommand("gdalinfo -json '" + path.string() + "' 2>/dev/null")))
            .object();
    ASSERT_FALSE(info.isEmpty()) << "gdalinfo did not answer";
    EXPECT_EQ(info["driverShortName"].toString(), "BSB");
    EXPECT_EQ(info["size"].toArray()[0].toInt(), 300);
    EXPECT_EQ(info["size"].toArray()[1].toInt(), 200);
    const QJsonArray gcps = info["gcps"].toObject()["gcpList"].toArray();
    // GDAL must find one ground control point for each reference point written, at exactly the
    // same pixel and line.
    ASSERT_EQ(gcps.size(), qsizetype(chart.refs.size()));
    for (qsizetype i = 0; i < gcps.size(); ++i) {
        EXPECT_EQ(gcps[i].toObject()["pixel"].toDouble(), chart.refs[size_t(i)].x);
        EXPECT_EQ(gcps[i].toObject()["line"].toDouble(), chart.refs[size_t(i)].y);
    }

    MapTechChart& c = OpenWhole();
    const QJsonArray ring = info["wgs84Extent"].toObject()["coordinates"].toArray()[0].toArray();
    // GDAL's ring runs upper left, lower left, lower right, upper right (lon, lat).
    const struct {
        int x, y, corner;
    } corners[] = {{0, 0, 0}, {0, 200, 1}, {300, 200, 2}, {300, 0, 3}};
    for (const auto& k : corners) {
        position p;
        ASSERT_EQ(c.PixelToPos(&p, k.x, k.y), 1);
        const QJsonArray lonLat = ring[k.corner].toArray();
        // Positions are in 1/360000 degree, so they are divided back to degrees; 1e-5 degree is
        // well under a pixel of this chart.
        EXPECT_NEAR(p.Lon() / 360000.0, lonLat[0].toDouble(), 1e-5) << k.x << "," << k.y;
        EXPECT_NEAR(p.Lat() / 360000.0, lonLat[1].toDouble(), 1e-5) << k.x << "," << k.y;
        int x = -1, y = -1;
        ASSERT_NE(c.PosToPixel(p, &x, &y), 0);
        // At zoom 1.0 a window pixel is a chart pixel, so the round trip must land within one
        // pixel of the corner.
        EXPECT_NEAR(x, k.x, 1);
        EXPECT_NEAR(y, k.y, 1);
    }
}

// Window pixels to positions and back, at several zooms, within a pixel.
TEST_F(RasterChartTest, WindowPixelsRoundTripWithinAPixel) {
    ASSERT_EQ(set->Open(path.string()), 1);
    const struct {
        int w, h;
        double west, north, east, south;
    } views[] = {
        {800, 600, kWest, kNorth, kEast, 59.82},        // the whole chart, enlarged
        {200, 200, 23.05, 59.88, 23.10, 59.85},         // a part, taller than wide
        {1600, 1000, 23.1, 59.86, 23.2, 59.84},         // a wide window
    };
    for (const auto& v : views) {
        set->Chart()->ShowArea({0, 0, v.w, v.h}, P(v.west), P(v.north), P(v.east), P(v.south));
        // The window's two corners, an inner point and a point near the lower left are each
        // converted to a position and back.
        for (auto [x, y] : {std::pair{0, 0}, {v.w - 1, v.h - 1}, {v.w / 3, v.h / 2}, {17, v.h - 5}}) {
            position p;
            ASSERT_EQ(set->PixelToPos(&p, x, y), 1);
            int bx = -1, by = -1;
            ASSERT_NE(set->PosToPixel(p, &bx, &by), 0);
            EXPECT_LE(std::abs(bx - x), 1) << v.w << "x" << v.h << " at " << x << "," << y;
            EXPECT_LE(std::abs(by - y), 1) << v.w << "x" << v.h << " at " << x << "," << y;
        }
    }
}

TEST_F(RasterChartTest, ShowAreaFitsTheBoxIntoTheWindowShape) {
    ASSERT_EQ(set->Open(path.string()), 1);
    MapTechChart& c = *set->Chart();
    // A box of 150 x 100 chart pixels into windows of that shape, of a wider and a taller one.
    const double boxEast = kWest + 150 * (kEast - kWest) / 300;
    const double boxSouth = LatOfRow(chart, kNorth, kWest, kEast, 100);
    c.ShowArea({0, 0, 300, 200}, P(kWest), P(kNorth), P(boxEast), P(boxSouth));
    // Zoom is chart pixels per window pixel. For 150 x 100 chart pixels in 300 x 200, it is 0.5.
    // In 600 x 200 the width allows 0.25 but the height needs 0.5, and the larger value keeps the
    // whole box. In 150 x 400 the width needs 1.0.
    EXPECT_NEAR(c.Zoom(), 0.5, 0.01);
    c.ShowArea({0, 0, 600, 200}, P(kWest), P(kNorth), P(boxEast), P(boxSouth));
    EXPECT_NEAR(c.Zoom(), 0.5, 0.01);  // the height sets it
    c.ShowArea({0, 0, 150, 400}, P(kWest), P(kNorth), P(boxEast), P(boxSouth));
    EXPECT_NEAR(c.Zoom(), 1.0, 0.01);  // the width sets it
    // Pixels per mile: the window's width over the miles across the view.
    const float scale = set->Scale();
    position west, east;
    set->PixelToPos(&west, 0, 0);
    set->PixelToPos(&east, 150, 0);
    // Window pixels 0 to 150 span the whole width of the last view, so the expected scale is 150
    // over the distance between their positions, within 2 percent.
    EXPECT_NEAR(scale, 150.0 / (east - west).Range(), 150.0 / (east - west).Range() * 0.02);
}

TEST_F(RasterChartTest, DrawsTheTilesAndLeavesTheWindowBeyondTheChart) {
    MapTechChart& c = OpenWhole();
    QImage image = Canvas(512, 256);
    {
        QPainter painter(&image);
        EXPECT_EQ(c.Draw(&painter), 1);
    }
    EXPECT_EQ(image.pixel(10, 10), kSea);
    EXPECT_EQ(image.pixel(100, 80), kLand);
    // Column 258 is past 256, so this pixel is drawn from the second tile.
    EXPECT_EQ(image.pixel(258, 80), kLand);   // the second tile column
    EXPECT_EQ(image.pixel(280, 150), kBlack);
    EXPECT_EQ(image.pixel(100, 49), kSea);
    // Column 310 lies past the chart's 300 pixels and row 220 below its 200, so the window there
    // keeps the canvas colour.
    EXPECT_EQ(image.pixel(310, 20), kUntouched);  // right of the chart's edge
    EXPECT_EQ(image.pixel(20, 220), kUntouched);  // below it
    // The finished drawing is kept for repaints; the ShowArea below must discard it, because the
    // view changes.
    EXPECT_TRUE(c.HasCachedImage());

    // An enlarged part: pixel (100, 80) of the chart at twice the size.
    c.ShowArea({0, 0, 400, 400}, P(kWest), P(kNorth), P(kWest + 200 * (kEast - kWest) / 300),
               P(LatOfRow(chart, kNorth, kWest, kEast, 200)));
    EXPECT_FALSE(c.HasCachedImage());
    ASSERT_NEAR(c.Zoom(), 0.5, 0.01);
    image = Canvas(400, 400);
    {
        QPainter painter(&image);
        EXPECT_EQ(c.Draw(&painter), 1);
    }
    // At zoom 0.5 each chart pixel covers 2 x 2 window pixels, so chart pixel (100, 80) becomes
    // window pixels 200 to 201 and 160 to 161.
    EXPECT_EQ(image.pixel(2 * 100 + 1, 2 * 80 + 1), kLand);
    EXPECT_EQ(image.pixel(2 * 30, 2 * 30), kSea);
    EXPECT_EQ(image.pixel(2 * 150, 2 * 150 + 1), kBlack);
    EXPECT_TRUE(ui.TakeMessages().empty());
}

TEST_F(RasterChartTest, AZeroWindowDrawsNothingAndDividesByNothing) {
    MapTechChart& c = OpenWhole();
    // A zero or negative width or height must draw nothing, leave the canvas untouched and give a
    // finite Scale.
    for (auto [w, h] : {std::pair{0, 200}, {300, 0}, {-5, 10}}) {
        c.SetWindow(w, h);
        QImage image = Canvas(64, 64);
        QPainter painter(&image);
        EXPECT_EQ(c.Draw(&painter), 0);
        // The painter is ended before the image is read so that every paint has reached it.
        painter.end();
        EXPECT_EQ(image.pixel(5, 5), kUntouched);
        EXPECT_FALSE(std::isinf(c.Scale()));
    }
}

TEST_F(RasterChartTest, OutdatedUpdateInformationStillOpens) {
    kap::Chart outdated = chart;
    // Only the update information is marked outdated; the chart must still open with no message to
    // the user.
    outdated.updatesOutdated = true;
    const auto file = WriteKap(data.Path() / "charts", "old.kap", outdated);
    EXPECT_EQ(set->Open(file.string()), 1);
    EXPECT_TRUE(set->Chart()->IsOpen());
    EXPECT_TRUE(ui.TakeMessages().empty());
}

TEST_F(RasterChartTest, AFailedOpenSaysSoAndKeepsNoHandle) {
    data.Write("charts/junk.kap", "not a chart at all");
    EXPECT_EQ(set->Open((data.Path() / "charts/junk.kap").string()), 0);
    EXPECT_FALSE(set->Chart()->IsOpen());
    EXPECT_EQ(mtsdk::OpenChartCount(), 0);
    // A failed open shows exactly one message and leaves no handle; every later call on the set
    // answers 0.
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Cannot open chart header"});
    // Everything after answers 0 and draws nothing.
    QImage image = Canvas(16, 16);
    QPainter painter(&image);
    EXPECT_EQ(set->Draw(&painter), 0);
    int x = 0, y = 0;
    EXPECT_EQ(set->PosToPixel(position(P(59.85), P(23.1)), &x, &y), 0);
}

TEST(PcxTilePath, NamesTheTileFileBesideTheChartFolder) {
    const struct {
        const char* chart;
        int column, row;
        const char* tile;  // null: refused
    } cases[] = {
        {"D:\\charts\\set1\\abc.hdr", 2, 3, "D:\\charts\\abc\\abc.B03"},
        {"/data/charts/set1/abc.hdr", 1, 1, "/data/charts/abc/abc.A01"},
        {"/data/charts/set1/abc.HDR", 26, 99, "/data/charts/abc/abc.Z99"},
        {"/data/charts/set1/abc.hdr", 3, 10, "/data/charts/abc/abc.C10"},
        {"/data/charts/set1/abc.hdr", 27, 1, nullptr},
        {"/data/charts/set1/abc.hdr", 1, 100, nullptr},
        {"/data/charts/set1/abc.hdr", 0, 1, nullptr},
        {"/data/charts/set1/abc.hdr", 1, 0, nullptr},
    };
    // Tiles lie in a folder named after the chart, beside the chart's own folder. The column
    // becomes a letter A to Z (1 to 26) and the row two digits 01 to 99, so column 2, row 3 gives
    // "B03"; anything outside those ranges is refused.
    for (const auto& c : cases) {
        const std::optional<std::string> tile = PcxTilePath(c.chart, c.column, c.row);
        if (c.tile == nullptr)
            EXPECT_FALSE(tile.has_value()) << c.column << "," << c.row;
        else
            EXPECT_EQ(tile.value_or("(refused)"), c.tile);
    }
}

TEST(IsHdrPath, TakesTheExtensionInAnyCase) {
    // The extension matches in any letter case but needs its dot: "abchdr" and a bare "hdr" are
    // not ".hdr" paths.
    EXPECT_TRUE(IsHdrPath("/c/abc.hdr"));
    EXPECT_TRUE(IsHdrPath("/c/abc.HdR"));
    EXPECT_FALSE(IsHdrPath("/c/abc.kap"));
    EXPECT_FALSE(IsHdrPath("/c/abchdr"));
    EXPECT_FALSE(IsHdrPath("hdr"));
}

class HdrChartTest : public RasterChartTest {};

TEST_F(HdrChartTest, OpensAndDrawsItsPcxTiles) {
    const auto hdr = WriteHdrChart(data.Path(), "abc", 23.0, 59.9, 23.3);
    ASSERT_EQ(set->Open(hdr.string()), 1);
    MapTechChart& c = *set->Chart();
    // A ".hdr" path opens the tiled PCX kind of chart, here with 2 x 2 tiles; each tile is filled
    // with its own HdrColour.
    EXPECT_NE(dynamic_cast<PcxTileChart*>(&c), nullptr);
    EXPECT_EQ(c.TileColumns(), 2);
    EXPECT_EQ(c.TileRows(), 2);
    set->SetWindow(1280, 960);
    set->ZoomFull();
    ASSERT_DOUBLE_EQ(c.Zoom(), 1.0);
    QImage image = Canvas(1280, 960);
    {
        QPainter painter(&image);
        EXPECT_EQ(set->Draw(&painter), 1);
    }
    EXPECT_EQ(image.pixel(10, 10), HdrColour(4));
    EXPECT_EQ(image.pixel(690, 10), HdrColour(5));
    EXPECT_EQ(image.pixel(10, 490), HdrColour(6));
    EXPECT_EQ(image.pixel(695, 495), HdrColour(7));
    // The tile images reach past the chart's 700 pixels, but nothing is drawn beyond the chart's
    // edge.
    EXPECT_EQ(image.pixel(800, 10), kUntouched);  // the tiles reach past the chart's 700 pixels
    EXPECT_EQ(image.pixel(10, 600), kUntouched);
    // Its conversions come from the header's reference points.
    position p;
    ASSERT_EQ(set->PixelToPos(&p, 0, 0), 1);
    EXPECT_NEAR(p.Lat() / 360000.0, 59.9, 1e-5);
    EXPECT_NEAR(p.Lon() / 360000.0, 23.0, 1e-5);
    EXPECT_TRUE(ui.TakeMessages().empty());
}

TEST_F(HdrChartTest, AMissingTileEndsItsRowAndABadOneStopsTheDrawing) {
    const auto hdr = WriteHdrChart(data.Path(), "abc", 23.0, 59.9, 23.3);
    // Tile A02 is column 1, row 2; without it, nothing in row 2 is drawn, not even B02, which
    // still exists.
    std::filesystem::remove(data.Path() / "abc" / "abc.A02");
    ASSERT_EQ(set->Open(hdr.string()), 1);
    set->SetWindow(1280, 960);
    set->ZoomFull();
    QImage image = Canvas(1280, 960);
    {
        QPainter painter(&image);
        EXPECT_EQ(set->Draw(&painter), 1);
    }
    EXPECT_EQ(image.pixel(690, 10), HdrColour(5));
    EXPECT_EQ(image.pixel(10, 490), kUntouched);
    EXPECT_EQ(image.pixel(695, 495), kUntouched);  // the rest of that row too

    data.Write("abc/abc.B02", "damaged");
    // SetWindow discards the saved drawing, so the next Draw fetches the tiles again and meets the
    // damaged files.
    set->SetWindow(1280, 960);
    data.Write("abc/abc.A02", "damaged too");
    {
        QPainter painter(&image);
        EXPECT_EQ(set->Draw(&painter), 0);
    }
    // A damaged tile stops the whole drawing: Draw answers 0, one message names column 1, row 2,
    // and no drawing is kept.
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Error getting tile 1 2"});
    EXPECT_FALSE(set->Chart()->HasCachedImage());
}

}  // namespace
