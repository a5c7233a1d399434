#include "SpreadGridLayout.h"

#include <gtest/gtest.h>

namespace {

// Characters 8 pixels wide, lines 16 high: rows are 24 pixels, the heading band 48 and the key
// columns 96 wide; a sheet of 8 rows and 20 columns like the sample polar.
class SpreadGridLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_grid.SetCharSize(8, 16);
        m_grid.SetSheetSize(8, 20);
        m_grid.Fit(400, 300, 15, 15, false);
    }
    SpreadGridLayout m_grid;
};

TEST_F(SpreadGridLayoutTest, FitCountsWhatShowsAndLeavesRoomForTheScrollBar) {
    EXPECT_EQ(m_grid.ColumnsFit(), 5);  // (400 - 96) / 56
    EXPECT_EQ(m_grid.RowsFit(), 9) << "the horizontal bar takes a row: (300 - 15 - 48) / 24";
    EXPECT_EQ(m_grid.MaxFirstColumn(), 15);
    EXPECT_EQ(m_grid.MaxFirstRow(), 0);
    EXPECT_EQ(m_grid.GridColumns(), 8) << "five that fit, the key columns and one partly shown";
    EXPECT_EQ(m_grid.GridRows(), 10) << "no more than the sheet's rows and the headings";

    // A window too small for anything still shows the headings and one row and column.
    m_grid.Fit(50, 40, 15, 15, true);
    EXPECT_EQ(m_grid.GridColumns(), 4);
    EXPECT_EQ(m_grid.GridRows(), 3);
}

