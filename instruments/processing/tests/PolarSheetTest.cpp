/*
 * Checks that a polar sheet reads the first block of a table file into a fixed number of rows and
 * columns, formats keys and cells for display, and shows speeds as seconds per mile. It also
 * checks that a written sheet is read back by the table loader to the same values. Each test
 * writes its input into a temporary folder through the fixture and opens the sheet on it. Cells
 * the file does not fill hold kNoSheetValue, which shows blank and is written as a -999 marker.
 */
#include "PolarSheet.h"

#include <gtest/gtest.h>

#include "PolarTable.h"
#include "TestSupport.h"

namespace {

// A small 6-column polar: beat, one reach, run.
constexpr const char* kSmallPolar =
    "POLAR\n"
    "  Vbeat Abeat V90 A90 Vrun Arun\n"
    "  6  5.09 45.0 6.55 90.0 4.80 142.0\n"
    "\n"
    " lonely\n"
    " 10  6.50 42.0 7.86 90.0 6.69 150.0\n"
    "=\n"
    " 99 1 2 3 4 5 6\n";

class PolarSheetTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (m_data.Path() / name).string(); }
    TempDataFolder m_data;
};

// Names come from the line of column names, cut to three letters, and each data row's first number
// is its key, so At(1, 1) is the 42.0 beat angle of the 10-knot row; the lines "POLAR", blank and
// "lonely" give no row.
TEST_F(PolarSheetTest, ReadsFirstBlockWithNamesCutToThree) {
    m_data.Write("p.d", kSmallPolar);
    PolarSheet sheet(Path("p.d"), 2, 6, 2);
    EXPECT_FLOAT_EQ(sheet.KeyAt(0), 6);
    EXPECT_FLOAT_EQ(sheet.KeyAt(1), 10);
    EXPECT_FLOAT_EQ(sheet.At(1, 1), 42.0f);
    EXPECT_FLOAT_EQ(sheet.At(1, 5), 150.0f);
    EXPECT_EQ(sheet.ColumnName(0), "Vbe");
    EXPECT_EQ(sheet.ColumnName(5), "Aru");
    // Speed columns carry a percent unit and angle columns a blank one.
    EXPECT_EQ(sheet.UnitText(2), "%");
    EXPECT_EQ(sheet.UnitText(3), " ");
    EXPECT_EQ(sheet.KeyText(1), "10.0");
    // Speeds show two decimals in five characters, angles whole degrees in four, keys one decimal.
    EXPECT_EQ(sheet.CellText(0, 0), " 5.09");
    EXPECT_EQ(sheet.CellText(0, 1), "  45");
}

TEST_F(PolarSheetTest, WrittenSheetIsReadByTheTableLoaderToTheSameValues) {
    m_data.Write("p.d", kSmallPolar);
    PolarSheet sheet(Path("p.d"), 2, 6, 2);
    sheet.At(0, 2) = 6.6f;
    // WriteAs writes elsewhere but leaves FileName on the file the sheet was read from.
    ASSERT_TRUE(sheet.WriteAs(Path("out.d")));
    EXPECT_EQ(sheet.FileName(), Path("p.d"));
    // A six-character key field comes before six-character columns, with a blank line after the
    // names and two after the rows.
    EXPECT_EQ(m_data.Read("out.d"),
              "         Vbe   Abe   V90   A90   Vru   Aru\n\n"
              "   6.0  5.09    45  6.60    90  4.80   142\n"
              "  10.0  6.50    42  7.86    90  6.69   150\n\n\n");
    PolarTable table;
    // The loader finds the run speed of 6.69 at 180 degrees, though the sheet's run angle is 150.
    ASSERT_EQ(table.Load(Path("out.d")), 1);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_FLOAT_EQ(table.Key(1), 10.0f);
    EXPECT_NEAR(table.ValueAt(45, 6), 5.09f, 1e-4);  // the beat knot
    EXPECT_NEAR(table.ValueAt(180, 10), 6.69f, 1e-4);
    // Reading the written file back gives every value unchanged, including the edited 6.60.
    PolarSheet again(Path("out.d"), 2, 6, 2);
    for (int r = 0; r < 2; ++r)
        for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(again.At(r, j), sheet.At(r, j)) << r << "," << j;
}

