// The arithmetic of the time-series and wind plots: bands, value to pixel and back, time to x,
// the answers of their prompts, and the wind halves' offsets and re-centring.
#include <gtest/gtest.h>

#include "StripTrace.h"
#include "WindAxis.h"

namespace {

// A band from y 1 to 101: 98 pixels between its top and the lowest point drawn (bottom - 2).
StripTrace Band(float upper, float lower, bool absolute = false) {
    // Layout with top 1 and bottom 101 gives 98 pixels of value range, so Scale is (upper - lower)
    // / 98.
    StripTrace t(0, upper, lower, absolute);
    t.Layout(1, 101, 500, StripMetrics{});
    return t;
}

TEST(StripTraceTest, ValuesMapToTheBandAndBack) {
    const StripTrace speed = Band(10, 0);
    EXPECT_FLOAT_EQ(speed.Scale(), 10.0f / 98.0f);
    struct Case {
        float v;
        int y;
    } cases[] = {
        {0.0f, 99},    // the lower limit at bottom - 2
        {10.0f, 1},    // the upper limit at the top
        {5.0f, 50},    // 99 - int(49 + 0.5)
        {-3.0f, 99},   // held inside the band
        {40.0f, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(speed.ValueToY(c.v), c.y) << c.v;
    // Only rows strictly between the top line and bottom - 1 give a value.
    EXPECT_FALSE(speed.ValueAtCursor(1).has_value()) << "the top line is outside";
    EXPECT_FALSE(speed.ValueAtCursor(100).has_value()) << "so is bottom - 1";
    // Row 50 is 99 - 50 = 49 pixels above the lowest row, so its value is 49 * 10 / 98.
    EXPECT_NEAR(*speed.ValueAtCursor(50), 49 * 10.0f / 98.0f, 1e-5);
}

TEST(StripTraceTest, AnAngleBandAcrossZeroLiftsValuesBelowItsMiddle) {
    // With lower 300 above upper 20, the plot runs from 300 to 380, a range of 80. Values below
    // the middle, 340, are lifted by 360, so 10 is drawn as 370.
    const StripTrace twd = Band(20, 300);  // 300 up through 360 to 20
    EXPECT_FLOAT_EQ(twd.PlotUpper(), 380.0f);
    EXPECT_EQ(twd.ValueToY(10), twd.ValueToY(370));
    EXPECT_EQ(twd.ValueToY(10), 99 - static_cast<int>(70.0f / (80.0f / 98.0f) + 0.5f));
    EXPECT_EQ(twd.ValueToY(310), 99 - static_cast<int>(10.0f / (80.0f / 98.0f) + 0.5f));
    const float at = *twd.ValueAtCursor(twd.ValueToY(10));
    EXPECT_GE(at, 0.0f);
    EXPECT_LT(at, 360.0f);
    // The value under the cursor is brought back into 0 to 360.
    EXPECT_NEAR(at, 10.0f, 0.5f);
}

TEST(StripTraceTest, AnAbsoluteBandPlotsMagnitudes) {
    const StripTrace heel = Band(30, 0, true);
    EXPECT_EQ(heel.ValueToY(-12), heel.ValueToY(12));
    // A band that is not absolute draws -12 below 12.
    EXPECT_NE(Band(30, 0).ValueToY(-12), heel.ValueToY(12));
}

TEST(StripTraceTest, LimitsMustStayApart) {
    struct Case {
        bool upper;
        float v;
        bool magnetic;
        bool taken;
    } cases[] = {
        {true, 0.5f, false, true},    // 0.5 above the lower limit 0
        {true, 0.4f, false, false},
        {false, 9.5f, false, true},   // 0.5 below the upper limit 10
        {false, 9.6f, false, false},
        {true, 1.5f, true, true},     // a magnetic bearing: more than 1 either way
        {true, -1.5f, true, true},
        {true, 0.9f, true, false},
        {false, 11.5f, true, true},
        {false, 10.5f, true, false},
    };
    // Limits in the plain case must stay at least 0.5 apart. A magnetic bearing takes either side
    // of the other limit if it is more than 1 away: an upper of -1.5 against a lower of 0 is kept.
    for (const auto& c : cases) {
        StripTrace t = Band(10, 0);
        const bool taken = c.upper ? t.TakeUpperLimit(c.v, c.magnetic) : t.TakeLowerLimit(c.v, c.magnetic);
        EXPECT_EQ(taken, c.taken) << c.upper << " " << c.v << " " << c.magnetic;
        // A refused value leaves the old limit, 10 or 0.
        EXPECT_EQ(c.upper ? t.Upper() : t.Lower(), taken ? c.v : (c.upper ? 10.0f : 0.0f));
    }
}

TEST(StripLayoutTest, ASpanOf600OnAPlot600WideScrollsAPixelASecond) {
    const StripMetrics m{8, 16, 6, 13};
    // Seven label characters of width 8 sit beside the plot: 656 - 56 = 600 pixels. A span of 600
    // s is then 1 second per pixel.
    const StripLayout l = StripLayout::Make(600 + 7 * 8, 400, 3, 600, m);
    EXPECT_EQ(l.plotWidth, 600);
    EXPECT_FLOAT_EQ(l.secondsPerPixel, 1.0f);
    // (400 - 16 - 6) / 3 = 126 pixels per band, so band 1 runs from 127 to 251.
    EXPECT_EQ(l.bandHeight, (400 - 16 - 6) / 3);
    EXPECT_EQ(l.plotHeight, 3 * l.bandHeight);
    EXPECT_EQ(l.BandTop(1), l.bandHeight + 1);
    EXPECT_EQ(l.BandBottom(1), 2 * l.bandHeight - 1);
    EXPECT_EQ(l.labelX, 656 - 48 - 4);
    struct Case {
        double age;
        int x;
    } cases[] = {{0, 600}, {1, 599}, {0.4, 600}, {599, 1}, {600, 1}, {1e12, 1}};
    // Age 0 is the right edge, 600. An age of 0.4 s still falls on 600, and ages of the span or
    // more are held at x 1.
    for (const auto& c : cases) EXPECT_EQ(l.TimeToX(c.age), c.x) << c.age;
}

TEST(StripLayoutTest, SpanAnswersAreHeldWithinAMinuteAnd99Hours) {
    struct Case {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {{"10", 10},  {"0", 1},  {"-5", 1}, {"6000", 5940},
                 {"15x", 15}, {"abc", std::nullopt}, {"", std::nullopt},
                 {"99999999999999999999", 5940}};
    // Minutes are held within 1 and 5940, which is 99 hours. Leading digits are read, no digits
    // gives nothing, and an overflowing number is held at the top.
    for (const auto& c : cases) EXPECT_EQ(SpanMinutesFrom(c.text), c.minutes) << c.text;
}

TEST(WindAxisTest, WithTheDefaultRangeTwentyDegreesFromTheMeanReachTheEdge) {
    DirectionAxis d;
    // x from 2 to 201 is 200 pixels for a range of 40 degrees, so 0.2 degrees per pixel and the
    // centre 100 pixels from each edge.
    d.Layout(2, 40, 201, 339, 0, 20, 40.0f);  // 200 wide, 300 high
    d.centre = 250.0f;
    EXPECT_FLOAT_EQ(d.scale, 0.2f);
    EXPECT_EQ(d.ValueToX(250.0f), d.centreX);
    // 20 degrees is half the range: the edge, to within the pixel the truncation takes off.
    EXPECT_NEAR(d.ValueToX(270.0f), d.x1, 1);
    EXPECT_EQ(d.ValueToX(230.0f), d.x0);
    EXPECT_EQ(d.ValueToX(300.0f), d.x1) << "held at the edge";
}

TEST(WindAxisTest, DirectionsAreMeasuredAlongTheShorterArc) {
    DirectionAxis d;
    d.Layout(0, 0, 99, 99, 0, 0, 40.0f);
    d.centre = 0.0f;
    // 355 against a centre of 0 is -5, going the short way through north. The speed axis below
    // takes the plain difference.
    EXPECT_FLOAT_EQ(d.Offset(355.0f), -5.0f);
    EXPECT_FLOAT_EQ(d.Offset(5.0f), 5.0f);
    EXPECT_LT(d.ValueToX(355.0f), d.centreX);
    EXPECT_GT(d.ValueToX(5.0f), d.centreX);
    SpeedAxis s;
    s.centre = 10.0f;
    EXPECT_FLOAT_EQ(s.Offset(4.0f), -6.0f);
}

TEST(WindAxisTest, AMeanThatMoves1Point6PixelsMovesTheHalfBy2) {
    SpeedAxis s;
    s.Layout(0, 0, 99, 99, 0, 0, 10.0f);  // 0.1 knot a pixel
    s.centre = 12.0f;
    // At 0.1 knot per pixel, 12.16 is 1.6 pixels off. That rounds to 2 pixels, so the centre moves
    // 0.2 to 12.2 and the call returns 2.
    EXPECT_EQ(s.Recentre(12.16f), 2);
    EXPECT_NEAR(s.centre, 12.2f, 1e-5);
    // 0.4 pixel rounds to 0, so the centre stays.
    EXPECT_EQ(s.Recentre(12.24f), 0);
    EXPECT_NEAR(s.centre, 12.2f, 1e-5);
}

TEST(WindAxisTest, RangeAndSpanAnswers) {
    float r = 0;
    // An answer below the minimum is raised to it. No upper limit shows here, since 25 is kept.
    EXPECT_TRUE(RangeFrom("2", 5.0f, &r));
    EXPECT_FLOAT_EQ(r, 5.0f);
    EXPECT_TRUE(RangeFrom("0.5", 1.0f, &r));
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_TRUE(RangeFrom("25", 5.0f, &r));
    EXPECT_FLOAT_EQ(r, 25.0f);
    EXPECT_FALSE(RangeFrom("x", 5.0f, &r));
    EXPECT_EQ(WindSpanMinutesFrom("0"), 1);
    EXPECT_EQ(WindSpanMinutesFrom("120"), 120);
    EXPECT_EQ(WindSpanMinutesFrom("none"), std::nullopt);
    // The text is minutes and seconds of the span, held at "99:00".
    EXPECT_EQ(SpanButtonText(600), "10:00");
    EXPECT_EQ(SpanButtonText(7200), "99:00") << "the plot keeps 120 minutes, the button 99:00";
}

}  // namespace
