#include "BoatOutlinePainter.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "BoatOutline.h"

namespace {

// The rectangle of the pixels that are not white.
QRect Inked(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) r |= QRect(x, y, 1, 1);
    return r;
}

// A 40 ft boat heading up, drawn at (10, 10) with 5 pixels a metre.
QImage Draw(const BoatOutline& outline) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    dc.setPen(QPen(Qt::green));
    ExtentBox box;
    outline.GrowBox(box);
    DrawBoatOutline(dc, outline, 10, 10, 5.0, box);
    EXPECT_EQ(dc.pen().color(), QColor(Qt::green)) << "the painter's pen is put back";
    return image;
}

BoatOutline Boat() {
    BoatOutline b(0);
    b.Build(40.0f);
    b.Place(0, 0, 0, 0);
    b.fillRed = 128;
    b.fillGreen = 128;
    b.fillBlue = 128;
    return b;
}

TEST(BoatOutlinePainter, FillsTheHullToScaleWithoutAnEdgeUnlessOutlined) {
    BoatOutline b = Boat();
    const QImage filled = Draw(b);
    const QRect inked = Inked(filled);
    // 12.192 m x 5 = 61 pixels long, 3.347 m x 5 = 17 wide, from the origin.
    EXPECT_NEAR(inked.height(), 61, 1);
    EXPECT_NEAR(inked.width(), 17, 1);
    EXPECT_NEAR(inked.left(), 10, 1);
    EXPECT_NEAR(inked.top(), 10, 1);
    // The widest row of the hull lies 32 to 37 units of 51 aft of the bow.
    const QPoint middle(inked.center().x(), inked.top() + 61 * 34 / 51);
    EXPECT_EQ(filled.pixel(middle), qRgb(128, 128, 128));
    EXPECT_EQ(filled.pixel(inked.left(), middle.y()), qRgb(128, 128, 128)) << "no edge";

    b.outlined = true;
    b.penWidth = 3;
    const QImage edged = Draw(b);
    EXPECT_EQ(edged.pixel(Inked(edged).left() + 1, middle.y()), qRgb(0, 0, 0));
    EXPECT_EQ(edged.pixel(middle), qRgb(128, 128, 128));

    b.hollow = true;
    const QImage hollow = Draw(b);
    EXPECT_EQ(hollow.pixel(middle), qRgb(255, 255, 255)) << "a hollow hull is not filled";
    EXPECT_EQ(hollow.pixel(Inked(hollow).left() + 1, middle.y()), qRgb(0, 0, 0));
}

TEST(BoatOutlinePainter, LabelOnlyWithAFont) {
    BoatOutline b = Boat();
    b.Place(50, 90, 0, 0);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    DrawBoatOutlineLabel(dc, b, nullptr, 50, 50, 1.0, ExtentBox());
    EXPECT_TRUE(Inked(image).isNull()) << "no font, no label";

    QFont font;
    font.setPixelSize(12);
    DrawBoatOutlineLabel(dc, b, &font, 50, 50, 1.0, ExtentBox());
    dc.end();
    const QRect inked = Inked(image);
    ASSERT_FALSE(inked.isNull());
    // The box is centred on the label point's pixel.
    const OutlinePixel at = BoatOutline::ToPixel(b.labelPoint, 50, 50, 1.0, ExtentBox());
    EXPECT_NEAR(inked.center().x(), at.x, 2);
    EXPECT_LT(inked.top(), at.y);
    EXPECT_GT(inked.bottom(), at.y);
}

}  // namespace
