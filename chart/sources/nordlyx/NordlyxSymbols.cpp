/*
 * Builds the symbol, mark and flare anchor tables and a monochrome sprite sheet drawn from simple
 * shapes, once on first use. Get keeps them in a function-local static, so Make runs once and
 * every accessor returns a reference into the same object, masking its index into range.
 */
#include "NordlyxSymbols.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace nordlyx {

namespace {

struct Tables {
    std::array<SymbolEntry, 256> symbols;
    std::array<MarkEntry, 64> marksA, marksB;
    std::array<MarkEntry, 8> flares;
    QImage sheet;
};

// Ink of a 13 x 13 cell for one of a few shapes about the centre (6, 6).
bool Ink(int shape, int x, int y) {
    const int dx = x - 6, dy = y - 6;
    const int r2 = dx * dx + dy * dy;
    // Any shape number picks one of eight shapes, so index 10 draws a triangle.
    switch (shape % 8) {
    case 0: return r2 <= 25;                                   // disc
    case 1: return r2 <= 30 && r2 >= 12;                       // ring
    case 2: return y >= 2 && y <= 11 && std::abs(dx) <= (y - 2) / 2 + 1;  // triangle
    case 3: return std::abs(dx) <= 4 && std::abs(dy) <= 4;     // square
    case 4: return std::abs(dx) + std::abs(dy) <= 5;           // diamond
    case 5: return std::abs(dx) == std::abs(dy) && std::abs(dx) <= 5;     // cross
    case 6: return (std::abs(dx) <= 1 && std::abs(dy) <= 5) || (std::abs(dy) <= 1 && std::abs(dx) <= 5);
    default: return r2 <= 4;                                   // dot
    }
}

Tables Make() {
    Tables t;
    for (int i = 0; i < 256; ++i) {
        // Every symbol defaults to anchor and mark at the cell centre and slot 0; odd symbols use
        // marks A, even ones marks B.
        SymbolEntry e{6, 6, 6, 6, (i % 2) ? 1 : 2, 0};
        if (i % 16 == 15) e.dy = 0;        // hanging symbols anchor at their top
        if (i % 16 == 14) e.dy = 1;
        if (i >= 100 && i < 150) e.slot = 5;
        if (i == 200) e.slot = 10;
        if (i == 201) e.slot = 11;
        if (i == 202) e.slot = 12;
        t.symbols[size_t(i)] = e;
    }
    for (int i = 0; i < 64; ++i) {
        t.marksA[size_t(i)] = {6, 0, i < 3 ? 5 : 0};
        t.marksB[size_t(i)] = {6, 0, 0};
    }
    // Eight anchors one pixel outside the cell, going round from the top centre through the left
    // side and back.
    const int flareAnchors[8][2] = {{6, -1}, {-1, -1}, {-1, 6}, {-1, 13},
                                    {6, 13}, {13, 13}, {13, 6}, {13, -1}};
    for (int i = 0; i < 8; ++i) t.flares[size_t(i)] = {flareAnchors[i][0], flareAnchors[i][1], 5};

    QImage sheet(32 * kCell, 13 * kCell, QImage::Format_Mono);
    sheet.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Pixel 1 is background; the loop below sets only ink pixels, to 0.
    sheet.fill(1);
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 32; ++col) {
            const int index = row * 32 + col;
            // Marks are small (upper half of their cell); flares are short rays.
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    bool ink;
                    // Rows 8-11 draw only the top six pixel rows, sampling the shape three rows
                    // lower; row 12 gives its first eight cells a three-pixel-wide bar from the
                    // top down to y 6 and leaves the rest blank.
                    if (row < 8) ink = Ink(index, x, y);
                    else if (row < 12) ink = y < 6 && Ink(index, x, y + 3);
                    else ink = col < 8 && std::abs(x - 6) <= 1 && y <= 6;
                    if (ink) sheet.setPixel(col * kCell + x, row * kCell + y, 0);
                }
        }
    t.sheet = sheet;
    return t;
}

const Tables& Get() {
    static const Tables tables = Make();
    return tables;
}

}  // namespace

// Masking wraps any index into the table: 257 gives symbol 1 and -1 gives symbol 255.
const SymbolEntry& SymbolAt(int index) { return Get().symbols[size_t(index & 0xFF)]; }
const MarkEntry& MarkA(int index) { return Get().marksA[size_t(index & 63)]; }
const MarkEntry& MarkB(int index) { return Get().marksB[size_t(index & 63)]; }
const MarkEntry& Flare(int index) { return Get().flares[size_t(index & 7)]; }
const QImage& SymbolSheet() { return Get().sheet; }

}  // namespace nordlyx
