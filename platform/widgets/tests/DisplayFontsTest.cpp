/*
 * Tests DisplayFonts: the point-to-pixel height rule, the four fonts it makes for a device,
 * selecting one into a painter and restoring the painter's font, and FontTextOut's alignment about
 * its x position.
 */
#include "DisplayFonts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// No DisplayFonts font equals this one, so a test can see whether the painter's font was swapped
// and put back.
QFont MarkerFont() {
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(7);
    return f;
}

// Columns of image that hold a dark pixel.
std::pair<int, int> InkColumns(const QImage& image) {
    // Starting lo past the right edge and hi at -1 leaves lo > hi for a blank image, which the
    // alignment test reports as nothing drawn.
    int lo = image.width(), hi = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

}  // namespace

TEST(DisplayFonts, CellHeightsFromPoints) {
    struct Case {
        int points, dpi, px;
    };
    // Heights round to the nearest pixel: 14 pt at 96 dpi is 18.67 and gives 19, 3 pt at 12 dpi is
    // exactly 0.5 and gives 1, and 1 pt at 35 dpi is 0.49 and gives 0, so no minimum of 1 is kept.
    const Case cases[] = {{10, 96, 13}, {14, 96, 19}, {20, 96, 27}, {10, 72, 10}, {3, 12, 1},
                          {1, 35, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFonts::CellHeightPx(c.points, c.dpi), c.px) << c.points << "@" << c.dpi;
}

TEST(DisplayFonts, FourFontsWithTheirHeights) {
    QImage image(10, 10, QImage::Format_RGB32);
    DisplayFonts fonts(image);
    const int dpi = image.logicalDpiY();
    EXPECT_EQ(fonts.Font(0).pixelSize(), DisplayFonts::CellHeightPx(10, dpi));
    EXPECT_EQ(fonts.Font(1).pixelSize(), DisplayFonts::CellHeightPx(14, dpi));
    EXPECT_EQ(fonts.Font(2).pixelSize(), DisplayFonts::CellHeightPx(20, dpi));
    EXPECT_EQ(fonts.Font(3).pixelSize(), fonts.Font(0).pixelSize());
    EXPECT_TRUE(fonts.Font(3).underline());
    EXPECT_FALSE(fonts.Font(0).underline());
}

TEST(DisplayFonts, SelectAndRestore) {
    QImage image(10, 10, QImage::Format_RGB32);
    DisplayFonts fonts(image);
    QPainter dc(&image);
    dc.setFont(MarkerFont());

    fonts.Select(dc, 0);
    EXPECT_EQ(fonts.Current(), 0);
    EXPECT_EQ(dc.font().pixelSize(), fonts.Font(0).pixelSize());
    EXPECT_EQ(fonts.Restore(dc).pixelSize(), fonts.Font(0).pixelSize());
    EXPECT_EQ(dc.font(), MarkerFont());
    EXPECT_EQ(fonts.Current(), -1);

    fonts.Select(dc, 2);
    fonts.Select(dc, 2);  // the same index again does nothing
    fonts.Restore(dc);
    EXPECT_EQ(dc.font(), MarkerFont());

    // 4 is one past the four fonts. An out-of-range index selects nothing and leaves the painter's
    // font.
    for (int bad : {4, -1, -7}) {
        fonts.Select(dc, bad);
        EXPECT_EQ(fonts.Current(), -1) << bad;
        EXPECT_EQ(dc.font(), MarkerFont()) << bad;
    }
    // A restore without a selection leaves the painter alone.
    fonts.Restore(dc);
    EXPECT_EQ(dc.font(), MarkerFont());
}

TEST(DisplayFonts, FontTextOutAlignsAndRestores) {
    struct Case {
        unsigned align;
        bool inkLeftOfX, inkRightOfX;
    };
    const Case cases[] = {{TA_LEFT, false, true}, {TA_RIGHT, true, false}, {TA_CENTER, true, true}};
    for (const Case& c : cases) {
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter dc(&image);
        dc.setPen(Qt::black);
        dc.setFont(MarkerFont());
        FontTextOut(dc, c.align, 100, 10, "MMMM", 2);
        EXPECT_EQ(dc.font(), MarkerFont()) << c.align;
        // The painter is ended so its drawing is in the image before the pixels are read.
        dc.end();
        const auto [lo, hi] = InkColumns(image);
        ASSERT_LE(lo, hi) << "nothing drawn, alignment " << c.align;
        EXPECT_EQ(lo < 100, c.inkLeftOfX) << c.align;
        EXPECT_EQ(hi > 100, c.inkRightOfX) << c.align;
    }
}
