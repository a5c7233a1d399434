/*
 * Turns the character size, sheet size and window size into grid geometry counted in characters
 * and lines. The key column is 7 characters wide, the row "%" column reaches to 12 characters,
 * each sheet column takes 7 characters, and rows are one and a half lines high below two heading
 * rows that together take 3 lines. Fit has to run after SetCharSize and SetSheetSize, and again
 * after either changes. It alone sets the fitting counts, the largest scroll positions and the
 * shown grid size that scrolling, Cell and HitTest read.
 */
#include "SpreadGridLayout.h"

#include <algorithm>

void SpreadGridLayout::SetCharSize(int c, int h) {
    // Both sizes are clamped to at least 1, so Fit never divides by zero when it divides by 7 *
    // m_c or by the row height.
    m_c = std::max(c, 1);
    m_h = std::max(h, 1);
}

void SpreadGridLayout::SetSheetSize(int rows, int columns) {
    m_sheetRows = std::max(rows, 0);
    m_sheetColumns = std::max(columns, 0);
}

bool SpreadGridLayout::Fit(int width, int height, int hBarHeight, int vBarWidth, bool sizeChange) {
    m_width = width;
    const int rowHeight = std::max(RowHeight(), 1);
    // Example with c = 8, h = 16 and a 600 x 400 window: (600 - 96) / 56 = 9 columns fit and (400
    // - 48) / 24 = 14 rows fit.
    m_columnsFit = (width - 12 * m_c) / (7 * m_c);
    m_rowsFit = (height - 3 * m_h) / rowHeight;
    // A scroll bar along one edge takes room from the other direction.
    if (m_columnsFit < m_sheetColumns) m_rowsFit = (height - hBarHeight - 3 * m_h) / rowHeight;
    // Continuing the example with a sheet of 20 rows and 5 columns and a 16-pixel vertical bar: 9
    // columns >= 5 leaves the rows alone, but 14 rows < 20, so the columns become (600 - 16 - 96)
    // / 56 = 8.
    if (m_rowsFit < m_sheetRows) m_columnsFit = (width - vBarWidth - 12 * m_c) / (7 * m_c);

    const int maxColumn = std::max(m_sheetColumns - m_columnsFit, 0);
    const int maxRow = std::max(m_sheetRows - m_rowsFit, 0);
    const bool changed = maxColumn != m_maxColumn || maxRow != m_maxRow;
    // A shrunk range restarts at 0 only on a size change; otherwise the clamp below just pulls the
    // position down. For example, first row 5 with the largest going from 6 to 3 gives 0 on a
    // resize but 3 otherwise.
    if (sizeChange && maxColumn < m_maxColumn) m_firstColumn = 0;
    if (sizeChange && maxRow < m_maxRow) m_firstRow = 0;
    m_maxColumn = maxColumn;
    m_maxRow = maxRow;
    m_firstColumn = std::min(m_firstColumn, m_maxColumn);
    m_firstRow = std::min(m_firstRow, m_maxRow);

    // The grid shows what fits plus 3, capped at the sheet's count plus the two key columns or
    // heading rows, with at least 4 columns and 3 rows. The example gives min(11, 7) = 7 columns
    // and min(17, 22) = 17 rows.
    m_gridColumns = std::max(std::min(m_columnsFit + 3, m_sheetColumns + 2), 4);
    m_gridRows = std::max(std::min(m_rowsFit + 3, m_sheetRows + 2), 3);
    return changed;
}

namespace {

// Line and page moves step from current, kTo jumps to pos, and every result is clamped to 0..max.
// A page is at least 1, so the smallest grid (3 rows, page 0) still pages by one.
int Moved(GridScroll how, int pos, int current, int line, int page, int max) {
    int to = current;
    switch (how) {
    case GridScroll::kLineBack: to = current - line; break;
    case GridScroll::kLineOn: to = current + line; break;
    case GridScroll::kPageBack: to = current - std::max(page, 1); break;
    case GridScroll::kPageOn: to = current + std::max(page, 1); break;
    case GridScroll::kTo: to = pos; break;
    case GridScroll::kFirst: to = 0; break;
    case GridScroll::kLast: to = max; break;
    }
    return std::clamp(to, 0, max);
}

}  // namespace

