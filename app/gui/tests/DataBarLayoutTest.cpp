/*
 * Checks the data bar's layout in five ways. The layout file holds a count and then one
 * variable-and-factor pair per cell; its count is read within bounds, and reading stops at the
 * first bad pair. The bar's grid of columns and rows follows from the count and the width.
 * Dropping a cell moves or shifts the other cells. A dragged cell travels as an eight-byte
 * payload. Each test uses its own temporary data folder or in-memory cells, so no state passes
 * between tests.
 */
#include "DataBarLayout.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(DataBarLayoutFile, WritesTheCountAndOnePairPerCellUpToTheLastUsed) {
    TempDataFolder data;
    const auto file = data.Path() / "databar2.d";
    // Cells 0 and 2 show variables 1 (undamped) and 7 (damped 2 minutes); cell 1 is empty.
    std::vector<DataBarSetting> cells(8);
    cells[0] = {1, 1.0f};
    cells[2] = {7, DampingFactorOfMinutes(2)};
    ASSERT_TRUE(SaveDataBarLayout(file, cells));
    // The count is 3 because the last used cell is 2. Empty cell 1 is written as -1 with factor 1.
    // Two minutes of damping gives a factor of 1/120 = 0.00833333.
    EXPECT_EQ(ReadFile(file), "3\n   1   1.00000000\n  -1   1.00000000\n   7   0.00833333\n");

    // The file holds only 3 pairs, so asking for 8 cells fills cells 3 to 7 with the default
    // setting.
    const auto back = ReadDataBarLayout(file, 8);
    EXPECT_EQ(back[0], (DataBarSetting{1, 1.0f}));
    EXPECT_EQ(back[1], (DataBarSetting{-1, 1.0f}));
    EXPECT_EQ(back[2].variable, 7);
    EXPECT_NEAR(back[2].factor, 1.0 / 120, 1e-8);
    EXPECT_EQ(back[3], DataBarSetting{}) << "cells without a pair are empty and undamped";

    std::vector<DataBarSetting> none(8);
    ASSERT_TRUE(SaveDataBarLayout(file, none));
    // Saving with no used cell removes the file instead of writing a count of 0.
    EXPECT_FALSE(std::filesystem::exists(file)) << "a bar showing nothing has no file";
}

TEST(DataBarLayoutFile, CountIsReadSafely) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        int count;
    };
    // A missing file, text that is not a number, or a negative count reads as 0; a damaged huge
    // count is clamped to kDataBarMaxCount, while 256 is kept as it is.
    const Case kCases[] = {
        {"missing file", nullptr, 0},
        {"not a number", "abc\n", 0},
        {"plain", "6\n   1   1.0\n", 6},
        {"negative", "-5\n", 0},
        {"damaged, huge", "2000000000\n", kDataBarMaxCount},
        {"at the bound", "256\n", 256},
    };
    for (const auto& c : kCases) {
        TempDataFolder data;
        const auto file = data.Path() / "databar2.d";
        if (c.text != nullptr) data.Write("databar2.d", c.text);
        EXPECT_EQ(ReadDataBarCount(file), c.count) << c.name;
    }
}

TEST(DataBarLayoutFile, ReadingStopsAtTheFirstBadPair) {
    TempDataFolder data;
    const auto file = data.Write("databar2.d", "3\n 4 1.0\n 5 x\n 6 1.0\n");
    const auto cells = ReadDataBarLayout(file, 4);
    EXPECT_EQ(cells[0].variable, 4);
    // The bad pair stops reading at cell 1, so cell 2 stays empty although the file holds a good
    // pair after it.
    EXPECT_EQ(cells[1].variable, -1);
    EXPECT_EQ(cells[2].variable, -1);
}

