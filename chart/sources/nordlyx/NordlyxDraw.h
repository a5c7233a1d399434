#pragma once
// Paints the open Nordlyx chart onto a QImage: the chart notice after a chart was opened, then
// every layer that the layer states and the detail level allow, item by item (lines, areas,
// arcs, symbols with their texts, soundings), then the outlines of the folio's other charts and
// the latitude/longitude grid. Pixel (0, 0) of the image is the window's top-left corner.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NordlyxEngine.h"

namespace nordlyx {

/// The four row bytes of each of the 31 fill patterns (rows 0, 2, 4, 6 of an 8 x 8 cell; the
/// odd rows are empty; the leftmost pixel is the most significant bit).
extern const uint8_t kPatterns[31][4];
/// True when pixel (x, y) of the plane is set in pattern p (0-30).
bool PatternBit(int p, int x, int y);

/// A sounding value as drawn: the number's digits and the tenths digit ("" when none).
struct SoundingText {
    std::string digits;
    std::string tenths;
    bool drying = false;
};
SoundingText FormatSounding(uint16_t value);

class NordlyxDrawer {
public:
    explicit NordlyxDrawer(NordlyxEngine& engine);

    /// Font 0, 1 or 2 from a character height in pixels, a weight (300 normal, 600 bold) and a
    /// face name. false when the font cannot be made.
    bool CreateFont(int index, int heightPx, int weight, const std::string& face);
    /// Character height in pixels of font 0, 1 or 2.
    int FontHeight(int index) const { return m_fonts[size_t(index) % 3].pixelSize(); }
    /// Called between layers and while a notice waits: true ends the drawing (Escape).
    void SetEscapePoll(std::function<bool()> poll) { m_escape = std::move(poll); }
    /// How the notice waits: milliseconds, and whether Escape may end the wait. Returns true
    /// when Escape ended it. The default sleeps.
    void SetWait(std::function<bool(int, bool)> wait) { m_wait = std::move(wait); }

    /// Draws the open chart. 1 drawn (also after an abort and for a window of size 0), 0 no
    /// chart open, -1 a damaged item list or text (the engine's ErrorCode() tells which).
    int Draw(QImage& image);
    /// The same through a painter already on the window's image (its state is kept).
    int Draw(QPainter& painter);

private:
    struct Ctx;
    int DrawLayer(Ctx& c, const LayerEntry& layer);
    int DrawItem(Ctx& c, const LayerEntry& layer, const Item& item);
    int DrawArea(Ctx& c, const Item& item, size_t fields, uint16_t s);
    int DrawSymbol(Ctx& c, const LayerEntry& layer, const Item& item);
    int DrawSoundings(Ctx& c, const Item& item, size_t fields);
    int DrawText(Ctx& c, const std::vector<uint16_t>& text, int x0, int y0);
    void DrawCell(Ctx& c, int col, int row, int x, int y, int slot);
    void DrawOutlines(Ctx& c);
    void DrawGrid(Ctx& c);
    QColor Slot(int slot) const;
    QPen SlotPen(int slot) const;
    QPolygon ToPixels(const std::vector<ChartPoint>& pts) const;
    QPen LinePen(Ctx& c, uint16_t flags, uint16_t style, const QPen& layerPen) const;

    NordlyxEngine& m_nx;
    std::array<QFont, 3> m_fonts;
    std::function<bool()> m_escape;
    std::function<bool(int, bool)> m_wait;
    std::map<std::pair<int, uint32_t>, QImage> m_cells;
};

}  // namespace nordlyx
