// What the plot's own drawing leaves in the back buffer: the snapshot of the bare chart, and
// the boat mark moved over the chart by the update pass.
#include <QImage>
#include <QPainter>

#include "BoatMarkLayer.h"
#include "ChartPlotTestSupport.h"
#include "ViewSnapshot.h"

namespace {

QImage Striped() {
    QImage image(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y, 7));
    return image;
}

TEST(ViewSnapshotTest, SavesAndRestoresTheWindowArea) {
    QImage window = Striped();
    const QImage original = window;
    ViewSnapshot snapshot;
    const ChartRect r{0, 0, 199, 99};
    EXPECT_FALSE(snapshot.MatchesSize(r));
    {
        QPainter p(&window);
        snapshot.Restore(&p, r);  // nothing saved yet
        snapshot.Save(&p, r);
        p.fillRect(window.rect(), Qt::black);
    }
    EXPECT_TRUE(snapshot.MatchesSize(r));
    EXPECT_FALSE(snapshot.MatchesSize(ChartRect{0, 0, 100, 99}));
    {
        QPainter p(&window);
        snapshot.Restore(&p, ChartRect{10, 20, 50, 60});
    }
    EXPECT_EQ(window.pixel(10, 20), original.pixel(10, 20));
    EXPECT_EQ(window.pixel(50, 60), original.pixel(50, 60));
    EXPECT_EQ(window.pixel(51, 61), qRgb(0, 0, 0));
    EXPECT_EQ(window.pixel(9, 20), qRgb(0, 0, 0));
    {
        QPainter p(&window);
        snapshot.Restore(&p, ChartRect{});  // an all-zero rectangle restores nothing
        snapshot.Restore(&p, r);
    }
    EXPECT_EQ(window, original);
    snapshot.Release();
    EXPECT_FALSE(snapshot.Valid());
}

class BoatMarkTest : public ChartPlotFixture {};

TEST_F(BoatMarkTest, UpdatePassMovesTheMarkAndPutsTheChartBack) {
    // The plain boat mark in the boat slot over a bare chart: the other overlays draw nothing.
    ChartPlotSetup setup;
    setup.makeLayer = [](ChartPlot& owner, int index, const char* name) -> std::unique_ptr<PlotLayer> {
        if (index == kBoatLayer) return std::make_unique<BoatMarkLayer>(&owner, name, index);
        if (index == kChartLayerIndex) return CreateChartLayer(owner, 1, name);
        if (index == kLimitLaylinesLayer)
            return std::make_unique<LimitLaylinesLayerBase>(&owner, name, index);
        if (index == kGribViewLayer || index == kIsochroneLayer)
            return CreateOverlayLayer(owner, index, name);
        return std::make_unique<PlotLayer>(&owner, name, index);
    };
    ChartPlot plot(std::move(setup));
    plot.OpenChart(nullptr, client);
    const position boat(60 * 360000, 22 * 360000);
    g_currentPosition.load()->CopyLatLon(boat);
    plot.SetViewEnds(boat + vec(1.0f, 0.0f), boat, ViewBoatToMark);
    plot.SetClientRect(client);
    plot.SetScreenSize(800);
    plot.FitToClient(client);
    auto* mark = dynamic_cast<BoatMarkLayer*>(plot.Layer(kBoatLayer));
    ASSERT_NE(mark, nullptr);

    QImage chart = Striped().scaled(800, 600);
    QImage image = chart;
    {
        QPainter p(&image);
        plot.DrawAll(&p);
    }
    int x = 0, y = 0;
    plot.PosToWin(boat, &x, &y);
    EXPECT_EQ(mark->MarkRect().center(), QPoint(x, y));
    EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
    EXPECT_NEAR(y, 564, 1);  // 36 pixels above the bottom, north up

    // The boat sails 0.1 NM east: the mark follows, and its old place shows the chart again.
    g_currentPosition.load()->CopyLatLon(boat + vec(0.1f, 90.0f));
    {
        QPainter p(&image);
        plot.DrawUpdate(&p);
    }
    int x2 = 0, y2 = 0;
    plot.PosToWin(*g_currentPosition.load(), &x2, &y2);
    ASSERT_GT(x2 - x, 2 * BoatMarkLayer::kRadius);
    EXPECT_EQ(image.pixel(x2, y2), qRgb(0, 0, 0));
    EXPECT_EQ(image.copy(mark->MarkRect().translated(x - x2, y - y2)),
              chart.copy(mark->MarkRect().translated(x - x2, y - y2)));
}

}  // namespace
