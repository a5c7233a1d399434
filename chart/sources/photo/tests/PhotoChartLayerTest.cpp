// The photo chart layer over the photochart library as the program loads it: an image with its
// ".geo" file shown as the chart, the view operations and their fit rules, and a warp of a
// synthetic chart drawn offscreen through the layer.
#include <cmath>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "IF_Display.h"
#include "PhotoChartLayer.h"
#include "PhotoTestSupport.h"
#include "TestSupport.h"

namespace {

constexpr int kImageW = 400, kImageH = 200;

// Three reference points of an equidistant image: world x, y (rows up from the bottom), and
// latitude, longitude in 1/360000 degree.
using GeoPoint = GeoPointRecord;
constexpr GeoPoint kPoints[3] = {{20, 30, 21540000, 8420000},
                                 {380, 40, 21545000, 8520000},
                                 {200, 180, 21580000, 8470000}};

class PhotoChartLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(kImageW, kImageH, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        m_image = (m_data.Path() / "bay.png").string();
        ASSERT_TRUE(image.save(QString::fromStdString(m_image)));
        WriteGeoFile(m_data.Path() / "bay.geo", 3, kPoints, 3);
    }

    TempDataFolder m_data;
    RecordingUi m_ui;
    std::string m_image;
};

// Window pixel of a reference point at photochart's first view (identity: world y counts up).
QPoint PixelOf(const GeoPoint& p) { return {p.x, kImageH - p.y}; }

TEST_F(PhotoChartLayerTest, ShowsTheImageAndReproducesItsReferencePoints) {
    PhotoChartLayer layer(nullptr, "digital chart");
    ASSERT_EQ(layer.LoadImageFile(nullptr, m_image), 1);
    for (const GeoPoint& g : kPoints) {
        int x = -1, y = -1;
        EXPECT_EQ(layer.PosToWin(position(g.lat, g.lon), &x, &y), 1);
        EXPECT_NEAR(x, PixelOf(g).x(), 1);
        EXPECT_NEAR(y, PixelOf(g).y(), 1);
        position back;
        EXPECT_NE(layer.WinToPos(&back, PixelOf(g).x(), PixelOf(g).y()), 0);
        EXPECT_LT((back - position(g.lat, g.lon)).Range(), 0.02f);
    }
    QImage out(kImageW, kImageH, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    layer.Render(&p);
    p.end();
    EXPECT_EQ(out.pixelColor(200, 100), QColor(10, 120, 200));
}

// Without an image display every operation does nothing and answers 0.
TEST_F(PhotoChartLayerTest, WithoutADisplayEveryOperationAnswersZero) {
    PhotoChartLayer layer(nullptr, "digital chart");
    ChartRect client{0, 0, 400, 200}, box{10, 10, 100, 60};
    position a(100, 200), b(300, 400);
    const position a0 = a, b0 = b;
    float scale = 7.0f;
    vec move(1.0f, 90.0f);
    int x = 11, y = 12;
    EXPECT_EQ(layer.PosToWin(a, &x, &y), 0);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(layer.WinToPos(&a, 5, 5), 0);
    layer.ZoomFull(&client, &a, &b, &scale);
    EXPECT_EQ(layer.ZoomIn(&client, &box, &a, &b, &scale), 0);
    EXPECT_EQ(layer.Zoom1to1(&client, &a, &b, &scale), 0);
    EXPECT_EQ(layer.Pan(&client, &move, &a, &b, &scale), 0);
    EXPECT_EQ(layer.FixZoom(client, a, b, &scale), 0);
    EXPECT_EQ(layer.WarpStep(nullptr), 0);  // no warp under way
    EXPECT_EQ(a.Lat(), a0.Lat());
    EXPECT_EQ(b.Lon(), b0.Lon());
    EXPECT_EQ(scale, 7.0f);
    EXPECT_EQ(layer.viewFromChart, 0);
    QImage out(20, 20, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    layer.Render(&p);
    p.end();
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::white));
}

