/*
 * Checks the chart view's drawing tools on a gradient picture. A zoom crosshair and a rubber box
 * draw over an image and restore it when they move or are erased. The box holds the window's
 * proportions, and a pan drag shifts the window image with white left behind. Each drawing step
 * runs in its own QPainter scope, so the painter has ended before the image is compared.
 */
#include "ChartViewTools.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QImage Picture() {
    QImage image(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(2 * x, 3 * y, 90));
    return image;
}

TEST(ChartViewToolsTest, CrosshairAndRubberBoxDrawnTwiceLeaveThePicture) {
    const QImage original = Picture();
    QImage image = original;
    ZoomCrosshair crosshair(image.rect());
    RubberBox box(image.rect(), QPoint(10, 10));
    {
        QPainter p(&image);
        crosshair.MoveTo(p, QPoint(40, 30));
    }
    EXPECT_NE(image.pixel(40, 5), original.pixel(40, 5));
    EXPECT_NE(image.pixel(100, 30), original.pixel(100, 30));
    // Pixel (41, 31) lies off both crosshair lines through (40, 30), so it stays as it was.
    EXPECT_EQ(image.pixel(41, 31), original.pixel(41, 31));
    {
        QPainter p(&image);
        crosshair.MoveTo(p, QPoint(60, 50));
        crosshair.Erase(p);
    }
    // Moving to (60, 50) and then erasing restores the whole picture, including where the
    // crosshair first stood.
    EXPECT_EQ(image, original);
    {
        QPainter p(&image);
        box.MoveTo(p, 70, 50, false);
        box.MoveTo(p, 50, 40, false);
    }
    // The box now runs from (10, 10) to (50, 40), 40 wide and 30 high; the second move replaced
    // the first.
    EXPECT_EQ(box.Rect(), QRect(10, 10, 40, 30));
    EXPECT_NE(image.pixel(10, 20), original.pixel(10, 20));
    {
        QPainter p(&image);
        box.MoveTo(p, 500, 40, false);  // would leave the window: not drawn
        EXPECT_EQ(box.Rect(), QRect(10, 10, 40, 30));
        box.Erase(p);
    }
    EXPECT_EQ(image, original);
}

TEST(ChartViewToolsTest, ZoomBoxKeepsTheWindowsProportions) {
    RubberBox box(QRect(0, 0, 800, 400), QPoint(100, 100));  // aspect 2
    // At aspect 2 from (100, 100), a drag to (300, 110) is 200 wide, so the height becomes 100 and
    // y becomes 200.
    EXPECT_EQ(box.ConstrainAspect(QPoint(300, 110)), QPoint(300, 200));
    EXPECT_EQ(box.ConstrainAspect(QPoint(110, 150)), QPoint(200, 150));
    // Here dx is -100 and dy is -40; dx is the larger side, so the height becomes 50 upward and y
    // becomes 50.
    EXPECT_EQ(box.ConstrainAspect(QPoint(0, 60)), QPoint(0, 50));
}

TEST(ChartViewToolsTest, PanImageFollowsTheDragWithWhiteBehind) {
    const QImage original = Picture();
    QImage window = original;
    PanDrag drag(window, window.rect(), QPoint(50, 50));
    drag.MoveTo(window, QPoint(60, 45));
    // The drag moved by (+10, -5), so window pixel (10, 5) shows the original's pixel (0, 10).
    EXPECT_EQ(window.pixel(10, 5), original.pixel(0, 10));
    // A strip 10 wide on the left and a strip 5 high at the bottom are uncovered by the shift and
    // come out white.
    EXPECT_EQ(window.pixel(5, 40), qRgb(255, 255, 255));
    EXPECT_EQ(window.pixel(50, 77), qRgb(255, 255, 255));
    EXPECT_EQ(drag.LastPoint(), QPoint(60, 45));
    EXPECT_EQ(drag.StartPoint(), QPoint(50, 50));
}

}  // namespace
