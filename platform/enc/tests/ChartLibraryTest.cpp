/*
 * Exercises the chart code three ways: the free coordinate helpers (degree and Mercator round
 * trips, level from compilation scale), the C-style library working on a temporary folder that
 * holds the shared test cell, and enc::DrawView called directly with whole images compared.
 * ChartLibraryTest writes the cell into a per-process folder's cells subfolder. Start must then
 * name that folder with cmcCustomFunction before it calls cmcInit and cmInit. TearDown calls
 * cmClose and cmcClose and deletes the folder. LayerSwitchTest bypasses the library and the files:
 * it builds an Engine in memory from the test features and renders once for each switch setting.
 */
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "CNumbers.h"
#include "ChartLibrary.h"
#include "EncDraw.h"
#include "EncEngine.h"
#include "EncTestCell.h"

namespace fs = std::filesystem;
namespace tc = enc::testcell;

namespace {

// One size serves both the library's chart region and the test images, so library pixels and image
// pixels line up. Pixel also uses kHeight to flip rows.
constexpr int kWidth = 400, kHeight = 300;

// The cases cover the equator, the southern hemisphere, longitudes just inside the 180 degree seam
// and a latitude near 85 degrees. Each must convert there and back within 1e-5 degrees, and 0 is
// the success code.
TEST(EncCoordinates, DegreesMercatorAndScreenRoundTrip) {
    struct Case {
        double lat, lon;
    } cases[] = {{0, 0}, {59.85, 23.4}, {-33.9, 151.2}, {60.0, -179.9}, {84.9, 179.9}};
    for (const auto& c : cases) {
        int32_t y = 0, x = 0;
        ASSERT_EQ(cmDegree2Merc(c.lat, c.lon, &y, &x), 0);
        double lat = 0, lon = 0;
        ASSERT_EQ(cmMerc2Degree(y, x, &lat, &lon), 0);
        EXPECT_NEAR(lat, c.lat, 1e-5) << c.lat;
        EXPECT_NEAR(lon, c.lon, 1e-5) << c.lon;
    }
    // Mercator stretches latitude: one degree at 60N is twice as tall as at the equator.
    EXPECT_NEAR(enc::MercY(60.5) - enc::MercY(59.5), 2.0 * (enc::MercY(0.5) - enc::MercY(-0.5)), 2000);
}

// Coarser scales give lower levels. 3000000 and the unset scale 0 both give level 1, and the test
// cell's 50000 gives 4. 22000 and 12000 share level 5, and anything from 500 down stays at the top
// level, 10.
TEST(EncCoordinates, LevelsFollowTheCompilationScale) {
    struct Case {
        int scale, level;
    } cases[] = {{0, 1}, {3000000, 1}, {700000, 2}, {200000, 3}, {50000, 4}, {22000, 5},
                 {12000, 5}, {5000, 6}, {500, 10}, {100, 10}};
    for (const auto& c : cases) EXPECT_EQ(enc::LevelForScale(c.scale), c.level) << c.scale;
}

class ChartLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("enc_library_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "cells");
        tc::Write((m_dir / "cells" / "FI4TEST.000").string());
    }
    void TearDown() override {
        cmClose();
        cmcClose();
        fs::remove_all(m_dir);
    }
    // The NoChartFolder test shows why the order matters: if the folder is not set first, cmcInit
    // returns 0 and cmInit then fails. Here cmcInit must return 1.
    void Start() {
        ASSERT_EQ(cmcCustomFunction(0, m_dir.c_str()), 0);
        ASSERT_EQ(cmcInit(), 1);
        ASSERT_EQ(cmInit(), 0);
    }
    // The cell's centre in the middle of a 400 x 300 region at level 4, the cell filling it.
    void ShowCell() {
        ASSERT_EQ(cmSetLevel(4), 0);
        int32_t y, x;
        // This is the centre of the test bounds: latitude (59.80 + 59.90) / 2 = 59.85 and
        // longitude (23.00 + 23.30) / 2 = 23.15. The output comes y (northing) first, then x.
        cmDegree2Merc((tc::kSouth + tc::kNorth) / 2, (tc::kWest + tc::kEast) / 2, &y, &x);
        ASSERT_EQ(cmHome(y, x), 0);
        ASSERT_EQ(cmSetExpFactor(0.3), 0);
        ASSERT_EQ(cmSetChartRegion(0, 0, kWidth, kHeight), 0);
    }
    // Window pixel of a position, through the library's own conversions.
    QPoint Pixel(const enc::GeoPoint& g) {
        int32_t y, x;
        cmDegree2Merc(g.lat, g.lon, &y, &x);
        int sx, sy;
        cmMerc2Screen(x, y, &sx, &sy);
        return {sx, kHeight - sy};
    }
    fs::path m_dir;
};