// A zoom-in leaves the fit to re-fit the image; a full zoom, a 1:1 zoom and a pan make the next
// fit keep the view and answer 1, and the one after that fits again.
TEST_F(PhotoChartLayerTest, ViewOperationsDecideWhetherTheNextFitKeepsTheView) {
    struct Case {
        const char* name;
        int op;  // 0 full, 1 zoom in, 2 one to one, 3 pan
        int viewFromChart;
    } const cases[] = {{"zoom full", 0, 1}, {"zoom in", 1, 0}, {"1:1", 2, 1}, {"pan", 3, 1}};
    for (const Case& c : cases) {
        PhotoChartLayer layer(nullptr, "digital chart");
        ASSERT_EQ(layer.LoadImageFile(nullptr, m_image), 1);
        ChartRect client{0, 0, 400, 200}, box{100, 50, 300, 150};
        position a, b;
        float scale = 0;
        vec move(0.5f, 90.0f);
        switch (c.op) {
        case 0: layer.ZoomFull(&client, &a, &b, &scale); break;
        case 1: EXPECT_NE(layer.ZoomIn(&client, &box, &a, &b, &scale), 0) << c.name; break;
        case 2: EXPECT_EQ(layer.Zoom1to1(&client, &a, &b, &scale), 1) << c.name; break;
        default: EXPECT_EQ(layer.Pan(&client, &move, &a, &b, &scale), 1) << c.name; break;
        }
        EXPECT_EQ(layer.viewFromChart, c.viewFromChart) << c.name;
        EXPECT_GT(scale, 0.0f) << c.name;
        // What the view shows before the fit, then what the fit does.
        position before;
        layer.WinToPos(&before, 200, 100);
        const position p1(kPoints[0].lat, kPoints[0].lon), p2(kPoints[1].lat, kPoints[1].lon);
        float fitScale = 0;
        EXPECT_EQ(layer.FixZoom(client, p1, p2, &fitScale), 1) << c.name;
        position after;
        layer.WinToPos(&after, 200, 100);
        const bool kept = (after - before).Range() < 0.01f;
        EXPECT_EQ(kept, c.viewFromChart == 1) << c.name;
        EXPECT_EQ(layer.viewFromChart, 0) << c.name;
        if (kept) {
            EXPECT_EQ(fitScale, 0.0f) << c.name;
            EXPECT_EQ(layer.FixZoom(client, p1, p2, &fitScale), 1) << c.name;
            EXPECT_GT(fitScale, 0.0f) << c.name;
        }
        // A fitted view holds both positions.
        int x1, y1, x2, y2;
        layer.PosToWin(p1, &x1, &y1);
        layer.PosToWin(p2, &x2, &y2);
        for (int v : {x1, x2}) EXPECT_TRUE(v >= 0 && v <= 400) << c.name << " x " << v;
        for (int v : {y1, y2}) EXPECT_TRUE(v >= 0 && v <= 200) << c.name << " y " << v;
    }
}

// The view ends after a pan are those of the moved view: moved by the displacement once.
TEST_F(PhotoChartLayerTest, PanMovesTheViewEndsOnce) {
    PhotoChartLayer layer(nullptr, "digital chart");
    ASSERT_EQ(layer.LoadImageFile(nullptr, m_image), 1);
    ChartRect client{0, 0, 400, 200};
    position a, b;
    float scale = 0;
    layer.ZoomFull(&client, &a, &b, &scale);
    // The ground under pixel (240, 100) is brought to (200, 100): a drag 40 pixels west.
    position from, to;
    layer.WinToPos(&from, 240, 100);
    layer.WinToPos(&to, 200, 100);
    vec move = from - to;
    const position a0 = a, b0 = b;
    ASSERT_EQ(layer.Pan(&client, &move, &a, &b, &scale), 1);
    EXPECT_LT((a - (a0 + move)).Range(), 0.02f);
    EXPECT_LT((b - (b0 + move)).Range(), 0.02f);
    EXPECT_GT((a - a0).Range(), 0.5f * move.Range());
    // The ends are the corners of what is shown now.
    position shown;
    layer.WinToPos(&shown, 0, 200);
    EXPECT_LT((shown - a).Range(), 0.02f);
}

TEST_F(PhotoChartLayerTest, CancelledChoiceLeavesAnEmptyDisplay) {
    PhotoChartLayer layer(nullptr, "digital chart");
    ASSERT_EQ(layer.LoadImageFile(nullptr, m_image), 1);
    PhotoChartLayer::SetImageChooser([] { return std::optional<std::string>(); });
    EXPECT_EQ(layer.LoadImage(nullptr), 0);
    PhotoChartLayer::SetImageChooser({});
    EXPECT_TRUE(layer.HasImageDisplay());
    int x = -5, y = -5;
    layer.PosToWin(position(kPoints[0].lat, kPoints[0].lon), &x, &y);
    EXPECT_EQ(x, -5);  // no image, no projection
    position p;
    EXPECT_EQ(layer.WinToPos(&p, 10, 10), 0);
}

