/*
 * Tests DrawLineRop's raster operations on a QImage, OverlayBuffer's saving and restoring of the
 * background under a moved shape, and RubberBandLine, which draws an inverted line along with the
 * shape. Each test draws over a patterned background, so any pixel that is not put back exactly
 * makes the comparison fail.
 */
#include "DrawLineRop.h"
#include "OverlayBuffer.h"
#include "RubberBandLine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A background with detail everywhere, so that a wrong pixel anywhere shows.
QImage Pattern(int w = 160, int h = 120, int seed = 0) {
    QImage image(w, h, QImage::Format_RGB32);
    // The seed shifts red and green only, so another seed gives a different picture, which serves
    // as a repainted window.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 5 + seed) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// A 12 x 8 block with a notch, origin at its centre.
class BoxShape : public OverlayShape {
public:
    void Draw(QPainter& dc, int x, int y) override {
        dc.fillRect(QRect(x - 6, y - 4, 12, 8), QColor(250, 10, 10));
        dc.fillRect(QRect(x - 2, y - 2, 4, 4), QColor(10, 250, 10));
    }
    // The bounds match Draw's outer rectangle relative to the origin, so the buffer saves exactly
    // the area the shape covers.
    QRect GetBounds() const override { return QRect(-6, -4, 12, 8); }
};

}  // namespace

TEST(DrawLineRop, KindsGiveTheirPixels) {
    struct Case {
        int kind;
        QRgb onLine;
    };
    const QRgb ground = qRgb(0x80, 0x80, 0x80);
    const QColor pen(0xFF, 0x00, 0x30);
    // NotCopyPen inverts the pen: ~(FF, 00, 30) is (00, FF, CF). NotXorPen gives pen ^ ground =
    // (7F, 80, B0), which inverts to (80, 7F, 4F). Kinds 0 and 7 both give the pen as it is.
    const Case cases[] = {
        {0, qRgb(0xFF, 0x00, 0x30)},
        {7, qRgb(0xFF, 0x00, 0x30)},
        {kLineNotCopyPen, qRgb(0x00, 0xFF, 0xCF)},
        {kLineNotXorPen, qRgb(0x80, 0x7F, 0x4F)},  // ~(pen ^ ground)
    };
    for (const Case& c : cases) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(ground);
        QPainter dc(&image);
        DrawLineRop(c.kind, 0, dc, 2, 10, 37, 10, pen);
        // DrawLineRop must leave the painter's composition mode as it found it.
        EXPECT_EQ(dc.compositionMode(), QPainter::CompositionMode_SourceOver) << c.kind;
        dc.end();
        EXPECT_EQ(image.pixel(20, 10), c.onLine) << c.kind;
        EXPECT_EQ(image.pixel(20, 5), ground) << c.kind;
    }
}