// The table file holds angles in whole degrees: a half degree is shown and written as printf
// rounds it (43.5 to 44, 40.5 to 40, halves to the even degree).
TEST_F(PolarSheetTest, AnglesAreWrittenInWholeDegrees) {
    m_data.Write("h.d", " Vb Ab V90 A90\n 6 5.09 43.5 6.55 90\n 8 5.97 40.5 7.42 90\n");
    PolarSheet sheet(Path("h.d"), 2, 4, 2);
    EXPECT_EQ(sheet.CellText(0, 1), "  44");
    EXPECT_EQ(sheet.At(0, 1), 43.5f);  // the sheet keeps what it read until it is written
    // Write rewrites the file the sheet was read from.
    ASSERT_TRUE(sheet.Write());
    EXPECT_EQ(m_data.Read("h.d"), "          Vb    Ab   V90   A90\n\n"
                                  "   6.0  5.09    44  6.55    90\n"
                                  "   8.0  5.97    40  7.42    90\n\n\n");
}

TEST_F(PolarSheetTest, ShortDataLineLeavesNoValueCellsShownBlankAndSavedAsMarker) {
    m_data.Write("s.d", "a b c d\n 8 1.5 40\n");
    // With four names and a row holding only a key and two numbers, columns 2 and 3 and the whole
    // second row stay empty.
    PolarSheet sheet(Path("s.d"), 2, 4, 1);
    EXPECT_FLOAT_EQ(sheet.At(0, 1), 40.0f);
    EXPECT_EQ(sheet.At(0, 2), kNoSheetValue);
    EXPECT_EQ(sheet.At(0, 3), kNoSheetValue);
    EXPECT_EQ(sheet.KeyAt(1), kNoSheetValue);  // the file has one row for two
    EXPECT_EQ(sheet.CellText(0, 2), "     ");
    EXPECT_EQ(sheet.CellText(0, 3), "    ");
    ASSERT_TRUE(sheet.WriteAs(Path("s2.d")));
    // The marker fills each field, so -999.0 and -999 run on with no space before them.
    EXPECT_NE(m_data.Read("s2.d").find("   8.0   1.5    40-999.0  -999"), std::string::npos);
}

TEST_F(PolarSheetTest, SecondsPerMileCells) {
    m_data.Write("t.d",
                 "a b c d e f g h i j\n"
                 " 10 6.0 45 7.0 90 0 110 8.0 150 6.5 180\n"
                 " 12 0 45 7.0 90 5 110 -8.0 150 6.5 180\n");
    PolarSheet sheet(Path("t.d"), 2, 10, 2);
    // Row 0 worked through: 6 knots at 45 degrees makes 6 × cos 45 = 4.243 to windward, so 3600 /
    // 4.243 = 848.5, and a reach of 7 knots gives 3600 / 7 = 514.3.
    sheet.SetSecondsPerMile(true);
    struct Case {
        int row, column;
        const char* text;
    } cases[] = {
        {0, 0, " 848.5"},  // 3600 / (6 cos 45): velocity made good to windward
        {0, 1, "  45"},    // angles never change
        {0, 2, " 514.3"},  // plain speed
        {0, 4, "      "},  // a speed of 0 has no time per mile
        {0, 6, " 519.6"},  // the run of a 10-column sheet: |8 cos 150|
        {1, 0, "      "},  // a beat of 0
        {1, 6, " 519.6"},  // downwind made good is taken positive
    };
    for (const auto& c : cases) EXPECT_EQ(sheet.CellText(c.row, c.column), c.text) << c.row << "," << c.column;
    sheet.SetSecondsPerMile(false);
    // Back in knots, the beat shows as a speed with two decimals again.
    EXPECT_EQ(sheet.CellText(0, 0), " 6.00");
}

TEST_F(PolarSheetTest, LongLinesAndTokensStayInBounds) {
    std::string header;
    for (int i = 0; i < 40; ++i) header += " Column" + std::to_string(i % 10) + "Long";
    std::string row = " 5";
    for (int i = 0; i < 60; ++i) row += " 1.0";
    m_data.Write("l.d", header + "\n" + row + "\n");
    // Only one row of four columns is taken from the long line, and each name keeps its first
    // three letters.
    PolarSheet sheet(Path("l.d"), 1, 4, 2);
    EXPECT_EQ(sheet.ColumnName(0), "Col");
    EXPECT_FLOAT_EQ(sheet.At(0, 3), 1.0f);
}

TEST_F(PolarSheetTest, MissingFileGivesEmptySheetAndUnwritablePathFails) {
    // A file that does not exist leaves every cell at kNoSheetValue; a folder that does not exist
    // makes WriteAs return false.
    PolarSheet sheet(Path("none.d"), 2, 2, 2);
    EXPECT_EQ(sheet.At(1, 1), kNoSheetValue);
    EXPECT_FALSE(sheet.WriteAs(Path("no/such/dir/x.d")));
}

}  // namespace
