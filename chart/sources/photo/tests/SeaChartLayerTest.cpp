// The sea chart layer over seachart as the program loads it, on the sample chart cell off Hanko
// in a data folder of its own: drawing, the fit and zoom rules, the pan, the order in which the
// image, the MapTech chart and the sea chart answer, and a layer without its library.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "CM_Display.h"
#include "ChartPlot.h"
#include "MapTechLayer.h"
#include "PhotoChartLayer.h"
#include "PhotoTestSupport.h"
#include "Profile.h"
#include "SeaChartLayer.h"
#include "SeaChartLibrary.h"
#include "TestSupport.h"
#include "WaypointStore.h"

namespace {

constexpr int kW = 400, kH = 300;
const ChartRect kClient{0, 0, kW, kH};
// Off Hanko, within the sample cell (22.5E to 24.5E, 59.5N to 60.2N).
const position kSouthWest(59 * kDeg + 47 * 6000, 23 * kDeg + 0 * 6000);
const position kNorthEast(59 * kDeg + 55 * 6000, 23 * kDeg + 30 * 6000);

QColor Land() { return QColor(232, 217, 168); }
QColor Sea() { return QColor(212, 234, 247); }

class SeaChartLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.CopySample("charts");
        SetSeaChartLibrary(SEACHART_LIBRARY);
    }
    void TearDown() override { SetSeaChartLibrary(SEACHART_LIBRARY); }

    QImage Draw(SeaChartLayer& layer) {
        QImage image(kW, kH, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        layer.Render(&p);
        return image;
    }
    // What the view shows at the window's centre.
    static position Centre(SeaChartLayer& layer) {
        position p;
        layer.WinToPos(&p, kW / 2, kH / 2);
        return p;
    }

    TempDataFolder m_data;
    RecordingUi m_ui;
    CurrentFolder m_here{std::filesystem::current_path()};  // seachart moves to its folder
};

int Count(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) n += image.pixelColor(x, y) == colour;
    return n;
}

