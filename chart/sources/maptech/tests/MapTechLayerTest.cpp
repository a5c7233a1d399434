// The raster chart layer: the best chart of the folios for the plot's corners, its own zooms,
// the outlines, and the folio dialog through the hook the dialogs' library installs.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <gdal_priv.h>

#include "MapTechChartSet.h"
#include "MapTechFixtures.h"
#include "MapTechFolios.h"
#include "MapTechLayer.h"
#include "MtSdk.h"
#include "TestSupport.h"

using namespace maptest;

namespace {

const ChartRect kClient{0, 0, 800, 600};

class MapTechLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mtsdk::Initialise(0), 1);
        // An overview, a coast chart and a harbour plan of the same waters.
        overview = Chart("overview.kap", 22.0, 60.4, 24.0, 100000);
        coast = Chart("coast.kap", 22.8, 60.0, 23.4, 50000);
        harbour = Chart("harbour.kap", 22.95, 59.92, 23.05, 10000);
        data.Write("mtfolios.d", "mt000000.fol, charts\n");
        data.Write("mt000000.fol", "1," + overview + "," + WriteFolioLine(overview) + "1," + coast + "," +
                                       WriteFolioLine(coast) + "1," + harbour + "," + WriteFolioLine(harbour));
    }
    void TearDown() override { mtsdk::Shutdown(); }
    std::string Chart(const std::string& file, double west, double north, double east, int scale) {
        return WriteKap(data.Path() / "charts", file, MercatorChart(file, west, north, east, 600, 400, scale)).string();
    }
    std::unique_ptr<MapTechLayer> OpenLayer() {
        auto layer = std::make_unique<MapTechLayer>(nullptr, "MapTech", 3);
        layer->Open(nullptr, kClient);
        return layer;
    }
    static std::string Shown(MapTechLayer& layer) {
        return layer.ChartSet() && layer.ChartSet()->Chart() ? layer.ChartSet()->Chart()->Path() : "";
    }

    TempDataFolder data;
    RecordingUi ui;
    std::string overview, coast, harbour;
};

TEST_F(MapTechLayerTest, AFitOpensTheMostDetailedChartHoldingTheCorners) {
    auto layer = OpenLayer();
    ASSERT_TRUE(layer->LibraryReady());
    EXPECT_EQ(layer->HasFolios(), 0);
    ASSERT_EQ(layer->LoadFolios(), 1);
    EXPECT_EQ(layer->HasFolios(), 1);
    const struct {
        double lat1, lon1, lat2, lon2;
        const std::string* chart;  // null: none
    } cases[] = {
        {59.90, 22.99, 59.91, 23.01, &harbour},
        {59.85, 22.95, 59.95, 23.05, &coast},   // fitted to the window, larger than the plan
        {59.85, 22.5, 60.2, 23.5, &overview},
        {58.0, 10.0, 58.1, 10.1, nullptr},
    };
    for (const auto& c : cases) {
        float scale = 0;
        const int shown = layer->FixZoom(kClient, position(P(c.lat1), P(c.lon1)), position(P(c.lat2), P(c.lon2)), &scale);
        EXPECT_EQ(shown, c.chart ? 1 : 0) << c.lat1 << " " << c.lon1;
        EXPECT_EQ(layer->IsVisible(), c.chart != nullptr);
        if (!c.chart) continue;
        EXPECT_EQ(Shown(*layer), *c.chart);
        EXPECT_GT(scale, 0);
        EXPECT_EQ(layer->viewFromChart, 0);
        // The window now shows the asked corners.
        int x = -1, y = -1;
        ASSERT_NE(layer->PosToWin(position(P((c.lat1 + c.lat2) / 2), P((c.lon1 + c.lon2) / 2)), &x, &y), 0);
        EXPECT_NEAR(x, 400, 8);
        EXPECT_NEAR(y, 300, 12);  // the middle of the box in latitude, not in Mercator ordinate
    }
}

