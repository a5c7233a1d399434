// The sea chart display as the program loads it, on a small chart cell in its chart folder.
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "CM_Display.h"
#include "EncDraw.h"
#include "EncTestCell.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
namespace tc = enc::testcell;

namespace {

TEST(SeaChartCell, FitShowsTheCellWithItsBuoyAtItsPosition) {
    const fs::path cwd = fs::current_path();
    TempDataFolder data;
    tc::Write((data.Path() / "FI4TEST.000").string());
    {
        CM_Display display;
        std::strncpy(display.chartDir, data.Path().c_str(), sizeof display.chartDir - 1);
        display.CM_init(RECT{0, 0, 400, 300});
        ASSERT_EQ(display.initialised, 1);
        // A box just inside the cell, so that the cell's level holds all four corners.
        const position a(static_cast<int32_t>((tc::kSouth + 0.01) * 360000),
                         static_cast<int32_t>((tc::kWest + 0.01) * 360000));
        const position b(static_cast<int32_t>((tc::kNorth - 0.01) * 360000),
                         static_cast<int32_t>((tc::kEast - 0.01) * 360000));
        QImage image(400, 300, QImage::Format_RGB32);
        RECT r{0, 0, 400, 300};
        {
            QPainter painter(&image);  // the first repaint: the world level
            display.CM_show(&painter, &r);
        }
        float scale = 0;
        ASSERT_NE(display.CM_fixzoom(RECT{0, 0, 400, 300}, a, b, &scale), 0);
        EXPECT_GT(scale, 0.0f);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            display.CM_show(&painter, &r);
        }

        const position buoy(static_cast<int32_t>(tc::kBuoy.lat * 360000), static_cast<int32_t>(tc::kBuoy.lon * 360000));
        int x = 0, y = 0;
        display.CM_pos_to_win(buoy, &x, &y);
        ASSERT_TRUE(image.rect().contains(x, y));
        EXPECT_EQ(image.pixelColor(x, y), QColor(220, 0, 0));  // the red buoy (layer 4 on by default)
        const position land(static_cast<int32_t>(tc::kLandInside.lat * 360000),
                            static_cast<int32_t>(tc::kLandInside.lon * 360000));
        display.CM_pos_to_win(land, &x, &y);
        EXPECT_EQ(image.pixelColor(x, y), enc::ChartColours::Land());

        position back;
        display.CM_win_to_pos(&back, x, y);
        EXPECT_LT((back - land).Range(), 0.05f);  // within a pixel's worth
    }
    fs::current_path(cwd);
}

}  // namespace