bool SpreadGridLayout::ScrollColumns(GridScroll how, int pos) {
    // m_width is set only by Fit, so before the first Fit this returns false for every move.
    if (m_width < 12 * m_c) return false;
    // A page is the shown sheet columns less one, so 7 grid columns page by 4: from 0 with a
    // largest of 6, kPageOn gives 4 and then 6.
    const int to = Moved(how, pos, m_firstColumn, 2, m_gridColumns - 3, m_maxColumn);
    if (to == m_firstColumn) return false;
    m_firstColumn = to;
    return true;
}

bool SpreadGridLayout::ScrollRows(GridScroll how, int pos) {
    const int to = Moved(how, pos, m_firstRow, 1, m_gridRows - 3, m_maxRow);
    if (to == m_firstRow) return false;
    m_firstRow = to;
    return true;
}

int SpreadGridLayout::ColumnLeft(int j) const {
    if (j <= 0) return 0;
    if (j == 1) return 7 * m_c;
    return 12 * m_c + 7 * m_c * (j - 2);
}

int SpreadGridLayout::RowTop(int i) const {
    if (i <= 0) return 0;
    return 3 * m_h + RowHeight() * (i - 2);
}

SheetCellPlace SpreadGridLayout::Cell(int i, int j) const {
    SheetCellPlace cell;
    if (i < 0 || j < 0 || i >= m_gridRows || j >= m_gridColumns || (i < 2 && j < 2)) return cell;
    const int r = i >= 2 ? i - 2 + m_firstRow : -1;
    const int k = j >= 2 ? j - 2 + m_firstColumn : -1;
    if (r >= m_sheetRows || k >= m_sheetColumns) return cell;
    cell.sheetRow = r;
    cell.sheetColumn = k;
    const int centre = 12 * m_c + 7 * m_c / 2 + 7 * m_c * (j - 2);
    const int y = m_h / 4 + RowTop(i);  // a quarter line below its own row's top
    if (i == 0) {
        cell.kind = SheetCellKind::kHeader;
        cell.x = centre;
        cell.y = m_h / 2 + 1;
        cell.centred = true;
    } else if (i == 1) {
        cell.kind = SheetCellKind::kPercentColumn;
        cell.x = centre;
        cell.y = m_h / 4 + 3 * m_h / 2 + 1;
        cell.centred = true;
    } else if (j == 0) {
        cell.kind = SheetCellKind::kKey;
        cell.x = 6 * m_c;
        cell.y = y;
    } else if (j == 1) {
        cell.kind = SheetCellKind::kPercentRow;
        cell.x = 7 * m_c + 5 * m_c / 2;
        cell.y = y;
        cell.centred = true;
    } else {
        cell.kind = SheetCellKind::kValue;
        cell.x = 18 * m_c + 7 * m_c * (j - 2);
        cell.y = y;
    }
    return cell;
}

bool SpreadGridLayout::HitTest(int x, int y, int* gridRow, int* gridColumn) const {
    if (x < 0 || y < 0) return false;
    // Columns are found by whole characters: with c = 8, x = 170 is character 21, which gives grid
    // column 2 + 9 / 7 = 3, the column ColumnLeft places at 152..208.
    const int character = x / m_c;
    const int j = character <= 6 ? 0 : character <= 12 ? 1 : 2 + (character - 12) / 7;
    const int i = y / std::max(RowHeight(), 1);
    if (i >= m_gridRows || j >= m_gridColumns) return false;
    *gridRow = i;
    *gridColumn = j;
    return true;
}