TEST_F(ChartLibraryTest, NoChartFolderMeansNoChartAccess) {
    EXPECT_EQ(cmcInit(), 0);
    EXPECT_NE(cmInit(), 0);
    EXPECT_NE(cmHome(0, 0), 0);
}

TEST_F(ChartLibraryTest, CellsAnswerForTheirLevelOnly) {
    Start();
    int32_t y, x, outY, outX;
    // The argument orders differ from call to call: the Mercator conversion fills y then x,
    // cmPointInCharts takes x, y and then the level, and cmHome takes y then x.
    cmDegree2Merc(tc::kBuoy.lat, tc::kBuoy.lon, &y, &x);
    cmDegree2Merc(50.0, 10.0, &outY, &outX);
    EXPECT_EQ(cmPointInCharts(x, y, 4), 1);
    EXPECT_EQ(cmPointInCharts(x, y, 5), 0);
    EXPECT_EQ(cmPointInCharts(outX, outY, 4), 0);
    EXPECT_EQ(cmPointInCharts(outX, outY, 0), 1);  // the world level covers everything

    ASSERT_EQ(cmSetLevel(4), 0);
    EXPECT_NE(cmHome(outY, outX), 0);  // no chart of level 4 there
    EXPECT_EQ(cmHome(y, x), 0);
    int32_t homeY, homeX;
    cmGetHome(&homeY, &homeX);
    EXPECT_EQ(homeY, y);
    EXPECT_EQ(homeX, x);

    // From level 4, one step down gives 3. At level 0 a further step down fails and the level is
    // left as it was. Level 11, one past the highest level LevelForScale yields, is refused.
    EXPECT_EQ(cmChangeLevel(-1), 0);
    EXPECT_EQ(cmGetLevel(), 3);
    ASSERT_EQ(cmSetLevel(0), 0);
    EXPECT_NE(cmChangeLevel(-1), 0);
    EXPECT_EQ(cmGetLevel(), 0);
    EXPECT_NE(cmSetLevel(11), 0);
}

TEST_F(ChartLibraryTest, ScreenConversionsFollowTheExpansionFactor) {
    Start();
    ShowCell();
    int32_t x, y;
    ASSERT_EQ(cmScreen2Merc(kWidth / 2, kHeight / 2, &x, &y), 0);
    int32_t homeY, homeX;
    cmGetHome(&homeY, &homeX);
    EXPECT_NEAR(x, homeX, 1);
    EXPECT_NEAR(y, homeY, 1);
    const QPoint before = Pixel(tc::kBuoy);
    cmSetExpFactor(0.6);
    const QPoint after = Pixel(tc::kBuoy);
    // Twice the magnification doubles the distance from the centre.
    EXPECT_NEAR(after.x() - kWidth / 2, 2 * (before.x() - kWidth / 2), 2);
    EXPECT_NEAR(after.y() - kHeight / 2, 2 * (before.y() - kHeight / 2), 2);
    EXPECT_NE(cmSetExpFactor(0.0), 0);
    EXPECT_DOUBLE_EQ(cmGetExpFactor(), 0.6);
}