TEST_F(SeaChartLayerTest, ShowsTheSampleCellOnFirstOpen) {
    SeaChartLayer layer(nullptr, "digital chart");
    EXPECT_EQ(g_seaChartLayer, &layer);
    EXPECT_EQ(g_chartLayer, &layer);
    layer.Open(nullptr, kClient);
    ASSERT_NE(layer.Display(), nullptr);
    EXPECT_TRUE(layer.HasDisplay());
    float scale = 0;
    ASSERT_NE(layer.FixZoom(kClient, kSouthWest, kNorthEast, &scale), 0);
    EXPECT_GT(scale, 0.0f);
    const QImage image = Draw(layer);
    const int samples = (kW / 2) * (kH / 2);
    EXPECT_GT(Count(image, Land()), samples / 50);
    EXPECT_GT(Count(image, Sea()), samples / 5);
    // Both corners are in the window, and pixels go to positions and back.
    for (const position& p : {kSouthWest, kNorthEast}) {
        int x = -1, y = -1;
        EXPECT_EQ(layer.PosToWin(p, &x, &y), 1);
        EXPECT_TRUE(x >= 0 && x <= kW && y >= 0 && y <= kH) << x << " " << y;
        position back;
        EXPECT_EQ(layer.WinToPos(&back, x, y), 1);
        EXPECT_LT((back - p).Range(), 0.1f);
    }
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

// Without seachart, or when its chart library does not start (no chart in the folder), the
// layer has no display: no chart, every operation answers 0, and nothing stops.
TEST_F(SeaChartLayerTest, WithoutAChartingSystemTheLayerShowsNothingAndAnswersZero) {
    struct Case {
        const char* name;
        bool library;
    } const cases[] = {{"library missing", false}, {"chart library not started", true}};
    for (const Case& c : cases) {
        TempDataFolder empty;
        if (!c.library) {
            SetSeaChartLibrary((empty.Path() / "libseachart.so").string());
        } else {
            // Chart access of a kind the library cannot open.
            std::ofstream((empty.Root() / "seachart.INI").string()) << "[CMAP]\nUseCartridge=2\n";
            SetSeaChartLibrary(SEACHART_LIBRARY);
        }
        SeaChartLayer layer(nullptr, "digital chart");
        layer.Open(nullptr, kClient);
        EXPECT_EQ(layer.Display(), nullptr) << c.name;
        EXPECT_FALSE(layer.HasDisplay()) << c.name;
        ChartRect client = kClient, box{10, 10, 200, 150};
        position a = kSouthWest, b = kNorthEast;
        float scale = 3.0f;
        vec move(1.0f, 90.0f);
        int x = 7, y = 8;
        EXPECT_EQ(layer.PosToWin(a, &x, &y), 0) << c.name;
        EXPECT_EQ(x, 7) << c.name;
        EXPECT_EQ(layer.WinToPos(&a, 1, 1), 0) << c.name;
        layer.ZoomFull(&client, &a, &b, &scale);
        EXPECT_EQ(layer.ZoomIn(&client, &box, &a, &b, &scale), 0) << c.name;
        EXPECT_EQ(layer.Zoom1to1(&client, &a, &b, &scale), 0) << c.name;
        EXPECT_EQ(layer.Pan(&client, &move, &a, &b, &scale), 0) << c.name;
        EXPECT_EQ(layer.FixZoom(client, a, b, &scale), 0) << c.name;
        EXPECT_EQ(a.Lat(), kSouthWest.Lat()) << c.name;
        EXPECT_EQ(scale, 3.0f) << c.name;
        layer.ShowOptions();
        EXPECT_EQ(Count(Draw(layer), QColor(Qt::white)), (kW / 2) * (kH / 2)) << c.name;
    }
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

// A zoom or pan done by the sea chart makes the plot's next fit change nothing and answer 1;
// a second fit fits the corners again.
TEST_F(SeaChartLayerTest, AViewTheChartChoseSurvivesOneFit) {
    struct Case {
        const char* name;
        int op;  // 0 full, 1 zoom in, 2 one to one, 3 pan
    } const cases[] = {{"zoom full", 0}, {"zoom in", 1}, {"1:1", 2}, {"pan", 3}};
    SeaChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, kClient);
    ASSERT_NE(layer.Display(), nullptr);
    for (const Case& c : cases) {
        float scale = 0;
        ASSERT_NE(layer.FixZoom(kClient, kSouthWest, kNorthEast, &scale), 0) << c.name;
        const position fitted = Centre(layer);
        ChartRect client = kClient, box{150, 100, 250, 180};
        position a, b;
        vec move = fitted - kSouthWest;
        move.SetRange(move.Range() / 8);
        switch (c.op) {
        case 0: layer.ZoomFull(&client, &a, &b, &scale); break;
        case 1: EXPECT_NE(layer.ZoomIn(&client, &box, &a, &b, &scale), 0) << c.name; break;
        case 2: EXPECT_EQ(layer.Zoom1to1(&client, &a, &b, &scale), 1) << c.name; break;
        default: EXPECT_EQ(layer.Pan(&client, &move, &a, &b, &scale), 1) << c.name; break;
        }
        EXPECT_EQ(layer.viewFromChart, 1) << c.name;
        const position chosen = Centre(layer);
        float fitScale = 0;
        EXPECT_EQ(layer.FixZoom(kClient, kSouthWest, kNorthEast, &fitScale), 1) << c.name;
        EXPECT_EQ(layer.viewFromChart, 0) << c.name;
        EXPECT_LT((Centre(layer) - chosen).Range(), 0.01f) << c.name;
        EXPECT_NE(layer.FixZoom(kClient, kSouthWest, kNorthEast, &fitScale), 0) << c.name;
        EXPECT_LT((Centre(layer) - fitted).Range(), 0.05f) << c.name;
    }
}

// After the window grows, the fit that comes before the next paint already works in the new
// window.
TEST_F(SeaChartLayerTest, AFitAfterAResizeUsesTheNewWindow) {
    SeaChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, kClient);
    ASSERT_NE(layer.Display(), nullptr);
    layer.SetWindowSize(2 * kW, 2 * kH);
    EXPECT_EQ(layer.Window().right, 2 * kW);
    const ChartRect big{0, 0, 2 * kW, 2 * kH};
    float scale = 0;
    ASSERT_NE(layer.FixZoom(big, kSouthWest, kNorthEast, &scale), 0);
    vec half = kNorthEast - kSouthWest;
    half.SetRange(half.Range() / 2);
    int x, y;
    ASSERT_EQ(layer.PosToWin(kSouthWest + half, &x, &y), 1);
    EXPECT_NEAR(x, kW, 3);  // the middle of the two corners at the middle of the big window
    EXPECT_NEAR(y, kH, 3);
}

