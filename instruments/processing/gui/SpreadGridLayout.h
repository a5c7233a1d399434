#pragma once
// Where the polar editor's grid puts things, without any drawing: the columns and rows that fit
// a window, the scroll positions, which cell sits at a grid position and where its text goes,
// and which grid position a point falls on. Grid column 0 holds the row keys, column 1 the row
// "%" buttons, columns from 2 the sheet columns; grid row 0 holds the column names, row 1 the
// column "%" buttons, rows from 2 the sheet rows.

enum class SheetCellKind {
    kNone = -1,
    kValue = 0,
    kPercentColumn = 1,
    kHeader = 2,
    kPercentRow = 3,
    kKey = 4,
};

/// One shown grid position: what it is, where its text goes and which sheet row and column it
/// stands for (-1 for the heading rows and the key columns).
struct SheetCellPlace {
    SheetCellKind kind = SheetCellKind::kNone;
    int x = 0;  ///< the text's anchor: its centre, or its right edge for keys and values
    int y = 0;  ///< the text's top
    bool centred = false;
    int sheetRow = -1;
    int sheetColumn = -1;
};

enum class GridScroll { kLineBack, kLineOn, kPageBack, kPageOn, kTo, kFirst, kLast };

class SpreadGridLayout {
public:
    /// c: average character width, h: line height (pixels, at least 1).
    void SetCharSize(int c, int h);
    void SetSheetSize(int rows, int columns);

    /// Fits the grid to a window of width x height (scroll bars included) whose scroll bars would
    /// take hBarHeight and vBarWidth. On a size change a scroll position whose largest value
    /// became smaller goes back to 0. True when a largest scroll position changed.
    bool Fit(int width, int height, int hBarHeight, int vBarWidth, bool sizeChange);

    /// Moves a scroll position; pos is used by kTo. True when the position changed. Horizontal
    /// moves go by value and angle pairs; nothing moves horizontally while the window is
    /// narrower than the key columns.
    bool ScrollColumns(GridScroll how, int pos = 0);
    bool ScrollRows(GridScroll how, int pos = 0);

    int C() const { return m_c; }
    int H() const { return m_h; }
    int RowHeight() const { return 3 * m_h / 2; }
    int ColumnsFit() const { return m_columnsFit; }
    int RowsFit() const { return m_rowsFit; }
    int MaxFirstColumn() const { return m_maxColumn; }
    int MaxFirstRow() const { return m_maxRow; }
    int FirstColumn() const { return m_firstColumn; }
    int FirstRow() const { return m_firstRow; }
    int GridColumns() const { return m_gridColumns; }
    int GridRows() const { return m_gridRows; }

    /// Left edge of grid column j (j up to GridColumns() gives the right edge of the last).
    int ColumnLeft(int j) const;
    /// Top edge of grid row i.
    int RowTop(int i) const;
    /// The cell at a shown grid position; kNone outside the shown grid, in the top left corner,
    /// and for keys, values and column buttons beyond the sheet's last row or column.
    SheetCellPlace Cell(int gridRow, int gridColumn) const;
    /// The grid position under a point; false outside the shown grid.
    bool HitTest(int x, int y, int* gridRow, int* gridColumn) const;

private:
    int m_c = 8, m_h = 16;
    int m_sheetRows = 0, m_sheetColumns = 0;
    int m_width = 0;
    int m_columnsFit = 0, m_rowsFit = 0;
    int m_maxColumn = 0, m_maxRow = 0;
    int m_firstColumn = 0, m_firstRow = 0;
    int m_gridColumns = 4, m_gridRows = 3;
};