TEST_F(MapTechLayerTest, OwnZoomsKeepTheViewForTheNextFit) {
    auto layer = OpenLayer();
    ASSERT_EQ(layer->LoadFolios(), 1);
    ChartRect client = kClient;
    position boatEnd(P(59.90), P(22.99)), markEnd(P(59.91), P(23.01));
    float scale = 0;
    ASSERT_EQ(layer->ShowArea(&client, &boatEnd, &markEnd, &scale), 1);
    EXPECT_EQ(Shown(*layer), harbour);
    EXPECT_EQ(layer->viewFromChart, 1);
    // The next fit keeps the chart's view and answers 1; the one after fits again.
    EXPECT_EQ(layer->FixZoom(kClient, position(P(59.85), P(22.5)), position(P(60.2), P(23.5)), &scale), 1);
    EXPECT_EQ(Shown(*layer), harbour);
    EXPECT_EQ(layer->FixZoom(kClient, position(P(59.85), P(22.5)), position(P(60.2), P(23.5)), &scale), 1);
    EXPECT_EQ(Shown(*layer), overview);

    // Zoom full: the corners of the whole chart, south-east first.
    layer->ZoomFull(&client, &boatEnd, &markEnd, &scale);
    EXPECT_EQ(layer->viewFromChart, 1);
    EXPECT_LT(boatEnd.Lat(), markEnd.Lat());
    EXPECT_GT(boatEnd.Lon(), markEnd.Lon());
    EXPECT_NEAR(markEnd.Lon(), P(22.0), P(0.001));
    EXPECT_NEAR(markEnd.Lat(), P(60.4), P(0.001));

    // Zooming into a box of the window: the box's corners, then the best chart for them.
    int x1, y1, x2, y2;
    layer->FixZoom(kClient, position(P(59.85), P(22.5)), position(P(60.2), P(23.5)), &scale);
    ASSERT_NE(layer->PosToWin(position(P(59.915), P(22.99)), &x1, &y1), 0);
    ASSERT_NE(layer->PosToWin(position(P(59.905), P(23.01)), &x2, &y2), 0);
    ChartRect box{x1, y1, x2, y2};
    ASSERT_EQ(layer->ZoomIn(&client, &box, &boatEnd, &markEnd, &scale), 1);
    EXPECT_EQ(Shown(*layer), harbour);
    EXPECT_NEAR(markEnd.Lat(), P(59.915), P(0.003));  // a pixel of the overview

    // A pan moves both ends and looks again.
    vec move(30.0f, 270.0f);  // 30 miles west: off the plan, the coast chart and the overview
    position b(P(59.90), P(22.99)), m(P(59.91), P(23.01));
    EXPECT_EQ(layer->Pan(&client, &move, &b, &m, &scale), 0);
    EXPECT_LT(b.Lon(), P(22.1));
    EXPECT_FALSE(layer->IsVisible());
}

TEST_F(MapTechLayerTest, RendersTheChartAndItsOutlines) {
    auto layer = OpenLayer();
    ASSERT_EQ(layer->LoadFolios(), 1);
    float scale = 0;
    ASSERT_EQ(layer->FixZoom(kClient, position(P(59.85), P(22.5)), position(P(60.2), P(23.5)), &scale), 1);
    ASSERT_EQ(Shown(*layer), overview);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    layer->Render(&painter);
    // The overview's black line along its pixel row 150.
    const kap::Chart overviewChart = MercatorChart("overview.kap", 22.0, 60.4, 24.0, 600, 400, 100000);
    int lx = 0, ly = 0;
    ASSERT_NE(layer->PosToWin(position(P(LatOfRow(overviewChart, 60.4, 22.0, 24.0, 150.5)), P(23.2)), &lx, &ly), 0);
    EXPECT_EQ(image.pixel(lx, ly), kBlack);
    EXPECT_EQ(image.pixel(lx, ly + 6), kSea);
    layer->DrawOutlines(&painter, P(22.5), P(60.2), P(23.5), P(59.85), layer.get());
    painter.end();
    // The coast chart's west edge (22.8 E) runs down the view in magenta.
    int x = 0, y = 0;
    ASSERT_NE(layer->PosToWin(position(P(59.9), P(22.8)), &x, &y), 0);
    EXPECT_EQ(image.pixel(x, y), 0xffff00ffu);
    EXPECT_NE(image.pixel(x + 3, y), 0xffff00ffu);
}

TEST_F(MapTechLayerTest, UpdateFolioRunsTheDialogAndReadsTheFoliosAgain) {
    auto layer = OpenLayer();
    EXPECT_EQ(layer->UpdateFolio(), 0);  // no dialog installed
    int runs = 0;
    SetMapTechFolioDialogRunner([&] {
        ++runs;
        return runs == 1 ? 0 : 1;
    });
    EXPECT_EQ(layer->UpdateFolio(), 0);  // "Cancel"
    EXPECT_EQ(layer->HasFolios(), 0);
    EXPECT_EQ(layer->UpdateFolio(), 1);  // "Update"
    EXPECT_EQ(layer->HasFolios(), 1);
    SetMapTechFolioDialogRunner(nullptr);
}