// The view ends after a pan are the corners of the moved view: moved by the displacement once.
TEST_F(SeaChartLayerTest, PanMovesTheViewEndsOnce) {
    SeaChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, kClient);
    ASSERT_NE(layer.Display(), nullptr);
    float scale = 0;
    ASSERT_NE(layer.FixZoom(kClient, kSouthWest, kNorthEast, &scale), 0);
    position a, b;
    layer.WinToPos(&a, 0, kH);
    layer.WinToPos(&b, kW, 0);
    // A drag of 60 pixels to the west.
    position from, to;
    layer.WinToPos(&from, 260, 150);
    layer.WinToPos(&to, 200, 150);
    vec move = from - to;
    ChartRect client = kClient;
    const position a0 = a, b0 = b;
    ASSERT_EQ(layer.Pan(&client, &move, &a, &b, &scale), 1);
    EXPECT_LT((a - (a0 + move)).Range(), 0.05f);
    EXPECT_LT((b - (b0 + move)).Range(), 0.05f);
    position shown;
    layer.WinToPos(&shown, 0, kH);
    EXPECT_LT((shown - a).Range(), 0.05f);
}

// With MapTech charts in use, a fit inside the raster chart shows it and the raster chart
// answers; a fit elsewhere falls back to the sea chart in the same call.
TEST_F(SeaChartLayerTest, TheRasterChartAnswersWhereItCoversTheView) {
    m_data.CopySample("mtfolios.d");
    m_data.CopySample("mt000000.fol");
    SeaChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, kClient);
    ASSERT_NE(layer.Display(), nullptr);
    ASSERT_NE(layer.MapTech(), nullptr);
    EXPECT_EQ(layer.SetUseMapTech(1), 1);
    EXPECT_EQ(GetProfileInt("nordlyx", "useMapTech", 0), 1);
    ASSERT_NE(layer.MapTech()->HasFolios(), 0);

    float scale = 0;
    ASSERT_EQ(layer.FixZoom(kClient, kSouthWest, kNorthEast, &scale), 1);
    EXPECT_EQ(layer.MapTechShown(), 1);
    EXPECT_EQ(layer.RasterShown(), 1);
    EXPECT_EQ(layer.ImageShown(), 0);
    int x, y, mx, my;
    ASSERT_EQ(layer.PosToWin(kSouthWest, &x, &y), 1);
    ASSERT_NE(layer.MapTech()->PosToWin(kSouthWest, &mx, &my), 0);
    EXPECT_EQ(x, mx);
    EXPECT_EQ(y, my);

    // Off the raster chart (the Baltic south of Gotland): the sea chart takes the view.
    const position south(56 * kDeg, 18 * kDeg), north(56 * kDeg + 30 * 6000, 19 * kDeg);
    EXPECT_NE(layer.FixZoom(kClient, south, north, &scale), 0);
    EXPECT_EQ(layer.MapTechShown(), 0);
    EXPECT_EQ(layer.RasterShown(), 0);
    int cx, cy;
    layer.Display()->CM_pos_to_win(south, &cx, &cy);
    ASSERT_EQ(layer.PosToWin(south, &x, &y), 1);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);

    // Switched off, the raster chart no longer answers even where it covers the view.
    layer.SetUseMapTech(0);
    EXPECT_EQ(GetProfileInt("nordlyx", "useMapTech", 1), 0);
    EXPECT_NE(layer.FixZoom(kClient, kSouthWest, kNorthEast, &scale), 0);
    EXPECT_EQ(layer.MapTechShown(), 0);
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

