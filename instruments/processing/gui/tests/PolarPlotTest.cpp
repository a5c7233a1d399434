#include "PolarPlot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "PolarSheet.h"
#include "TestSupport.h"

namespace {

constexpr const char* kPolar12 =
    " Vb Ab V70 A70 V90 A90 V120 A120 Vr Ar V180 A180\n"
    "  6 5.10 44 6.20 70 6.50 90 6.30 120 5.40 150 5.00 180\n"
    " 10 6.40 41 7.40 70 7.80 90 7.60 120 6.90 155 8.30 180\n";

class PolarPlotTest : public ::testing::Test {
protected:
    PolarSheet Sheet(const char* text, int rows, int columns) const {
        m_data.Write("t.d", text);
        return PolarSheet((m_data.Path() / "t.d").string(), rows, columns, 2);
    }
    static QImage Render(const PolarPlot& plot) {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        plot.Draw(painter, image.rect());
        return image;
    }
    static bool Black(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }
    /// The pixel rows inside the scan band that are black from x0 to x1.
    static int SolidRows(const QImage& image, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            bool all = true;
            for (int x = x0; x <= x1 && all; ++x) all = Black(image, x, y);
            n += all ? 1 : 0;
        }
        return n;
    }
    TempDataFolder m_data;
};

TEST(PolarPlotStepTest, ValueStepsByRange) {
    const double cases[][2] = {{0.5, 0.1}, {0.8, 0.2}, {1.5, 0.2}, {3.0, 0.4}, {3.9, 0.5}, {7, 1},
                               {15, 2},    {31, 4},    {39, 5},    {79, 10},  {100, 20}, {500, 100}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(PolarPlot::AxisStep(c[0]), c[1]) << c[0];
}

TEST_F(PolarPlotTest, PolarAxesScaleOnTheDeadRunAndDrawTheCurves) {
    const PolarSheet sheet = Sheet(kPolar12, 2, 12);
    PolarPlot plot(sheet, 0);
    double low = 0, high = 0;
    plot.Range(&low, &high);
    EXPECT_GE(high, 8.3);  // the dead run of row 10 (and the curve through it) sets the scale
    EXPECT_LT(high, 9.0);
    EXPECT_EQ(low, 0);

    const QImage image = Render(plot);
    const QFontMetrics fm(QFont{});
    const QRect area(QPoint(9 * fm.averageCharWidth(), 0), image.rect().bottomRight());
    const auto f = PolarPlot::PolarAxesFrame(area, high);
    EXPECT_EQ(f.rings, 9);
    EXPECT_TRUE(Black(image, f.x0, 3));              // the vertical axis over the full height
    EXPECT_TRUE(Black(image, f.x0, image.height() - 3));
    EXPECT_TRUE(Black(image, image.width() - 3, f.y0));  // and the horizontal one to the right edge
    // Knot markers: 6.50 and 7.80 knots at 90 degrees.
    for (double v : {6.5, 7.8}) {
        const int x = f.x0 + static_cast<int>(std::lround(v * f.scale));
        EXPECT_TRUE(Black(image, x + 2, f.y0 - 2)) << v;
        EXPECT_TRUE(Black(image, x - 2, f.y0 + 2)) << v;
    }
    // Ring fills: the innermost disc (2 knots) white, the next (4) grey.
    const int inner = f.x0 + static_cast<int>(1.0 * f.scale), second = f.x0 + static_cast<int>(3.0 * f.scale);
    const int yy = f.y0 + static_cast<int>(0.5 * f.scale);
    EXPECT_EQ(image.pixel(inner, yy), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(second, yy), qRgb(192, 192, 192));

    // Choosing one wind speed leaves the other's curve out.
    plot.Choose({0});
    plot.Choose({});  // an empty choice keeps it
    ASSERT_EQ(plot.Chosen(), std::vector<int>{0});
    const QImage one = Render(plot);
    plot.Range(&low, &high);
    EXPECT_LT(high, 7.0);
    const auto g = PolarPlot::PolarAxesFrame(area, high);
    const int x78 = g.x0 + static_cast<int>(std::lround(7.8 * g.scale));
    const int x65 = g.x0 + static_cast<int>(std::lround(6.5 * g.scale));
    EXPECT_TRUE(Black(one, x65 + 2, g.y0 - 2));
    EXPECT_FALSE(Black(one, x78 + 2, g.y0 - 2));
}

TEST_F(PolarPlotTest, AngleAxesDrawASolidZeroLineOnlyWhenTheValuesStraddleIt) {
    const PolarSheet straddling = Sheet(" a b c d\n 6 0.3 60 -0.2 120\n 10 0.2 60 -0.1 120\n", 2, 4);
    PolarPlot angle(straddling, 3);
    double low = 0, high = 0;
    angle.Range(&low, &high);
    EXPECT_LT(low, 0);
    EXPECT_GT(high, 0);
    EXPECT_EQ(SolidRows(Render(angle), 330, 390, 25, 295), 1);

    const PolarSheet positive = Sheet(" a b c d\n 6 1.2 60 1.4 120\n 10 1.1 60 1.3 120\n", 2, 4);
    PolarPlot speed(positive, 4);
    EXPECT_EQ(SolidRows(Render(speed), 330, 390, 25, 295), 0);
}

}  // namespace