TEST_F(MapTechLayerTest, WithoutAChartSetEveryOperationAnswersZero) {
    MapTechLayer layer(nullptr, "MapTech", 3);  // never opened
    ChartRect client = kClient, box{10, 10, 50, 50};
    position a(P(59.9), P(23.0)), b(P(59.95), P(23.05));
    const position a0 = a, b0 = b;
    float scale = 7;
    int x = 11, y = 12;
    vec move(1.0f, 90.0f);
    EXPECT_EQ(layer.PosToWin(a, &x, &y), 0);
    EXPECT_EQ(layer.WinToPos(&a, 5, 5), 0);
    EXPECT_EQ(layer.ZoomIn(&client, &box, &a, &b, &scale), 0);
    EXPECT_EQ(layer.Zoom1to1(&client, &a, &b, &scale), 0);
    EXPECT_EQ(layer.Pan(&client, &move, &a, &b, &scale), 0);
    EXPECT_EQ(layer.ShowArea(&client, &a, &b, &scale), 0);
    EXPECT_EQ(layer.FixZoom(client, a, b, &scale), 0);
    layer.ZoomFull(&client, &a, &b, &scale);
    EXPECT_EQ(layer.LoadFolios(), 0);
    EXPECT_EQ(layer.HasFolios(), 0);
    EXPECT_EQ(layer.UpdateFolio(), 0);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(scale, 7);
    EXPECT_TRUE(a == a0 && b == b0);
}

TEST_F(MapTechLayerTest, TwoLayersShareTheLibrary) {
    auto first = OpenLayer();
    ASSERT_EQ(first->LoadFolios(), 1);
    float scale = 0;
    ASSERT_EQ(first->FixZoom(kClient, position(P(59.90), P(22.99)), position(P(59.91), P(23.01)), &scale), 1);
    { auto second = OpenLayer(); }  // its end does not close the first one's chart
    int x = 0, y = 0;
    EXPECT_NE(first->PosToWin(position(P(59.905), P(23.0)), &x, &y), 0);
    first.reset();
    EXPECT_EQ(mtsdk::OpenChartCount(), 0);
}

// Without the chart library the layer says so once and does nothing at all.
TEST(MapTechLayerWithoutLibrary, WarnsAndStaysInert) {
    RecordingUi ui;
    ASSERT_EQ(mtsdk::Initialise(0), 1);  // GDAL's drivers registered once and for all
    mtsdk::Shutdown();
    GDALDriverManager* drivers = GetGDALDriverManager();
    GDALDriver* bsb = drivers->GetDriverByName("BSB");
    ASSERT_NE(bsb, nullptr);
    drivers->DeregisterDriver(bsb);
    {
        MapTechLayer layer(nullptr, "MapTech", 3);
        EXPECT_FALSE(layer.LibraryReady());
        layer.Open(nullptr, kClient);
        EXPECT_EQ(layer.ChartSet(), nullptr);
        float scale = 0;
        EXPECT_EQ(layer.FixZoom(kClient, position(P(59.9), P(23.0)), position(P(59.95), P(23.05)), &scale), 0);
        EXPECT_EQ(layer.LoadFolios(), 0);
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        layer.Render(&painter);
        layer.DrawOutlines(&painter, 0, 10, 10, 0, &layer);
    }
    drivers->RegisterDriver(bsb);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"WARNING: Can't initialize MapTech chart system"});
}

// The sample data folder lists the sample raster chart: it shows on first start.
TEST(SampleFolio, ListsTheHankoChart) {
    TempDataFolder data;
    RecordingUi ui;
    data.CopySample("mtfolios.d");
    data.CopySample("mt000000.fol");
    data.CopySample("charts/hanko.kap");
    MapTechLayer layer(nullptr, "MapTech", 3);
    layer.Open(nullptr, kClient);
    ASSERT_EQ(layer.LoadFolios(), 1);
    float scale = 0;
    ASSERT_EQ(layer.FixZoom(kClient, position(P(59.78), P(22.9)), position(P(59.86), P(23.05)), &scale), 1);
    EXPECT_EQ(layer.ChartSet()->Chart()->Path(), (data.Path() / "charts" / "hanko.kap").string());
    // The sample folio's line is the one "Update" writes for the chart, but for the path.
    const std::string line = WriteFolioLine((data.Path() / "charts" / "hanko.kap").string());
    EXPECT_EQ(data.Read("mt000000.fol"), "1,charts/hanko.kap," + line);
}

}  // namespace
