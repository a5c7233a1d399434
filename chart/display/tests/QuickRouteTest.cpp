/*
 * Drives a QuickRoute through its mouse handlers on an offscreen image. It checks the points the
 * route keeps, the legs it builds, that erasing restores the image, and the bearing text of the
 * rubber-band label. Each test gets a fresh plot fitted to a one-degree square, a white 800 by 600
 * image with a painter on it, and a route built on that plot. Click and DragTo send the move,
 * press and release sequences a mouse would send, and Marks reads the route's points back as
 * window coordinates.
 */
#include "routes/QuickRoute.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "ChartPlotTestSupport.h"
#include "MagneticModel.h"
#include "routes/QuickRouteGeometry.h"

namespace {

class QuickRouteTest : public ChartPlotFixture {
protected:
    // The leg label needs fonts, and fonts a GUI application (offscreen).
    static void SetUpTestSuite() {
        // These are static because QGuiApplication keeps referring to argc and argv for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "chartdisplay_tests";
        static char* argv[] = {name, nullptr};
        // The application is made once per test program and never deleted, so later suites find it
        // through instance().
        if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
    }
    void SetUp() override {
        ChartPlotFixture::SetUp();
        plot = MakePlot();
        SetEnds(*plot, position(60 * kMinute, 60 * kMinute), position(0, 0));
        plot->FitToClient(client);
        image = QImage(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        route = std::make_unique<QuickRoute>(*plot, client, 0, false);
    }
    void TearDown() override {
        // The route goes first, since it was built on the plot and paints through the painter. The
        // painter is then ended before its image is destroyed along with the fixture.
        route.reset();
        painter.reset();
        plot.reset();
        ChartPlotFixture::TearDown();
    }
    void Click(QPoint p) {
        route->OnMouseMove(painter.get(), p.x(), p.y());
        route->OnLButtonDown(painter.get(), p.x(), p.y());
        route->OnLButtonUp(painter.get(), p.x(), p.y());
    }
    void DragTo(QPoint from, QPoint to) {
        route->OnMouseMove(painter.get(), from.x(), from.y());
        route->OnLButtonDown(painter.get(), from.x(), from.y());
        route->OnMouseMove(painter.get(), to.x(), to.y());
        route->OnLButtonUp(painter.get(), to.x(), to.y());
    }
    std::vector<QPoint> Marks() const {
        std::vector<QPoint> out;
        for (const auto& p : route->Points()) out.emplace_back(p->x, p->y);
        return out;
    }
    std::unique_ptr<ChartPlot> plot;
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QuickRoute> route;
};

TEST_F(QuickRouteTest, ClicksAddPointsAndAPressNearAPointDragsIt) {
    // A copy of the untouched chart, used to check that erasing undoes every mark.
    const QImage blank = image;
    Click({100, 100});
    Click({300, 120});
    Click({500, 300});
    EXPECT_EQ(Marks(), (std::vector<QPoint>{{100, 100}, {300, 120}, {500, 300}}));
    EXPECT_EQ(route->Legs().size(), 2u);
    EXPECT_NE(image, blank);
    // 9 pixels off still takes the point; it moves instead of a new point being added.
    DragTo({309, 129}, {320, 200});
    EXPECT_EQ(Marks(), (std::vector<QPoint>{{100, 100}, {320, 200}, {500, 300}}));
    // Erasing what was drawn leaves the chart as it was.
    route->EraseRubberBand(painter.get());
    route->Erase(painter.get());
    EXPECT_EQ(image, blank);
}

TEST_F(QuickRouteTest, SecondDroppedOnFirstIsMergedAndTheLegRebuilt) {
    Click({100, 100});
    Click({300, 120});
    Click({500, 300});
    // The second point is dropped 4 and 3 pixels off the first, so it merges into it.
    DragTo({300, 120}, {104, 103});
    EXPECT_EQ(Marks(), (std::vector<QPoint>{{100, 100}, {500, 300}}));
    ASSERT_EQ(route->Legs().size(), 1u);
    // From the first to the third (window to position and back: within a pixel).
    const auto near = [](WinPoint a, WinPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
    EXPECT_TRUE(near(route->Legs()[0].front(), {100, 100}));
    EXPECT_TRUE(near(route->Legs()[0].back(), {500, 300}));
}

TEST_F(QuickRouteTest, ClickAfterAMergeGoesAfterThePointMergedInto) {
    Click({100, 100});
    Click({300, 120});
    Click({500, 300});
    // The last point, the insertion point, merges into the one before it.
    DragTo({500, 300}, {303, 118});
    EXPECT_EQ(Marks(), (std::vector<QPoint>{{100, 100}, {300, 120}}));
    // The new point follows {300, 120}, the point the last one merged into.
    Click({600, 400});
    EXPECT_EQ(Marks(), (std::vector<QPoint>{{100, 100}, {300, 120}, {600, 400}}));
    EXPECT_EQ(route->Legs().size(), 2u);
}

TEST_F(QuickRouteTest, FinishWithOnePointStartsAgain) {
    Click({100, 100});
    // With a single point, Finish returns whatever the callback returns, here 2.
    EXPECT_EQ(route->Finish(painter.get(), [](bool, int, int) { return 2; }), 2);
}

TEST_F(QuickRouteTest, LabelBearingsUseTheModelsVariationAtTheLegStart) {
    // Loads the sample magnetic model and zeroes the program's variation, so the label can match
    // only if the model's variation is used. The route is made again once the model is in place.
    data.CopySample("wmm.d");
    ASSERT_EQ(MagneticModel::Init(), 0);
    g_magVariation = 0.0f;
    route = std::make_unique<QuickRoute>(*plot, client, 0, false);
    const QPoint a{200, 150}, b{600, 450};
    Click(a);
    route->OnMouseMove(painter.get(), b.x(), b.y());
    position from, to;
    // The leg's ends as positions, taken from the same window points the route was given.
    plot->WinToPos(&from, a.x(), a.y());
    plot->WinToPos(&to, b.x(), b.y());
    float model = 0.0f;
    ASSERT_EQ(MagneticModel::VariationAt(from.Lat(), from.Lon(), &model), 0);
    // A variation this large changes the bearing text, so the check below tells the two sources
    // apart.
    ASSERT_GT(std::fabs(model), 2.0f) << "the place must show the difference";
    const vec leg = to - from;
    const std::string line = LegLabelFirstLine(leg.Range(), LabelBearing(leg.Bearing(), model));
    // Only the first line is compared, since LabelText may carry more text after it.
    EXPECT_EQ(route->LabelText().substr(0, line.size()), line);

    // Without the model the program's variation is used.
    MagneticModel::Reset();
    // With the model reset, the route built next relies on g_magVariation, which is set to 5 so it
    // differs from zero.
    g_magVariation = 5.0f;
    route = std::make_unique<QuickRoute>(*plot, client, 0, false);
    Click(a);
    route->OnMouseMove(painter.get(), b.x(), b.y());
    const std::string plain = LegLabelFirstLine(leg.Range(), LabelBearing(leg.Bearing(), 5.0f));
    EXPECT_EQ(route->LabelText().substr(0, plain.size()), plain);
}

}  // namespace
