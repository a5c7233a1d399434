// The Euronav chart layer over our stand-in of the library: position units to the library's
// and back, the library's mode from the profile, the chart window made at open, the views the
// library chooses kept by the next fit, pans across 180 degrees, and a library that did not
// start guarding every call.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <filesystem>

#include "ChartPlot.h"
#include "EncTestCell.h"
#include "EuronavLayer.h"
#include "EuronavStandIn.h"
#include "LayerTable.h"
#include "MapTechLayer.h"
#include "NordlyxLayer.h"
#include "PhotoChartLayer.h"
#include "PhotoTestSupport.h"
#include "Profile.h"
#include "TestSupport.h"
#include "WaypointStore.h"

namespace fs = std::filesystem;
namespace tc = enc::testcell;

namespace {

// Degrees to position units, truncated: P(59.5) is 21,420,000.
constexpr int32_t P(double deg) { return int32_t(deg * 360000); }
// Degrees to library units, rounded: 178.0 gives 1,780,000,000.
int32_t ChartUnits(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e7)); }

// Its pixel diagonal is 500, which the scale checks below use.
const ChartRect kClient{0, 0, 400, 300};

// 36 x 27.777... is exactly 1000; 37 gives 1027.78, truncated to 1027; negatives truncate toward
// zero; 64,799,999 just below 180 E gives 1,799,999,972.
TEST(EuronavCoordinates, PositionUnitsTimes27Point7RecurringTruncatedAndBack) {
    struct Case {
        int32_t position, library;
    } cases[] = {
        {0, 0},           {1, 27},           {-1, -27},          {36, 1000},
        {37, 1027},       {-37, -1027},      {P(59.5), 595000000}, {-64800000, -1800000000},
        {64799999, 1799999972}, {32400000, 900000000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.library, EuronavLayer::ToLibrary(c.position)) << c.position;

    struct Back {
        int32_t lon, lat;
        int32_t posLon, posLat;
    } backs[] = {
        {1000, 1000, 36, 36},
        {1027, -1027, 36, -36},                      // 36.97 truncated toward zero
        {595000000, 595000000, P(59.5), P(59.5)},
        {1800000000, 0, -64800000, 0},               // 180 E folds to 180 W
        {-1800000000, 0, -64800000, 0},
        {0, 950000000, 0, 34200000},                 // latitude beyond 90 is left alone
    };
    // position takes latitude first throughout these tests, so Lon and Lat are checked apart.
    for (const auto& b : backs) {
        const position p = EuronavLayer::FromLibrary(b.lon, b.lat);
        EXPECT_EQ(b.posLon, p.Lon()) << b.lon;
        EXPECT_EQ(b.posLat, p.Lat()) << b.lat;
    }
}

class EuronavLayerTest : public ::testing::Test {
protected:
    // Before each test: the test cell is written into the charts folder of a fresh data folder,
    // and the host is sized to the client. The frame's callbacks record the attached window and
    // count exit requests. Installing comes last, and must come before any plot of source 2 is
    // built.
    void SetUp() override {
        g_waypointStore.changedForChart = 0;
        fs::create_directories(data.Path() / "charts");
        tc::Write((data.Path() / "charts" / "FI4TEST.000").string());
        host.resize(kClient.Width(), kClient.Height());
        EuronavFrame frame;
        frame.mainWindow = [this] { return static_cast<void*>(&mainWindow); };
        // A null view gets no host.
        frame.chartHost = [this](ChartWindowHandle view) { return view == nullptr ? nullptr : static_cast<void*>(&host); };
        frame.attachChartWindow = [this](ChartWindowHandle, int32_t window) { attached = window; };
        frame.requestExit = [this] { ++exitRequests; };
        InstallEuronavChartLayer(std::move(frame));
    }
    // The plot, and with it the layer, goes first; then the maker is removed and the system is
    // closed so the next test starts it again.
    void TearDown() override {
        plot.reset();
        SetChartLayerMaker(2, nullptr);
        EC_ExitChartingSystem();
    }
    // The plot's chart source 2 makes the layer through the installed maker; OpenChart passes the
    // host as the view.
    EuronavLayer& Open() {
        ChartPlotSetup setup;
        setup.chartSource = 2;
        plot = std::make_unique<ChartPlot>(std::move(setup));
        plot->OpenChart(&host, kClient);
        return Layer();
    }
    EuronavLayer& Layer() { return *dynamic_cast<EuronavLayer*>(plot->GetChartLayer()); }
    // The corners of the test cell, fitted to the window.
    int FitCell(float* scale) {
        return Layer().FixZoom(kClient, position(P(tc::kSouth), P(tc::kWest)),
                               position(P(tc::kNorth), P(tc::kEast)), scale);
    }

    TempDataFolder data;
    RecordingUi ui;
    QWidget host;
    QWidget mainWindow;
    int32_t attached = -1;
    int exitRequests = 0;
    std::unique_ptr<ChartPlot> plot;
};

// The case without a value must come first, since each later case leaves its value in the profile.
// Each case builds a new plot and closes the system, so the mode is read at every start.
TEST_F(EuronavLayerTest, TheModeComesFromTheProfileAndOutsideZeroToTwoIsTwo) {
    struct Case {
        const char* value;
        int mode;
    } cases[] = {{nullptr, 0}, {"1", 1}, {"2", 2}, {"5", 2}, {"-1", 2}, {"0", 0}};
    for (const auto& c : cases) {
        if (c.value != nullptr) AppProfile().WriteString("Euronav", "mode", c.value);
        EuronavLayer& layer = Open();
        EXPECT_EQ(c.mode, layer.mode) << (c.value ? c.value : "none");
        EXPECT_EQ(c.mode, ec::System().Mode()) << (c.value ? c.value : "none");
        plot.reset();
        EC_ExitChartingSystem();
    }
}

TEST_F(EuronavLayerTest, OpenMakesTheChartWindowInTheFramesHostAndFitsShowTheCorners) {
    EuronavLayer& layer = Open();
    ASSERT_TRUE(layer.HasDisplay());
    EXPECT_EQ(&layer, g_euronavLayer);
    // Open made the frame's host the library's main screen.
    EXPECT_EQ(&host, ec::System().MainScreen());
    ASSERT_NE(0, layer.chartWindow);
    EXPECT_EQ(layer.chartWindow, plot->ChartWindow());
    // The frame received the same window id that the layer and the plot hold.
    EXPECT_EQ(layer.chartWindow, attached);
    QWidget* window = EcChartWindowWidget(layer.chartWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(&host, window->parentWidget());

    float scale = 0;
    ASSERT_EQ(1, FitCell(&scale));
    // Both corners inside the window, the window's diagonal over their distance the scale.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(1, layer.PosToWin(position(P(tc::kSouth), P(tc::kWest)), &x1, &y1));
    ASSERT_EQ(1, layer.PosToWin(position(P(tc::kNorth), P(tc::kEast)), &x2, &y2));
    // Both corners fall strictly inside the 400 x 300 window.
    for (int v : {x1, x2}) EXPECT_TRUE(v > 0 && v < kClient.right) << v;
    for (int v : {y1, y2}) EXPECT_TRUE(v > 0 && v < kClient.bottom) << v;
    // The southern corner is lower on screen, where pixel y is larger.
    EXPECT_GT(y1, y2);
    position a(P(tc::kSouth), P(tc::kWest)), b(P(tc::kNorth), P(tc::kEast));
    // The scale belongs to the corners after fitting, not to the cell's own corners.
    FitCornersToWindow(kClient, a, b);
    int ax, ay, bx, by;
    ASSERT_EQ(1, layer.PosToWin(a, &ax, &ay));
    ASSERT_EQ(1, layer.PosToWin(b, &bx, &by));
    EXPECT_NEAR(std::hypot(bx - ax, by - ay) / (b - a).Range(), scale, scale * 0.01);

    // Pixel to position and back.
    position p;
    ASSERT_EQ(1, layer.WinToPos(&p, x1, y1));
    EXPECT_NEAR(P(tc::kSouth), p.Lat(), 200);
    // Round trip to within 200 position units.
    EXPECT_NEAR(P(tc::kWest), p.Lon(), 200);
}

// The box is the middle 200 x 150 pixels of the window. After the zoom, one fit must leave the
// view and the scale alone, and a second fit must change the view.
TEST_F(EuronavLayerTest, ZoomInGivesTheNewViewsScaleAndTheNextFitKeepsIt) {
    EuronavLayer& layer = Open();
    float scale = 0;
    ASSERT_EQ(1, FitCell(&scale));
    ChartRect client = kClient;
    ChartRect box{100, 75, 300, 225};
    position boatEnd, markEnd;
    ASSERT_EQ(1, layer.ZoomIn(&client, &box, &boatEnd, &markEnd, &scale));
    EXPECT_EQ(1, layer.viewFromChart);
    // The new corners are the window's bottom-left and top-right; the scale is the window's
    // pixel diagonal (500) over their distance.
    EXPECT_NEAR(500.0 / (markEnd - boatEnd).Range(), scale, 1e-3 * scale);
    int x, y;
    ASSERT_EQ(1, layer.PosToWin(boatEnd, &x, &y));
    // boatEnd is the window's bottom-left pixel: x 0, y 300.
    EXPECT_NEAR(0, x, 1);
    EXPECT_NEAR(300, y, 1);
    // What the top of the window shows now, for the fits below.
    position top;
    ASSERT_EQ(1, layer.WinToPos(&top, 200, 0));
    const int32_t before = top.Lat();

    float kept = scale;
    EXPECT_EQ(1, FitCell(&kept));
    EXPECT_EQ(0, layer.viewFromChart);
    // Exactly equal, because the skipped fit never writes the scale.
    EXPECT_EQ(scale, kept);
    ASSERT_EQ(1, layer.WinToPos(&top, 200, 0));
    EXPECT_EQ(before, top.Lat());  // the fit changed nothing
    ASSERT_EQ(1, FitCell(&kept));   // the second fit fits again
    ASSERT_EQ(1, layer.WinToPos(&top, 200, 0));
    EXPECT_NE(before, top.Lat());
}

// Each case sets the area directly in library units, from 1 N to 1 S, and reads the centre pixel
// 200,150 back after the pan.
TEST_F(EuronavLayerTest, PanAcross180DegreesTakesTheCentreMidwayAndFoldsItBack) {
    EuronavLayer& layer = Open();
    ChartRect client = kClient;
    struct Case {
        const char* name;
        double west, east;
        vec move;
        double centreLon;  // degrees, after the move
    } cases[] = {
        {"plain", 10.0, 12.0, vec(0.0f, 0.0f), 11.0},
        {"across 180, centre east of it", 178.0, -176.0, vec(0.0f, 0.0f), -179.0},
        {"across 180, centre west of it", 176.0, -178.0, vec(0.0f, 0.0f), 179.0},
        {"moved 30 NM east", 10.0, 12.0, vec(30.0f, 90.0f), 11.0 + 0.5 / std::cos(0.0)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(1, EC_ChangeChartArea(layer.chartWindow, ChartUnits(c.west), ChartUnits(1.0),
                                        ChartUnits(c.east), ChartUnits(-1.0)));
        vec move = c.move;
        position boatEnd, markEnd;
        float scale = 0;
        ASSERT_EQ(1, layer.Pan(&client, &move, &boatEnd, &markEnd, &scale)) << c.name;
        EXPECT_EQ(1, layer.viewFromChart);
        position centre;
        ASSERT_EQ(1, layer.WinToPos(&centre, 200, 150));
        EXPECT_NEAR(c.centreLon * 360000, centre.Lon(), 0.01 * 360000) << c.name;
        EXPECT_NEAR(0, centre.Lat(), 0.01 * 360000) << c.name;
        EXPECT_NEAR(500.0 / (markEnd - boatEnd).Range(), scale, 1e-3 * scale) << c.name;
        // Cleared so that each case's check of the flag reflects its own pan.
        layer.viewFromChart = 0;
    }
}

// The cell is wider than the window's shape, so ZoomFull fits its longitudes and widens its
// latitudes.
TEST_F(EuronavLayerTest, ZoomFullReadsBackTheWholeChartAndFolioUpdateRereadsTheFolder) {
    EuronavLayer& layer = Open();
    ChartRect client = kClient;
    position boatEnd, markEnd;
    float scale = 0;
    layer.ZoomFull(&client, &boatEnd, &markEnd, &scale);
    EXPECT_EQ(1, layer.viewFromChart);
    // The cell is wider than the window's shape: its longitudes fit, the latitudes widen.
    EXPECT_NEAR(P(tc::kWest), boatEnd.Lon(), 100);
    EXPECT_NEAR(P(tc::kEast), markEnd.Lon(), 100);
    EXPECT_LT(boatEnd.Lat(), P(tc::kSouth));
    EXPECT_GT(markEnd.Lat(), P(tc::kNorth));
    int x1, y1, x2, y2;
    ASSERT_EQ(1, layer.PosToWin(boatEnd, &x1, &y1));
    ASSERT_EQ(1, layer.PosToWin(markEnd, &x2, &y2));
    EXPECT_NEAR(std::hypot(x2 - x1, y2 - y1) / (markEnd - boatEnd).Range(), scale, 0.01 * scale);

    // A second cell appears in the folder. With no raster charts in use, UpdateFolio runs the
    // library's action, which then lists two charts.
    fs::copy_file(data.Path() / "charts" / "FI4TEST.000", data.Path() / "charts" / "FI5TEST.000");
    EXPECT_EQ(1, layer.UpdateFolio());
    EXPECT_EQ(2, ec::System().ChartNames().size());
    // Natural scale through the layer: the view is read back.
    layer.viewFromChart = 0;
    EXPECT_EQ(1, layer.Zoom1to1(&client, &boatEnd, &markEnd, &scale));
    EXPECT_EQ(1, layer.viewFromChart);
}

// The plot is built but OpenChart is never called: the system is started, the window id is 0, both
// corners land on pixel 0,0 and the fit falls back to 1/range. The expected range uses the same
// round trip through library units as FixZoom.
TEST_F(EuronavLayerTest, AFitWhoseCornersShareAPixelHasTheScaleOneOverTheirDistance) {
    // Started but never opened: the library has no window to put the corners on.
    ChartPlotSetup setup;
    setup.chartSource = 2;
    plot = std::make_unique<ChartPlot>(std::move(setup));
    EuronavLayer& layer = Layer();
    ASSERT_TRUE(layer.HasDisplay());
    ASSERT_EQ(0, layer.chartWindow);
    float scale = 0;
    ASSERT_EQ(1, FitCell(&scale));
    position a(P(tc::kSouth), P(tc::kWest)), b(P(tc::kNorth), P(tc::kEast));
    FitCornersToWindow(kClient, a, b);
    const position a2 = EuronavLayer::FromLibrary(EuronavLayer::ToLibrary(a.Lon()), EuronavLayer::ToLibrary(a.Lat()));
    const position b2 = EuronavLayer::FromLibrary(EuronavLayer::ToLibrary(b.Lon()), EuronavLayer::ToLibrary(b.Lat()));
    EXPECT_FLOAT_EQ(float(1.0 / (b2 - a2).Range()), scale);
}

TEST_F(EuronavLayerTest, ALibraryThatDidNotStartGuardsEveryCall) {
    // An oem1 value of 1 makes the start fail.
    AppProfile().WriteInt("Euronav", "oem1", 1);
    EuronavLayer& layer = Open();
    EXPECT_FALSE(layer.HasDisplay());
    EXPECT_FALSE(ec::System().Started());
    EXPECT_EQ(0, layer.chartWindow);
    EXPECT_EQ(-1, attached);  // open made no window
    EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());
    EXPECT_FALSE(plot->ChartShown());

    // Sentinel values show that every failing call leaves its outputs unchanged.
    float scale = 5.0f;
    EXPECT_EQ(0, FitCell(&scale));
    EXPECT_EQ(5.0f, scale);
    int x = -3, y = -3;
    EXPECT_EQ(0, layer.PosToWin(position(P(59.85), P(23.1)), &x, &y));
    EXPECT_EQ(-3, x);
    EXPECT_EQ(-3, y);
    position p(P(1.0), P(2.0));
    EXPECT_EQ(0, layer.WinToPos(&p, 10, 10));
    EXPECT_EQ(P(1.0), p.Lat());
    ChartRect client = kClient, box{10, 10, 100, 100};
    position boatEnd(P(1.0), P(1.0)), markEnd(P(2.0), P(2.0));
    vec move(1.0f, 45.0f);
    EXPECT_EQ(0, layer.ZoomIn(&client, &box, &boatEnd, &markEnd, &scale));
    EXPECT_EQ(0, layer.Pan(&client, &move, &boatEnd, &markEnd, &scale));
    EXPECT_EQ(0, layer.ReadBackView(&client, &boatEnd, &markEnd, &scale));
    EXPECT_EQ(P(1.0), boatEnd.Lat());
    EXPECT_EQ(5.0f, scale);
    plot.reset();
    // With no started system the destructor asks nothing.
    EXPECT_EQ(0, exitRequests);  // nothing to close at exit
}

TEST_F(EuronavLayerTest, TheLayerAsksTheProgramToCloseAStartedSystemAtExit) {
    Open();
    EXPECT_EQ(0, exitRequests);
    plot.reset();
    EXPECT_EQ(1, exitRequests);
    EXPECT_EQ(nullptr, g_euronavLayer);
    // The layer only asks; the program closes the system itself.
    EXPECT_TRUE(ec::System().Started());  // the program closes it as it exits
}

}  // namespace

namespace {

// Off Hanko, within the sample raster chart; and the Baltic south of Gotland, off it.
const position kRasterSouthWest(P(59.0 + 47.0 / 60), P(23.0));
// South-west and north-east corners of an area within the sample raster chart.
const position kRasterNorthEast(P(59.0 + 55.0 / 60), P(23.5));

// The sample raster charts and folios are copied in before the layer opens. Switching them on is
// stored in the profile. A fit inside the raster chart is answered by it; a fit south of Gotland
// falls through to the library in the same FixZoom call.
TEST_F(EuronavLayerTest, TheRasterChartAnswersWhereItCoversTheViewAndTheLibraryElsewhere) {
    data.CopySample("charts");
    data.CopySample("mtfolios.d");
    data.CopySample("mt000000.fol");
    EuronavLayer& layer = Open();
    ASSERT_NE(layer.MapTech(), nullptr);
    EXPECT_EQ(1, layer.SetUseMapTech(1));
    EXPECT_EQ(1, GetProfileInt("nordlyx", "useMapTech", 0));
    ASSERT_NE(0, layer.MapTech()->HasFolios());

    float scale = 0;
    ASSERT_EQ(1, layer.FixZoom(kClient, kRasterSouthWest, kRasterNorthEast, &scale));
    EXPECT_EQ(1, layer.MapTechShown());
    EXPECT_EQ(1, layer.RasterShown());
    int x, y, mx, my;
    ASSERT_EQ(1, layer.PosToWin(kRasterSouthWest, &x, &y));
    ASSERT_NE(0, layer.MapTech()->PosToWin(kRasterSouthWest, &mx, &my));
    EXPECT_EQ(mx, x);
    EXPECT_EQ(my, y);

    // Off the raster chart the library takes the view in the same call.
    const position south(P(56.0), P(18.0)), north(P(56.5), P(19.0));
    ASSERT_EQ(1, layer.FixZoom(kClient, south, north, &scale));
    EXPECT_EQ(0, layer.MapTechShown());
    EXPECT_EQ(0, layer.RasterShown());
    int ex, ey;
    ASSERT_EQ(1, EC_GeosToPixel(EuronavLayer::ToLibrary(south.Lon()),
                                EuronavLayer::ToLibrary(south.Lat()), &ex, &ey, layer.chartWindow));
    ASSERT_EQ(1, layer.PosToWin(south, &x, &y));
    EXPECT_EQ(ex, x);
    EXPECT_EQ(ey, y);

    // The folio command goes to the raster charts while they are in use, else to the library.
    int asked = 0;
    // The folio dialog runs while raster charts are in use. After SetUseMapTech(0) the library's
    // folio action runs instead, so the count stays at 1.
    SetMapTechFolioDialogRunner([&asked] { return ++asked, 0; });
    EXPECT_EQ(1, layer.UpdateFolio());
    EXPECT_EQ(1, asked);
    layer.SetUseMapTech(0);
    EXPECT_EQ(1, layer.UpdateFolio());
    EXPECT_EQ(1, asked);
    SetMapTechFolioDialogRunner({});
    EXPECT_EQ(1, layer.SetShowMapTechOutlines(1));
    EXPECT_EQ(1, GetProfileInt("nordlyx", "showMTOutlines", 0));
}

// A 300 x 200 plain image with three reference points; the chooser supplies its path, so
// UseImageAsChart needs no dialog.
TEST_F(EuronavLayerTest, AnImageAnswersFirstAndAWarpGivesItUp) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(90, 10, 10));
    const std::string image = (data.Path() / "harbour.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(image)));
    const GeoPointRecord points[3] = {{10, 10, P(59.8), P(23.0333)},
                                      {290, 20, P(59.8), P(23.4667)},
                                      {150, 190, P(59.9), P(23.25)}};
    WriteGeoFile(data.Path() / "harbour.geo", 3, points, 3);

    EuronavLayer& layer = Open();
    EXPECT_EQ(&layer, g_chartLayer);
    PhotoChartLayer::SetImageChooser([image] { return std::optional<std::string>(image); });
    ASSERT_EQ(1, layer.UseImageAsChart(nullptr));
    PhotoChartLayer::SetImageChooser({});
    EXPECT_EQ(1, layer.ImageShown());
    EXPECT_EQ(1, layer.RasterShown());
    const position p(points[2].lat, points[2].lon);
    int x, y, px, py;
    ASSERT_EQ(1, layer.PosToWin(p, &x, &y));
    layer.Photo()->PosToWin(p, &px, &py);
    EXPECT_EQ(px, x);
    EXPECT_EQ(py, y);
    QImage drawn(kClient.Width(), kClient.Height(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        layer.Render(&painter);
    }
    // The centre pixel of the view shows the image's colour, so Render drew the image.
    EXPECT_EQ(QColor(90, 10, 10), drawn.pixelColor(150, 100));

    // Given up for a warp: the library answers again.
    EXPECT_EQ(0, layer.StartWarp());
    EXPECT_EQ(0, layer.ImageShown());
    int ex, ey;
    ASSERT_EQ(1, EC_GeosToPixel(EuronavLayer::ToLibrary(p.Lon()), EuronavLayer::ToLibrary(p.Lat()),
                                &ex, &ey, layer.chartWindow));
    ASSERT_EQ(1, layer.PosToWin(p, &x, &y));
    EXPECT_EQ(ex, x);
    EXPECT_EQ(ey, y);
}

}  // namespace