// Chart source 3 makes the plot's chart layer a sea chart layer; with the raster chart outlines
// asked for, they are drawn over the sea chart where a raster chart's edge crosses the view.
TEST_F(SeaChartLayerTest, ThePlotOfSourceThreeDrawsTheSeaChartWithRasterOutlines) {
    m_data.CopySample("mtfolios.d");
    m_data.CopySample("mt000000.fol");
    WriteProfileInt("nordlyx", "showMTOutlines", 1);
    g_waypointStore.changedForChart = 0;
    InstallSeaChartLayer();
    ChartPlotSetup setup;
    setup.chartSource = 3;
    ChartPlot plot(std::move(setup));
    auto* layer = dynamic_cast<SeaChartLayer*>(plot.GetChartLayer());
    ASSERT_NE(layer, nullptr);
    plot.OpenChart(nullptr, kClient);
    ASSERT_NE(layer->Display(), nullptr);
    layer->SetUseMapTech(1);  // loads the folio, whose chart starts at 22.5E
    layer->SetUseMapTech(0);
    // Across the raster chart's west edge.
    plot.SetViewEnds(position(59 * kDeg + 54 * 6000, 22 * kDeg + 40 * 6000),
                     position(59 * kDeg + 46 * 6000, 22 * kDeg + 20 * 6000), ViewFixedArea);
    plot.SetClientRect(kClient);
    plot.FitToClient(kClient);
    ASSERT_TRUE(plot.ChartShown());
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        plot.DrawAll(&p);
    }
    EXPECT_GT(Count(image, Sea()), 1000);
    int x = 0, y = 0;
    ASSERT_EQ(layer->PosToWin(position(59 * kDeg + 50 * 6000, 22 * kDeg + 30 * 6000), &x, &y), 1);
    int magenta = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int yy = 0; yy < kH; ++yy)
            if (x + dx >= 0 && x + dx < kW) magenta += image.pixelColor(x + dx, yy) == QColor(255, 0, 255);
    EXPECT_GT(magenta, kH / 2) << "the outline along 22 30'E at x " << x;
    SetChartLayerMaker(3, nullptr);
    m_ui.TakeTexts();
}

