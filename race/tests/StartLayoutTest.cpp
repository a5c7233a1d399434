// The start picture's layout from the fonts, its plan frame and the zoom that keeps the boat on
// the plan.
#include "StartModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "StartFixture.h"

namespace {

using StartLayoutTest = StartFixture;

TEST_F(StartLayoutTest, A600By400WindowLaysOutTheLineAndTheBoxes) {
    LayOut(600, 400);
    const StartModel& m = *m_model;
    EXPECT_EQ(m.fullLineLength, 360);
    EXPECT_EQ(m.lineCentreX, 300);
    EXPECT_EQ(m.portX, 120);
    EXPECT_EQ(m.starboardX, 480);
    EXPECT_EQ(m.outerBox.left, 25);
    EXPECT_EQ(m.innerBox.left, 75);
    EXPECT_EQ(m.outerBox.right, 575);
    EXPECT_EQ(m.innerBox.right, 525);

    // From the fonts (16 high, 2 leading, 8 wide, samples 20, 20 and 60 wide).
    EXPECT_EQ(m.distanceRowY, 2);
    EXPECT_EQ(m.timesRowY, 2 + 16 + 2);
    EXPECT_EQ(m.labelX, 30);
    EXPECT_EQ(m.columnX[StartModel::kPortEndColumn], 30 + 7 * 8);
    EXPECT_EQ(m.columnX[StartModel::kStbdEndColumn], 600 - 16);
    EXPECT_EQ(m.columnX[StartModel::kMiddleColumn], (600 + 30) / 2 + 30);
    EXPECT_EQ(m.countdownRect.left, m.columnX[StartModel::kMiddleColumn] - 62);
    EXPECT_EQ(m.pictureTop, 20 + 16 + 2 + 2);
    EXPECT_EQ(m.valueRowY, 400 - 16 - 2);
    EXPECT_EQ(m.labelRowY, 382 - 16 - 2);
    EXPECT_EQ(m.pictureBottom, 364 - 2 - 2);
    EXPECT_EQ(m.bottomColumnX[4], 5 * ((600 - 16) / 5));
    EXPECT_EQ(m.lineY, m.pictureTop + (m.pictureBottom - m.pictureTop) / 5);
    EXPECT_EQ(m.rays[7].length, 600.0f + (m.pictureBottom - m.pictureTop));
}

TEST_F(StartLayoutTest, TextsTakeTheirCellsPlaces) {
    LayOut();
    m_model->flags = StartModel::kFlagMetres;
    const StartDrawList list = Pass();
    for (const StartText& t : list.texts) {
        if (t.cell == kCellLineDistance) {
            EXPECT_EQ(t.x, m_model->columnX[StartModel::kMiddleColumn]);
            EXPECT_EQ(t.y, m_model->distanceRowY);
            EXPECT_EQ(t.font, kFontDistance);
        }
        if (t.cell == kCellBiasDistance) {
            EXPECT_EQ(t.x, m_model->bottomColumnX[2]);
            EXPECT_EQ(t.y, m_model->valueRowY);
            EXPECT_EQ(t.font, kFontBias);
        }
        if (t.cell == kCellCountdown) {
            EXPECT_TRUE(t.centred);
            EXPECT_EQ(t.font, kFontCountdown);
            EXPECT_EQ(t.text, "10:00");
        }
    }
    EXPECT_EQ(list.TextOf(kCellDistanceLabel), "Dm");
    EXPECT_EQ(list.TextOf(kCellTimesLabel), "T ");
    EXPECT_EQ(list.TextOf(kCellLabel1), "LineWD");
    EXPECT_EQ(list.TextOf(kCellLineWind), "000");
}

TEST_F(StartLayoutTest, PositionsMapOntoThePlanWithTheLineWindUp) {
    LayOut();
    const OutlinePixel stbd = m_model->ToScreen(m_starboard);
    EXPECT_EQ(stbd, (OutlinePixel{480, m_model->lineY}));
    const OutlinePixel port = m_model->ToScreen(m_port);
    EXPECT_NEAR(port.x, 120, 1);
    EXPECT_NEAR(port.y, m_model->lineY, 1);
    // 0.01 NM north of the line's middle is up by 0.01 x scale pixels.
    const OutlinePixel up = m_model->ToScreen(NearLine(0.01, 0));
    EXPECT_NEAR(up.x, 300, 1);
    EXPECT_NEAR(m_model->lineY - up.y, 0.01 * m_model->scale, 1.0);
}

TEST_F(StartLayoutTest, TheScaleShrinksInEightPercentStepsUntilTheBoatIsBackInside) {
    PutBoat(NearLine(-0.05, 0));
    LayOut();
    const double full = m_model->scale;
    Pass();
    EXPECT_EQ(m_model->scale, full) << "a boat within the inner box at full scale";

    // Sailing away to leeward: past the outer box the scale drops within the same pass.
    for (int step = 1; step <= 40; ++step) {
        const double before = m_model->scale;
        PutBoat(NearLine(-0.05 - 0.02 * step, 0));
        Pass();
        const double ratio = m_model->scale / before;
        const double steps = std::log(ratio) / std::log(0.92);
        EXPECT_NEAR(steps, std::round(steps), 1e-6) << "whole 8% steps";
        EXPECT_LE(m_model->boatY, m_model->outerBox.bottom) << "back inside, step " << step;
    }
    EXPECT_LT(m_model->scale, full * 0.5);

    // Back near the line, the scale grows again, never past full scale.
    PutBoat(NearLine(-0.05, 0));
    Pass();
    EXPECT_EQ(m_model->starboardX - m_model->portX, m_model->fullLineLength);
    EXPECT_NEAR(m_model->scale, full, full * 0.01);
}

TEST_F(StartLayoutTest, BetweenTheBoxesTheScaleStays) {
    PutBoat(NearLine(-0.05, 0));
    LayOut();
    PutBoat(NearLine(-0.6, 0));
    // The zoom steps move the boat's pixel with the scale, a pixel's fraction lost at each; a
    // pass or two later the boat's own pixel settles the scale.
    for (int i = 0; i < 5; ++i) Pass();
    const double zoomed = m_model->scale;
    ASSERT_LT(zoomed, (m_model->fullLineLength / 2) / m_model->halfLineLength);
    // Sailing back towards the line: while the boat stays between the two boxes at this scale,
    // the scale stays.
    int between = 0;
    for (double dn = -0.6; dn < -0.2; dn += 0.004) {
        const double y = m_model->lineY - dn * zoomed;
        if (y <= m_model->innerBox.bottom + 2) break;
        PutBoat(NearLine(dn, 0));
        Pass();
        EXPECT_EQ(m_model->scale, zoomed) << dn;
        ++between;
    }
    EXPECT_GT(between, 3);
}

TEST_F(StartLayoutTest, AfterALineChangeABoatOutsideLandsOnTheInnerBox) {
    PutBoat(NearLine(-1.0, 0));
    LayOut();
    EXPECT_NEAR(m_model->boatY, m_model->innerBox.bottom, 1);
    EXPECT_NEAR(m_model->boatX, m_model->lineCentreX, 1);
    EXPECT_NEAR(m_model->starboardX - m_model->lineCentreX, m_model->scale * m_model->halfLineLength, 1);
}

TEST_F(StartLayoutTest, PlanHasTheLineLaylinesCourseAndASquareLineOnlyWithBias) {
    LayOut();
    SetVar(7, 0.0f);
    StartDrawList list = Pass();
    // Line, four laylines, course line: no square line with the wind square to the line.
    ASSERT_EQ(list.segments.size(), 6u);
    EXPECT_EQ(list.segments[0].y1, m_model->lineY);
    EXPECT_EQ(list.segments[0].x1, m_model->portX);
    EXPECT_EQ(list.segments[0].x2, m_model->starboardX);
    EXPECT_TRUE(list.boatShown);
    EXPECT_NEAR(list.boatScale, m_model->scale / 1852, 1e-9);

    SetVar(7, 10.0f);
    list = Pass();
    ASSERT_EQ(list.segments.size(), 7u) << "the square line through the favoured end";
    // The square line ends at the starboard end and runs the line's length across the wind.
    const StartRay& square = m_model->rays[0];
    EXPECT_EQ(square.originX, m_model->starboardX);
    EXPECT_NEAR(std::hypot(square.farX - square.originX, square.farY - square.originY),
                m_model->starboardX - m_model->portX, 1.5);
    // A ray shows the track reaching its origin: the course line lies ahead of the boat.
    const StartRay& course = m_model->rays[7];
    EXPECT_EQ(course.originX, m_model->boatX);
    EXPECT_LT(course.farY, course.originY) << "heading north: the line runs up from the boat";
}

TEST_F(StartLayoutTest, AFontChangeLaysThePictureOutAtTheNextDrawing) {
    LayOut();
    const int before = m_model->pictureTop;
    StartFontSet bigger = Fonts();
    for (StartFontMetrics& f : bigger) f.height = 30;
    m_model->Layout(bigger, 600, 400);
    const int grown = m_model->pictureTop;
    EXPECT_GT(grown, before);
    m_model->RequestLayout();
    EXPECT_TRUE(m_model->LayoutRequested());
    Pass();
    EXPECT_FALSE(m_model->LayoutRequested());
    EXPECT_EQ(m_model->pictureTop, grown) << "laid out again with the fonts it has";
}

}  // namespace
