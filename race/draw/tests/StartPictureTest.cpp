// The start picture painted offscreen from a real update pass.
#include "StartPicture.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "StartFiles.h"
#include "StartFixture.h"

namespace {

class StartPictureTest : public StartFixture {
protected:
    StartPictureFonts Fonts12() {
        StartPictureFonts f;
        for (std::size_t i = 0; i < f.fonts.size(); ++i) {
            f.fonts[i].setPixelSize(i == kFontCountdown ? 24 : 12);
            f.colours[i] = Qt::black;
        }
        return f;
    }
    QImage Paint(const StartDrawList& list, const StartPictureFonts& fonts) {
        QImage image(list.width, list.height, QImage::Format_RGB32);
        image.fill(Qt::red);  // anything left unpainted shows
        QPainter dc(&image);
        PaintStartPicture(dc, list, fonts);
        return image;
    }
    // Pixels of a rectangle that are neither of two background colours.
    static int Inked(const QImage& image, const QRect& r, QRgb a, QRgb b) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p != a && p != b) ++n;
            }
        return n;
    }
};

TEST_F(StartPictureTest, MeasuresTheFontsForTheLayout) {
    const StartPictureFonts fonts = Fonts12();
    const StartFontSet set = MeasureStartFonts(fonts);
    const QFontMetrics countdown(fonts.fonts[kFontCountdown]);
    EXPECT_EQ(set[kFontCountdown].sampleWidth, countdown.horizontalAdvance("99:99"));
    EXPECT_EQ(set[kFontCountdown].height, countdown.height());
    EXPECT_GT(set[kFontDistance].sampleWidth, 0);
    EXPECT_EQ(set[kFontLabel].sampleWidth, 0);
    EXPECT_GT(set[kFontBias].maxCharWidth, 0);
}

TEST_F(StartPictureTest, PaintsPanelsFiguresLineAndBoat) {
    const StartPictureFonts fonts = Fonts12();
    m_data.Write("start.d", FormatStartFile(m_port, m_starboard, StartModel::kFlagMetres, kTenOClock));
    m_model->LoadSettings();  // the boat outline comes with the settings
    m_model->Layout(MeasureStartFonts(fonts), 600, 400);
    const StartDrawList list = Pass();
    ASSERT_EQ(list.TextOf(kCellLineDistance), "  93");
    const QImage image = Paint(list, fonts);
    const QRgb grey = qRgb(192, 192, 192), white = qRgb(255, 255, 255);

    EXPECT_EQ(image.pixel(599, m_model->pictureTop / 2), grey) << "top panel";
    EXPECT_EQ(image.pixel(599, 398), grey) << "bottom panel";
    EXPECT_EQ(image.pixel(599, (m_model->pictureTop + m_model->pictureBottom) / 2), white) << "plan";
    const StartRect& box = m_model->countdownRect;
    EXPECT_EQ(image.pixel(box.left + 2, box.bottom - 3), white) << "inside the countdown box";
    EXPECT_GT(Inked(image, QRect(QPoint(box.left + 1, box.top + 1), QPoint(box.right - 2, box.bottom - 2)),
                    white, grey),
              20)
        << "the countdown text";

    // The boat's distance to the line, right-aligned at the middle column.
    const QFontMetrics m(fonts.fonts[kFontDistance]);
    const int x = m_model->columnX[StartModel::kMiddleColumn];
    const QRect cell(QPoint(x - m.horizontalAdvance("  93"), m_model->distanceRowY),
                     QPoint(x - 1, m_model->distanceRowY + m.height() - 1));
    EXPECT_GT(Inked(image, cell, white, grey), 10);

    // The line, black and two pixels wide, a quarter of the way from the port end.
    const int lx = m_model->portX + (m_model->starboardX - m_model->portX) / 4;
    EXPECT_EQ(image.pixel(lx, m_model->lineY), qRgb(0, 0, 0));
    // The boat, grey, its bow on the boat point and its hull aft of it (down the plan).
    const int hull = static_cast<int>(12.192 * list.boatScale);
    ASSERT_GT(hull, 6);
    EXPECT_EQ(image.pixel(m_model->boatX, m_model->boatY + hull / 2), qRgb(128, 128, 128));
    // Nothing of the plan is drawn over the panels.
    EXPECT_EQ(image.pixel(599, m_model->pictureBottom + 4), grey);
}

}  // namespace