// Switching MapTech charts on with no folio list runs the folio update; so does the folio
// command, only while MapTech charts are in use.
TEST_F(SeaChartLayerTest, MapTechWithoutFoliosAsksForTheUpdate) {
    int asked = 0;
    SetMapTechFolioDialogRunner([&asked] {
        ++asked;
        return 0;
    });
    SeaChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, kClient);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(layer.UpdateFolio(), 1);
    EXPECT_EQ(asked, 0);  // MapTech charts are not in use
    layer.SetUseMapTech(1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(layer.UpdateFolio(), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(layer.SetShowMapTechOutlines(1), 1);
    EXPECT_EQ(layer.ShowsMapTechOutlines(), 1);
    EXPECT_EQ(GetProfileInt("nordlyx", "showMTOutlines", 0), 1);
    SetMapTechFolioDialogRunner({});
    m_ui.TakeTexts();
}

// An image in use answers first; once it is given up the sea chart answers again.
TEST_F(SeaChartLayerTest, TheImageAnswersBeforeTheSeaChart) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(90, 10, 10));
    const std::string image = (m_data.Path() / "harbour.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(image)));
    const GeoPointRecord points[3] = {{10, 10, 59 * kDeg + 48 * 6000, 23 * kDeg + 2 * 6000},
                                      {290, 20, 59 * kDeg + 48 * 6000, 23 * kDeg + 28 * 6000},
                                      {150, 190, 59 * kDeg + 54 * 6000, 23 * kDeg + 15 * 6000}};
    WriteGeoFile(m_data.Path() / "harbour.geo", 3, points, 3);

    SeaChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, kClient);
    ASSERT_NE(layer.Display(), nullptr);
    float scale = 0;
    ASSERT_NE(layer.FixZoom(kClient, kSouthWest, kNorthEast, &scale), 0);
    PhotoChartLayer::SetImageChooser([image] { return std::optional<std::string>(image); });
    ASSERT_EQ(layer.UseImageAsChart(nullptr), 1);
    PhotoChartLayer::SetImageChooser({});
    EXPECT_EQ(layer.ImageShown(), 1);
    EXPECT_EQ(layer.RasterShown(), 1);
    ASSERT_NE(layer.Photo(), nullptr);

    const position p(points[2].lat, points[2].lon);
    int x, y, px, py;
    ASSERT_EQ(layer.PosToWin(p, &x, &y), 1);
    layer.Photo()->PosToWin(p, &px, &py);
    EXPECT_EQ(x, px);
    EXPECT_EQ(y, py);
    EXPECT_NEAR(x, 150, 1);  // the image's own pixel
    EXPECT_NEAR(y, 10, 1);
    EXPECT_EQ(Draw(layer).pixelColor(150, 100), QColor(90, 10, 10));

    // Given up for a warp: the sea chart answers and draws again.
    EXPECT_EQ(layer.StartWarp(), 0);
    EXPECT_EQ(layer.ImageShown(), 0);
    int cx, cy;
    layer.Display()->CM_pos_to_win(p, &cx, &cy);
    ASSERT_EQ(layer.PosToWin(p, &x, &y), 1);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);
    EXPECT_GT(Count(Draw(layer), Sea()), 1000);

    // A cancelled choice of image leaves the sea chart in place.
    PhotoChartLayer::SetImageChooser([] { return std::optional<std::string>(); });
    EXPECT_EQ(layer.UseImageAsChart(nullptr), 0);
    PhotoChartLayer::SetImageChooser({});
    EXPECT_EQ(layer.ImageShown(), 0);
    EXPECT_GT(Count(Draw(layer), Sea()), 1000);
}

// A warp of the sea chart on screen: photochart's requests go to the sea chart layer, and the
// finished warp is the image in use.
TEST_F(SeaChartLayerTest, AFinishedWarpBecomesTheImageInUse) {
    SeaChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, kClient);
    ASSERT_NE(layer.Display(), nullptr);
    float scale = 0;
    ASSERT_NE(layer.FixZoom(kClient, kSouthWest, kNorthEast, &scale), 0);
    QImage shown = Draw(layer);
    ChartWindow window(&shown);
    CurrentFolder inData(m_data.Path());
    ASSERT_EQ(layer.WarpCapture(&window), 1);
    EXPECT_EQ(layer.ImageShown(), 0);
    ChooseWarpPoints(QPoint(kW / 2, kH / 2), QPoint(kW / 2, kH / 2 + 60));
    ASSERT_EQ(window.codes, (std::vector<int>{0, 1}));
    ASSERT_EQ(layer.WarpCapture(nullptr), 1);
    EXPECT_EQ(layer.ImageShown(), 1);
    // The chosen centre sits a tenth of the height below the top, halfway across.
    position centre;
    layer.Display()->CM_win_to_pos(&centre, kW / 2, kH / 2);
    int x, y;
    ASSERT_EQ(layer.PosToWin(centre, &x, &y), 1);
    EXPECT_NEAR(x, kW / 2, 2);
    EXPECT_NEAR(y, kH / 10, 2);
    EXPECT_GT(Count(Draw(layer), Sea()), 1000);  // the warped chart is drawn
    m_ui.TakeTexts();
}

}  // namespace
