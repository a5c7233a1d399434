#include "PolarPlot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "DesktopLook.h"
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
    const auto f = plot.PolarLayout(fm, image.rect());
    EXPECT_EQ(f.rings, 9);
    EXPECT_EQ(f.step, 2);
    EXPECT_EQ(f.outer, 10);
    // The outer ring and the label over it stay inside the image.
    EXPECT_GE(f.y0 - f.outer * f.scale - 4 - fm.ascent(), 0);
    EXPECT_LE(f.y0 + f.outer * f.scale, image.height() - 1);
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
    const auto g = plot.PolarLayout(fm, image.rect());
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

// The heading, the wind speeds and the axes' labels stand inside the plot and clear of each
// other, in a small pane and a large one, for a polar and for adjustment tables with more wind
// speeds than one column holds.
TEST_F(PolarPlotTest, TextsStayInsideThePlotAndApart) {
    const PolarSheet polar = Sheet(kPolar12, 2, 12);
    const PolarSheet fast = Sheet(" Vb Ab V90 A90 Vr Ar\n"
                                  "  6 5.1 44 6.5 90 5.4 150\n 10 6.4 41 7.8 90 6.9 155\n"
                                  " 12.5 8.1 40 11.8 90 14.2 160\n 25 9.0 39 15.9 90 18.6 165\n",
                                  4, 6);
    const PolarSheet adjust = Sheet(" a b c d\n 5 2.0 30 -1.0 150\n 10 1.5 30 -1.5 150\n"
                                    " 15 1.0 30 -2.0 150\n 20 0.5 30 -2.0 150\n"
                                    " 25 0.0 30 -2.5 150\n 30 -0.5 30 -3.0 150\n"
                                    " 35 -0.5 30 -3.5 150\n 40 -1.0 30 -4.0 150\n",
                                    8, 4);
    const struct {
        const char* name;
        const PolarSheet& sheet;
        int kind;
        std::size_t keys;    // the heading and the wind speeds, always drawn
        std::size_t labels;  // at least, in the editor's pane and larger: and the axis labels
    } cases[] = {{"polar", polar, 0, 1 + 2, 1 + 2 + 2},
                 {"fast polar", fast, 0, 1 + 4, 1 + 4 + 2},
                 {"wind angle", adjust, 3, 1 + 8, 1 + 8 + 5},
                 {"wind speed", adjust, 4, 1 + 8, 1 + 8 + 5}};
    // A small pane at a large desktop font leaves out the axis labels it has no room for.
    auto least = [](const auto& c, QSize size) { return size.width() < 312 ? c.keys : c.labels; };
    AtEachDesktopFontSize([&](int) {
        for (const auto& c : cases)
            for (const QSize size : {QSize(200, 150), QSize(312, 292), QSize(600, 400)}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()));
                PolarPlot plot(c.sheet, c.kind);
                QImage image(size, QImage::Format_RGB32);
                QPainter painter(&image);
                std::vector<PolarPlot::PlotText> texts;
                plot.Draw(painter, image.rect(), &texts);
                ASSERT_GE(texts.size(), least(c, size));
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    EXPECT_TRUE(image.rect().contains(texts[i].ink)) << texts[i].text;
                    for (std::size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(texts[i].ink.intersects(texts[j].ink))
                            << "'" << texts[i].text << "' over '" << texts[j].text << "'";
                }
            }
    });
}

}  // namespace