TEST(DataBarGeometry, ColumnsAndRowsFollowTheCountAndWidth) {
    struct Case {
        const char* name;
        int count, width;
        int columns, rows;
    };
    // Slot width: max(6 x 8, 9 x 9) = 81 pixels.
    const Case kCases[] = {
        {"six columns, count 6: a full row adds an empty one", 6, 6 * 81, 6, 2},
        {"six columns, count 5", 5, 6 * 81, 6, 1},
        {"no variable", 0, 6 * 81, 6, 1},
        {"narrower than a slot: one column", 3, 40, 1, 4},
    };
    // Rows are the count plus one, divided by the columns and rounded up: count 6 gives 7 cells
    // and 2 rows of six, count 5 gives 1 row, and count 3 in one column gives 4 rows.
    for (const auto& c : kCases) {
        const auto g = ComputeDataBarGeometry(c.count, c.width, 8, 16, 9, 18);
        EXPECT_EQ(g.columns, c.columns) << c.name;
        EXPECT_EQ(g.rows, c.rows) << c.name;
        EXPECT_EQ(g.CellCount(), c.columns * c.rows) << c.name;
        EXPECT_EQ(g.rowHeight, 18 + 16 + 4) << c.name;
    }
    const auto g = ComputeDataBarGeometry(6, 6 * 81, 8, 16, 9, 18);
    // Cell 7: row 1, column 1. half = 81 / 2 - 2 = 38, centre = 40.
    const auto r = g.CellRect(7);
    // Cell 7 is row 1, column 1, so its left edge is the 2-pixel margin plus one 81-pixel slot
    // plus 1.
    EXPECT_EQ(r.left, 2 + 81 + 1);
    EXPECT_EQ(r.right, r.left + 77);
    EXPECT_EQ(r.top, 2 + 38);
    EXPECT_EQ(r.bottom, r.top + 18);
}

TEST(DataBarDrop, MovesAndShiftsCellsAsTheBarDoes) {
    auto bar = [] {
        std::vector<DataBarSetting> cells(8);
        for (int i = 0; i < 6; ++i) cells[i] = {10 + i, 1.0f};  // cells 0..5 used, 6 and 7 empty
        return cells;
    };
    struct Case {
        const char* name;
        int source, target;
        bool moved;
        std::vector<int> expected;  // variables of cells 0..7
    };
    // A drop onto an occupied cell puts the source there and shifts the cells in between one place
    // toward the source's old slot. A drop onto an empty cell just moves the source and leaves its
    // old cell empty. A target equal to the source, or outside cells 0 to 7, changes nothing and
    // returns false.
    const Case kCases[] = {
        {"5 onto occupied 2", 5, 2, true, {10, 11, 15, 12, 13, 14, -1, -1}},
        {"2 onto occupied 5", 2, 5, true, {10, 11, 13, 14, 15, 12, -1, -1}},
        {"onto an empty cell", 1, 7, true, {10, -1, 12, 13, 14, 15, -1, 11}},
        {"onto itself", 3, 3, false, {10, 11, 12, 13, 14, 15, -1, -1}},
        {"outside the bar", 3, 8, false, {10, 11, 12, 13, 14, 15, -1, -1}},
    };
    for (const auto& c : kCases) {
        auto cells = bar();
        EXPECT_EQ(DropDataBarCell(cells, c.source, c.target), c.moved) << c.name;
        std::vector<int> got;
        for (const auto& s : cells) got.push_back(s.variable);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(DataBarDrag, EightBytesVariableThenFactor) {
    const DataBarSetting s{7, DampingFactorOfMinutes(2)};
    const auto bytes = EncodeDataBarDrag(s);
    // The variable comes first, low byte first, so bytes 0 and 1 are 7 and 0; the factor follows.
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], 0);
    const auto back = DecodeDataBarDrag(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s);
    // A buffer of seven bytes, or a null buffer, decodes to nothing.
    EXPECT_FALSE(DecodeDataBarDrag(bytes.data(), 7).has_value());
    EXPECT_FALSE(DecodeDataBarDrag(nullptr, 8).has_value());
}

}  // namespace
