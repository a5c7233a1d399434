#pragma once
// The symbol sprite sheet: a monochrome picture of 416 x 169 pixels cut into 13 x 13 cells,
// 32 a row: symbols 0-255 in rows 0-7, marks A in rows 8-9, marks B in rows 10-11, flares 0-7 in
// row 12. A cell's 0 pixels take the brush colour; its 1 pixels leave what is under them.

#include <QImage>

namespace nordlyx {

constexpr int kCell = 13;

struct SymbolEntry {
    int dx, dy;      ///< anchor in the cell
    int mx, my;      ///< where a mark sits
    int markTable;   ///< 1: marks A, else marks B
    int slot;        ///< brush colour slot
};
struct MarkEntry {
    int dx, dy, slot;
};

const SymbolEntry& SymbolAt(int index);   ///< 0-255
const MarkEntry& MarkA(int index);        ///< 0-63
const MarkEntry& MarkB(int index);        ///< 0-63
const MarkEntry& Flare(int index);        ///< 0-7
/// The sheet (Format_Mono, pixel value 0 is ink).
const QImage& SymbolSheet();
/// Top-left pixel of a cell in the sheet.
inline QPoint CellOrigin(int col, int row) { return {col * kCell, row * kCell}; }

}  // namespace nordlyx