TEST_F(ChartLibraryTest, CellDrawsLandContourBuoyAndNameAtTheirPixels) {
    Start();
    ShowCell();
    cmSetDepths(1);
    cmSetBuoys(1);
    cmSetLandmarks(1);
    cmSetNames(1);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter must be set with cmgiSetDC before cmUpdateScreen, since drawing fails without
    // one as the next test shows. It is released with cmgiLeaveDC before the painter ends.
    ASSERT_EQ(cmgiSetDC(&painter), 0);
    ASSERT_EQ(cmUpdateScreen(), 0);
    cmgiLeaveDC();
    painter.end();

    EXPECT_EQ(image.pixelColor(Pixel(tc::kLandInside)), enc::ChartColours::Land());
    EXPECT_EQ(image.pixelColor(Pixel(tc::kContourPoint)), enc::ChartColours::Contour());
    EXPECT_EQ(image.pixelColor(Pixel(tc::kBuoy)), QColor(220, 0, 0));  // red buoy
    // 59.85 N, 23.29 E lies inside only the outer 20 to 50 depth area, east of the caution area
    // and away from every point object. It must therefore show the plain sea colour.
    EXPECT_EQ(image.pixelColor(Pixel({59.85, 23.29})), enc::ChartColours::Sea());
    // The landmark's name stands to its right: dark text pixels there.
    const QPoint mark = Pixel(tc::kLandmark);
    int dark = 0;
    // The scan window runs from 7 to 39 pixels right of the landmark and from 8 pixels above it to
    // 4 below. More than 10 pixels with lightness under 80 count as drawn text.
    for (int x = mark.x() + 7; x < mark.x() + 40; ++x)
        for (int y = mark.y() - 8; y <= mark.y() + 4; ++y)
            if (image.pixelColor(x, y).lightness() < 80) ++dark;
    EXPECT_GT(dark, 10);
}

TEST_F(ChartLibraryTest, NothingIsDrawnWithoutRegionPainterOrChart) {
    Start();
    EXPECT_NE(cmSetChartRegion(10, 10, 10, 50), 0);
    EXPECT_NE(cmUpdateScreen(), 0);  // no painter, no region
    ShowCell();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    cmgiSetDC(&painter);
    EXPECT_EQ(cmUpdateScreen(), 0);
    cmSetLevel(6);  // no cell of level 6 here
    EXPECT_NE(cmUpdateScreen(), 0);
    cmSetLevel(0);  // the world level always draws
    EXPECT_EQ(cmUpdateScreen(), 0);
    cmgiLeaveDC();
}

// Each switch hides exactly its own objects: with the switch off, the picture equals that of the
// cell without those objects; with it on, the objects show.
class LayerSwitchTest : public ::testing::Test {
protected:
    // These are switch sentinels for Draw: -1 leaves every layer on, kAllOff (-2) turns every
    // layer off, and any value from 0 up is the index of the single layer turned off.
    static constexpr int kAllOff = -2;
    // This is the view ShowCell sets through the library, built here as an enc::View: level 4, the
    // centre of the bounds, factor 0.3 and a 400 x 300 window.
    static enc::View View() {
        enc::View view;
        view.level = 4;
        view.homeX = enc::MercX((tc::kWest + tc::kEast) / 2);
        view.homeY = enc::MercY((tc::kSouth + tc::kNorth) / 2);
        view.expFactor = 0.3;
        view.right = kWidth;
        view.bottom = kHeight;
        return view;
    }
    // Turns the writer's records into the Feature values the engine draws and copies only the
    // attributes the engine uses: OBJNAM into name (unless stripNames is set), COLOUR, VALDCO or
    // DRVAL1 into value, and the two sector bearings. A sounding's first depth then overrides
    // value. Each box spans all points of all parts, and the cell takes the test bounds as its
    // coverage.
    static QImage Draw(const std::vector<enc::NewFeature>& features, int switchedOff,
                       bool stripNames = false) {
        enc::Cell cell;
        cell.scale = tc::kScale;
        for (const auto& nf : features) {
            enc::Feature f;
            f.objectClass = nf.objectClass;
            f.geometry = nf.geometry;
            f.parts = nf.parts;
            for (const auto& [key, value] : nf.attributes) {
                if (key == "OBJNAM" && !stripNames) f.name = value;
                if (key == "COLOUR") f.colour = value;
                if (key == "VALDCO" || key == "DRVAL1") f.value = CStrToD(value.c_str(), nullptr);
                if (key == "SECTR1") f.sector1 = CStrToD(value.c_str(), nullptr);
                if (key == "SECTR2") f.sector2 = CStrToD(value.c_str(), nullptr);
            }
            if (!nf.depths.empty()) f.value = nf.depths[0];
            for (const auto& part : f.parts)
                for (const auto& p : part) f.box.Extend(p);
            cell.features.push_back(f);
        }
        cell.coverage = {tc::kSouth, tc::kWest, tc::kNorth, tc::kEast};
        enc::Engine engine;
        engine.AddCell(cell);
        engine.layers.fill(switchedOff != kAllOff);
        if (switchedOff >= 0) engine.layers[static_cast<size_t>(switchedOff)] = false;
        engine.view = View();
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        enc::DrawView(painter, engine);
        return image;
    }
    static std::vector<enc::NewFeature> Without(std::function<bool(const std::string&)> drop) {
        std::vector<enc::NewFeature> kept;
        for (const auto& f : tc::Features())
            if (!drop(f.objectClass)) kept.push_back(f);
        return kept;
    }
};

