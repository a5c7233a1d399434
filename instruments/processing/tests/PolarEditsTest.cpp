/*
 * Checks how a typed number becomes a sheet value according to its column and display mode, and
 * how row and column percentages scale a polar sheet. Every case builds a fresh sheet from the
 * same two-row, ten-column file in a temporary folder, so no edit carries into the next case. In
 * knots mode a typed 105 in a speed column acts as a percentage (7.0 × 1.05 = 7.35), while 8.5 is
 * taken as a speed. In seconds-per-mile mode 600 becomes 3600 / 600 = 6.0 knots, while 5 and -10
 * act as percentages (7.0 × 0.9 = 6.3).
 */
#include "PolarEdits.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

class PolarEditsTest : public ::testing::Test {
protected:
    PolarEditsTest() {
        // Each row is a wind-speed key followed by five speed and angle pairs, beat first and run
        // last; the header line only names the columns.
        m_data.Write("p.d",
                     " Vb Ab V90 A90 V110 A110 Vr Ar V180 A180\n"
                     "  6 6.0 45 7.0 90 7.2 110 6.0 150 5.0 180\n"
                     " 10 6.5 42 7.5 90 7.7 110 6.5 155 5.5 180\n");
    }
    // The file is read anew on each call, so a fresh Sheet() gives the values as written above,
    // whatever an earlier case edited.
    PolarSheet Sheet() const { return PolarSheet((m_data.Path() / "p.d").string(), 2, 10, 2); }
    TempDataFolder m_data;
};

TEST_F(PolarEditsTest, TypedValuesByColumnAndMode) {
    struct Case {
        bool seconds;
        int column;
        double typed;
        float expected;
    } cases[] = {
        {false, 2, 105, 7.35f},   // a percentage of the old speed
        {false, 2, 8.5, 8.5f},    // a speed
        {false, 3, 105, 105.0f},  // an angle is always the number
        {true, 3, 100, 100.0f},
        {true, 0, 600, 8.485281f},  // the beat making 600 s/NM to windward: 6 / cos 45
        {true, 2, 600, 6.0f},       // a plain speed of 600 s/NM
        {true, 6, 720, 5.773503f},  // the run of a 10-column sheet: 5 / |cos 150|
        {true, 2, 5, 7.35f},        // 5 per cent more
        {true, 2, -10, 6.3f},
    };
    for (const auto& c : cases) {
        PolarSheet sheet = Sheet();
        sheet.SetSecondsPerMile(c.seconds);
        EditSheetValue(sheet, 0, c.column, c.typed);
        EXPECT_NEAR(sheet.At(0, c.column), c.expected, 1e-4) << c.column << " " << c.typed;
        EXPECT_FLOAT_EQ(sheet.At(1, c.column), Sheet().At(1, c.column));  // other rows untouched
    }
    // In seconds mode the beat cell shows the typed time back: 8.485 × cos 45 = 6 knots made good,
    // and 3600 / 6 = 600.0.
    PolarSheet sheet = Sheet();
    sheet.SetSecondsPerMile(true);
    EditSheetValue(sheet, 0, 0, 600);
    EXPECT_EQ(sheet.CellText(0, 0), " 600.0");
}

TEST_F(PolarEditsTest, RowAndColumnPercentagesScaleOnlySpeeds) {
    PolarSheet sheet = Sheet();
    // A value of 90 scales row 1's speeds to 90 per cent; its angles and row 0 keep their values.
    ScaleSheetRow(sheet, 1, 90);
    EXPECT_FLOAT_EQ(sheet.At(1, 0), 6.5f * 0.9f);
    EXPECT_FLOAT_EQ(sheet.At(1, 8), 5.5f * 0.9f);
    EXPECT_FLOAT_EQ(sheet.At(1, 1), 42.0f);
    EXPECT_FLOAT_EQ(sheet.At(0, 0), 6.0f);

    // An angle column refuses a percentage and reports false.
    EXPECT_FALSE(ScaleSheetColumn(sheet, 3, 50));
    EXPECT_FLOAT_EQ(sheet.At(0, 3), 90.0f);
    EXPECT_TRUE(ScaleSheetColumn(sheet, 2, 110));
    EXPECT_FLOAT_EQ(sheet.At(0, 2), 7.7f);
    // Row 1 had already been scaled by 0.9, so the column's 110 per cent compounds on it.
    EXPECT_FLOAT_EQ(sheet.At(1, 2), 7.5f * 0.9f * 1.1f);
}

}  // namespace