TEST(DrawLineRop, NotXorDrawnTwiceLeavesTheImageAsItWas) {
    for (int dotted : {0, 1, 2, 3}) {
        // The four passes cover solid and dotted lines, each on an opaque image and on a
        // premultiplied alpha image.
        const QImage before = Pattern().convertToFormat(
            dotted < 2 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        QImage image = before;
        QPainter dc(&image);
        // A mode other than the default shows that the caller's own mode is put back. Since ~(~(p
        // ^ c) ^ c) is p, drawing the line twice restores every pixel.
        dc.setCompositionMode(QPainter::CompositionMode_Multiply);
        DrawLineRop(kLineNotXorPen, dotted % 2, dc, 3, 4, 150, 111, Qt::yellow);
        EXPECT_EQ(dc.compositionMode(), QPainter::CompositionMode_Multiply);
        const QImage once = image.copy();
        DrawLineRop(kLineNotXorPen, dotted % 2, dc, 3, 4, 150, 111, Qt::yellow);
        dc.end();
        EXPECT_NE(once, before) << dotted;
        EXPECT_EQ(image, before) << dotted;
    }
}

TEST(DrawLineRop, DottedLeavesGaps) {
    QImage image(60, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    DrawLineRop(0, 1, dc, 0, 5, 59, 5, Qt::black);
    dc.end();
    int ink = 0;
    for (int x = 0; x < 60; ++x) ink += image.pixel(x, 5) == qRgb(0, 0, 0) ? 1 : 0;
    // Between 10 and 50 of the 60 pixels are inked, so the dotted line is neither empty nor solid.
    EXPECT_GT(ink, 10);
    EXPECT_LT(ink, 50);
}

TEST(OverlayBuffer, MovesRestoreTheBackgroundExactly) {
    const QImage before = Pattern();
    QImage window = before;
    BoxShape shape;
    OverlayBuffer buffer;

    buffer.Erase(window);  // nothing held: nothing happens
    EXPECT_EQ(window, before);

    buffer.Move(window, 40, 40, shape);
    EXPECT_EQ(window.pixel(40, 40), qRgb(10, 250, 10));
    EXPECT_EQ(window.pixel(35, 37), qRgb(250, 10, 10));
    // The bounds are offset by the origin: (40 - 6, 40 - 4), with size 12 x 8.
    EXPECT_EQ(buffer.SavedRect(), QRect(34, 36, 12, 8));

    buffer.Move(window, 44, 42, shape);  // overlapping the old place
    // A pixel of the old box outside the new one returns to the background, not to a box colour.
    EXPECT_EQ(window.pixel(35, 37), before.pixel(35, 37));
    EXPECT_EQ(window.pixel(44, 42), qRgb(10, 250, 10));
    const QImage shown = window.copy();
    buffer.Move(window, 44, 42, shape);  // same place: unchanged
    EXPECT_EQ(window, shown);

    buffer.Move(window, 120, 90, shape);  // clear of the old place
    EXPECT_EQ(window.pixel(44, 42), before.pixel(44, 42));
    // At (157, 118) the box reaches x 162 and y 121, past the 160 x 120 window, yet Erase still
    // restores every pixel.
    buffer.Move(window, 157, 118, shape);  // partly off the window
    buffer.Erase(window);
    EXPECT_EQ(window, before);
    EXPECT_FALSE(buffer.HasBackground());
}

TEST(OverlayBuffer, RecapturedBackgroundIsWhatAMoveRestores) {
    QImage window = Pattern();
    BoxShape shape;
    OverlayBuffer buffer;
    buffer.Move(window, 50, 50, shape);
    // The window repaints underneath with a new picture.
    const QImage repainted = Pattern(160, 120, 99);
    window = repainted;
    // After the recapture, the move restores the repainted picture, not the pixels saved before
    // the repaint.
    buffer.RecaptureBackground(window);
    buffer.Move(window, 53, 51, shape);
    buffer.Erase(window);
    EXPECT_EQ(window, repainted);
}

TEST(RubberBandLine, LineFollowsAndEraseRestoresExactly) {
    const QImage before = Pattern();
    QImage window = before;
    BoxShape shape;
    RubberBandLine band;

    band.SetNewLine({QPoint(5, 5), QPoint(40, 40)}, true);
    band.Move(window, 40, 40, shape);
    EXPECT_TRUE(band.LineShown());
    // ~ flips the alpha byte too, so the expected inverted pixel sets alpha back to 0xFF.
    EXPECT_EQ(window.pixel(10, 10), ~before.pixel(10, 10) | 0xFF000000u);

    band.SetNewLine({QPoint(5, 5), QPoint(30, 60), QPoint(45, 44)}, true);
    band.Move(window, 45, 44, shape);  // overlapping move
    EXPECT_EQ(window.pixel(10, 10), before.pixel(10, 10));  // the old line has gone
    // (5, 5) also starts the new line, so it stays inverted.
    EXPECT_EQ(window.pixel(5, 5), ~before.pixel(5, 5) | 0xFF000000u);

    band.SetNewLine({QPoint(5, 5), QPoint(130, 100)}, true);
    band.Move(window, 130, 100, shape);  // clear of the old place
    band.Erase(window);
    EXPECT_EQ(window, before);
    EXPECT_FALSE(band.LineOn());
    EXPECT_FALSE(band.LineShown());
}