// The depths switch drops both DEPARE and DEPCNT, including the outer depth area. Its switch must
// therefore also hide the area that covers the whole cell.
TEST_F(LayerSwitchTest, EachObjectSwitchHidesItsObjects) {
    struct Case {
        int layer;
        std::vector<std::string> classes;
    } cases[] = {
        {enc::kDepths, {"DEPARE", "DEPCNT"}}, {enc::kSoundings, {"SOUNDG"}},
        {enc::kTurbulence, {"WATTUR"}},       {enc::kSeabed, {"SBDARE"}},
        {enc::kBuoys, {"BOYLAT"}},            {enc::kLandmarks, {"LNDMRK"}},
        {enc::kLights, {"LIGHTS"}},           {enc::kSignals, {"FOGSIG"}},
        {enc::kCaution, {"CTNARE"}},          {enc::kTracks, {"NAVLNE"}},
        {enc::kRivers, {"LAKARE"}},
    };
    const QImage all = Draw(tc::Features(), -1);
    for (const auto& c : cases) {
        auto drop = [&](const std::string& cls) {
            for (const auto& d : c.classes)
                if (d == cls) return true;
            return false;
        };
        const QImage without = Draw(Without(drop), -1);
        EXPECT_NE(all, without) << c.classes[0] << " draws nothing";
        EXPECT_EQ(Draw(tc::Features(), c.layer), without) << "switch " << c.layer;
    }
}

// Names, sectors, grid and outlines are not object classes, so each is checked differently. Names
// are checked against a drawing with names stripped, and sectors against the lights switch. Grid
// and outlines are checked only by the picture changing.
TEST_F(LayerSwitchTest, NamesSectorsGridAndOutlinesHaveSwitchesOfTheirOwn) {
    const QImage all = Draw(tc::Features(), -1);
    EXPECT_NE(all, Draw(tc::Features(), -1, true));
    EXPECT_EQ(Draw(tc::Features(), enc::kNames), Draw(tc::Features(), -1, true));

    // Sectors: the light's flare stays, its sector arc goes.
    const QImage noSectors = Draw(tc::Features(), enc::kLightSectors);
    EXPECT_NE(all, noSectors);
    EXPECT_NE(noSectors, Draw(tc::Features(), enc::kLights));

    for (int layer : {enc::kGrid, enc::kBoundings}) EXPECT_NE(all, Draw(tc::Features(), layer)) << layer;
}

TEST_F(LayerSwitchTest, LandShowsWithEveryLayerOff) {
    const QImage none = Draw(tc::Features(), kAllOff);
    // View::ToWindow already returns image coordinates with y counting down, unlike the library's
    // cmMerc2Screen, which Pixel has to flip.
    const enc::ScreenPoint land = View().ToWindow(tc::kLandInside.lat, tc::kLandInside.lon);
    EXPECT_EQ(none.pixelColor(int(land.x), int(land.y)), enc::ChartColours::Land());
    const enc::ScreenPoint buoy = View().ToWindow(tc::kBuoy.lat, tc::kBuoy.lon);
    EXPECT_EQ(none.pixelColor(int(buoy.x), int(buoy.y)), enc::ChartColours::Sea());
}

}  // namespace