TEST_F(SpreadGridLayoutTest, ScrollingRightMovesTwoColumnsAtATimeWithinTheRange) {
    struct Step {
        GridScroll how;
        int pos;
        bool moved;
        int first;
    };
    const Step steps[] = {
        {GridScroll::kLineOn, 0, true, 2},   {GridScroll::kLineOn, 0, true, 4},
        {GridScroll::kPageOn, 0, true, 9},   {GridScroll::kLast, 0, true, 15},
        {GridScroll::kLineOn, 0, false, 15}, {GridScroll::kLineBack, 0, true, 13},
        {GridScroll::kTo, 99, true, 15},     {GridScroll::kPageBack, 0, true, 10},
        {GridScroll::kFirst, 0, true, 0},    {GridScroll::kLineBack, 0, false, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(m_grid.ScrollColumns(s.how, s.pos), s.moved) << static_cast<int>(s.how);
        EXPECT_EQ(m_grid.FirstColumn(), s.first) << static_cast<int>(s.how);
    }
    EXPECT_FALSE(m_grid.ScrollRows(GridScroll::kLineOn)) << "every row shows";
    // Narrower than the key columns: no horizontal scrolling.
    m_grid.Fit(90, 300, 15, 15, true);
    EXPECT_FALSE(m_grid.ScrollColumns(GridScroll::kLineOn));
}

TEST_F(SpreadGridLayoutTest, AWiderWindowTakesTheScrollPositionBackToTheStart) {
    m_grid.ScrollColumns(GridScroll::kTo, 6);
    m_grid.Fit(700, 300, 15, 15, true);  // ten columns fit: the largest position is 10
    EXPECT_EQ(m_grid.MaxFirstColumn(), 10);
    EXPECT_EQ(m_grid.FirstColumn(), 0);
    m_grid.ScrollColumns(GridScroll::kTo, 6);
    m_grid.Fit(700, 300, 15, 15, true);
    EXPECT_EQ(m_grid.FirstColumn(), 6) << "the same size keeps the position";
}

TEST_F(SpreadGridLayoutTest, CellsTheirTextPlacesAndTheSheetPositionsTheyStandFor) {
    m_grid.ScrollColumns(GridScroll::kLineOn);  // the first shown sheet column is 2
    struct Case {
        int i, j;
        SheetCellKind kind;
        int x, y;
        bool centred;
        int sheetRow, sheetColumn;
    };
    const Case cases[] = {
        {0, 0, SheetCellKind::kNone, 0, 0, false, -1, -1},
        {1, 1, SheetCellKind::kNone, 0, 0, false, -1, -1},
        {0, 2, SheetCellKind::kHeader, 124, 9, true, -1, 2},
        {1, 3, SheetCellKind::kPercentColumn, 180, 29, true, -1, 3},
        {2, 0, SheetCellKind::kKey, 48, 52, false, 0, -1},
        {3, 1, SheetCellKind::kPercentRow, 76, 76, true, 1, -1},
        {4, 5, SheetCellKind::kValue, 312, 100, false, 2, 5},
        {10, 2, SheetCellKind::kNone, 0, 0, false, -1, -1},  // below the shown grid
        {2, 8, SheetCellKind::kNone, 0, 0, false, -1, -1},   // right of it
    };
    for (const Case& t : cases) {
        const SheetCellPlace cell = m_grid.Cell(t.i, t.j);
        EXPECT_EQ(cell.kind, t.kind) << t.i << "," << t.j;
        if (t.kind == SheetCellKind::kNone) continue;
        EXPECT_EQ(cell.x, t.x) << t.i << "," << t.j;
        EXPECT_EQ(cell.y, t.y) << t.i << "," << t.j;
        EXPECT_EQ(cell.centred, t.centred) << t.i << "," << t.j;
        EXPECT_EQ(cell.sheetRow, t.sheetRow) << t.i << "," << t.j;
        EXPECT_EQ(cell.sheetColumn, t.sheetColumn) << t.i << "," << t.j;
    }
    // Scrolled to the end, the partly shown column lies beyond the sheet: no cell.
    m_grid.ScrollColumns(GridScroll::kLast);
    EXPECT_EQ(m_grid.Cell(2, 6).sheetColumn, 19);
    EXPECT_EQ(m_grid.Cell(2, 7).kind, SheetCellKind::kNone);
    EXPECT_EQ(m_grid.Cell(0, 7).kind, SheetCellKind::kNone);
}

// Every key, "%" and value of a row stands a quarter line below its own row's top, however far
// down the grid, also where a row is an odd number of pixels high (lines of 19 pixels give rows
// of 28: the texts once drifted half a pixel a row and ran into the row below).
TEST(SpreadGridLayout, EachRowsTextsStandAQuarterLineBelowItsTop) {
    for (const int h : {16, 19, 22}) {
        SpreadGridLayout grid;
        grid.SetCharSize(8, h);
        grid.SetSheetSize(20, 4);
        grid.Fit(600, 2000, 15, 15, false);
        ASSERT_EQ(grid.GridRows(), 20 + 2) << h;
        for (int i = 2; i < grid.GridRows(); ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(grid.Cell(i, j).y - grid.RowTop(i), h / 4)
                    << "line " << h << ": " << i << "," << j;
    }
}

TEST_F(SpreadGridLayoutTest, HitTestByCharacterColumnAndRow) {
    struct Case {
        int x, y;
        bool hit;
        int i, j;
    };
    const Case cases[] = {
        {0, 0, true, 0, 0},     {55, 30, true, 1, 0},    {56, 48, true, 2, 1},  {103, 47, true, 1, 1},
        {104, 71, true, 2, 2},  {160, 72, true, 3, 3},   {440, 50, false, 0, 0}, {200, 240, false, 0, 0},
        {-1, 10, false, 0, 0},
    };
    for (const Case& t : cases) {
        int i = -1, j = -1;
        EXPECT_EQ(m_grid.HitTest(t.x, t.y, &i, &j), t.hit) << t.x << "," << t.y;
        if (!t.hit) continue;
        EXPECT_EQ(i, t.i) << t.x << "," << t.y;
        EXPECT_EQ(j, t.j) << t.x << "," << t.y;
    }
}

}  // namespace