// The host chart of the warp: plate carree about 60N 20E, a hundredth of a degree of latitude
// per pixel, centre pixel (100, 50); it answers photochart's requests as g_chartLayer.
class HostChart : public ChartLayer {
public:
    HostChart() : ChartLayer(nullptr, "host", 3) {}
    void Open(ChartWindowHandle, ChartRect) override {}
    int PosToWin(position p, int* x, int* y) override {
        *x = static_cast<int>(std::lround(100 + (p.Lon() / 360000.0 - 20.0) * 50.0));
        *y = static_cast<int>(std::lround(50 - (p.Lat() / 360000.0 - 60.0) * 100.0));
        ++requests;
        return 1;
    }
    int WinToPos(position* out, int x, int y) override {
        out->SetLat(static_cast<int32_t>((60.0 - (y - 50) * 0.01) * 360000));
        out->SetLon(static_cast<int32_t>((20.0 + (x - 100) * 0.02) * 360000));
        ++requests;
        return 1;
    }
    int FixZoom(ChartRect, position, position, float*) override { return 0; }
    int requests = 0;
};

TEST_F(PhotoChartLayerTest, SyntheticWarpDrawsThroughTheLayer) {
    CurrentFolder here(m_data.Path());  // "WARPTEMP.geo" lands in the current folder
    QImage host(200, 100, QImage::Format_RGB32);
    host.fill(QColor(0, 0, 200));
    {
        QPainter p(&host);
        p.fillRect(90, 40, 21, 21, Qt::red);
    }
    ChartWindow window(&host);
    HostChart hostChart;
    g_chartLayer = &hostChart;

    PhotoChartLayer layer(nullptr, "digital chart");
    layer.Open(nullptr, ChartRect{});
    ASSERT_EQ(layer.WarpStep(&window), 1);
    EXPECT_TRUE(layer.WarpUnderWay());
    ChooseWarpPoints(QPoint(100, 50), QPoint(100, 90));
    // photochart's own messages reach the program's services: the points asked for, then the
    // georeferencing done.
    const std::vector<std::string> texts = m_ui.TakeTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("You need to choose two points.", 0), 0u);
    EXPECT_EQ(texts[1], "Georeferencing Complete");
    ASSERT_EQ(window.codes, (std::vector<int>{0, 1}));  // opened, then calibrated
    ASSERT_EQ(layer.WarpStep(nullptr), 1);
    EXPECT_FALSE(layer.WarpUnderWay());
    EXPECT_EQ(window.codes.back(), 2);  // the mesh is ready
    EXPECT_GT(hostChart.requests, 0);   // the host chart answered the projection

    QImage out(200, 100, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    layer.Render(&p);
    p.end();
    EXPECT_EQ(out.pixelColor(100, 11), QColor(Qt::red));    // the centre moved to the top
    EXPECT_EQ(out.pixelColor(100, 60), QColor(0, 0, 200));  // the chart everywhere else
    int x, y;
    EXPECT_EQ(layer.PosToWin(position(60 * 360000, 20 * 360000), &x, &y), 1);
    EXPECT_NEAR(x, 100, 1);
    EXPECT_NEAR(y, 10, 1);
    g_chartLayer = nullptr;
}

// photochart's own message boxes reach the program's services: reference points on one line
// cannot place the image, and the library says so.
TEST_F(PhotoChartLayerTest, TheLibrarysMessagesReachTheProgramsServices) {
    constexpr GeoPoint kOnALine[3] = {{20, 20, 21540000, 8420000},
                                      {200, 100, 21560000, 8440000},
                                      {380, 180, 21580000, 8460000}};
    WriteGeoFile(m_data.Path() / "bay.geo", 3, kOnALine, 3);
    PhotoChartLayer layer(nullptr, "digital chart");
    layer.LoadImageFile(nullptr, m_image);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Georeferencing Error!"});
}

// A warp whose image cannot be made (finished before its points were chosen) keeps the image
// shown before it.
TEST_F(PhotoChartLayerTest, FailedWarpKeepsTheImageShown) {
    CurrentFolder here(m_data.Path());
    QImage host(200, 100, QImage::Format_RGB32);
    host.fill(Qt::green);
    ChartWindow window(&host);
    HostChart hostChart;
    g_chartLayer = &hostChart;

    PhotoChartLayer layer(nullptr, "digital chart");
    ASSERT_EQ(layer.LoadImageFile(nullptr, m_image), 1);
    IF_Display* shown = layer.ImageDisplay();
    ASSERT_EQ(layer.WarpStep(&window), 1);
    EXPECT_EQ(m_ui.TakeTexts().size(), 1u);  // how to choose the points
    EXPECT_EQ(layer.WarpStep(nullptr), 0);
    EXPECT_FALSE(layer.WarpUnderWay());
    EXPECT_EQ(layer.ImageDisplay(), shown);
    int x = 0, y = 0;
    EXPECT_EQ(layer.PosToWin(position(kPoints[2].lat, kPoints[2].lon), &x, &y), 1);
    EXPECT_NEAR(x, PixelOf(kPoints[2]).x(), 1);
    EXPECT_NEAR(y, PixelOf(kPoints[2]).y(), 1);
    CloseChooserWindows();
    g_chartLayer = nullptr;
}

}  // namespace
