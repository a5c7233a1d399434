/*
 * Paints the open chart through a QPainter. Draw shows the chart notice once, then walks the
 * engine's layers. For each layer it allows, DrawLayer steps an ItemCursor through the engine's
 * word block, skips groups whose box lies outside the view, and hands every other item to
 * DrawItem, which dispatches by kind. A per-call Ctx carries the painter, the thinning distances
 * and one reused point buffer: items decode into c.pts, ToPixels converts them and the painter
 * draws them. Symbol glyphs are cut from the symbol sheet and cached per cell and colour. Texts
 * pass through DrawText, whose control codes move the pen and change font and colour; outlines and
 * the grid are drawn after every layer.
 */
#include "NordlyxDraw.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Cp437.h"
#include "NordlyxSymbols.h"

namespace nordlyx {

// Indexed by the pattern field of an area's style word. DrawArea fills solid for entries 0 and 1,
// so only entries 2 to 30 reach PatternBit from there.
const uint8_t kPatterns[31][4] = {
    {0xff, 0xff, 0xff, 0xff}, {0x00, 0x00, 0x00, 0x00}, {0x11, 0x44, 0x11, 0x44},
    {0xaa, 0x55, 0xaa, 0x55}, {0xee, 0xbb, 0xee, 0xbb}, {0xee, 0xff, 0xbb, 0xff},
    {0xff, 0xdf, 0xff, 0xfd}, {0xff, 0xfd, 0xff, 0xff}, {0x77, 0xbb, 0xdd, 0xee},
    {0x33, 0x99, 0xcc, 0x66}, {0x77, 0x44, 0xdd, 0xff}, {0x55, 0xaa, 0x55, 0xaa},
    {0x33, 0x99, 0xcc, 0x66}, {0xee, 0xdd, 0xbb, 0x77}, {0x66, 0xcc, 0x99, 0x33},
    {0xee, 0xff, 0xbb, 0xff}, {0x66, 0xcc, 0x99, 0x33}, {0x66, 0xcc, 0x99, 0x33},
    {0xff, 0x99, 0xff, 0x99}, {0xff, 0x00, 0xff, 0x00}, {0xbb, 0xbb, 0xee, 0xee},
    {0x55, 0x55, 0x55, 0x55}, {0xdd, 0xdd, 0x00, 0xdd}, {0xaa, 0x00, 0xaa, 0x00},
    {0xff, 0xbb, 0xff, 0xbb}, {0xee, 0xbb, 0xee, 0xbb}, {0x7f, 0x00, 0xf7, 0xf7},
    {0xbb, 0x83, 0xbb, 0xbb}, {0xbb, 0x11, 0xee, 0x44}, {0x11, 0x00, 0x44, 0x00},
    {0x00, 0x20, 0x00, 0x02}};

// The double modulo wraps negative coordinates too, so x = -1 gives column 7. Odd rows are always
// clear; even row r reads byte r / 2. For example x = 9, y = 2 gives column 1 and row 2, so bit 6
// of byte 1. p is not range-checked, so callers keep it within 0 to 30.
bool PatternBit(int p, int x, int y) {
    const int row = ((y % 8) + 8) % 8, col = ((x % 8) + 8) % 8;
    if (row & 1) return false;
    return (kPatterns[p][row / 2] >> (7 - col)) & 1;
}

// The low 12 bits are the number n, bits 12 and 13 a scale, and bit 15 marks drying; bit 14 is not
// read. With scale 0, n is in tenths: 123 gives "12" and tenths "3", and 120 gives "12" with no
// tenths. Scale 1 keeps n, scale 2 appends one zero (45 gives "450") and scale 3 appends two.
SoundingText FormatSounding(uint16_t v) {
    SoundingText t;
    const int n = v & 0x0FFF;
    switch ((v >> 12) & 3) {
    case 0:
        t.digits = std::to_string(n / 10);
        if (n % 10) t.tenths = std::to_string(n % 10);
        break;
    case 1: t.digits = std::to_string(n); break;
    case 2: t.digits = std::to_string(n) + "0"; break;
    default: t.digits = std::to_string(n) + "00"; break;
    }
    t.drying = (v & 0x8000) != 0;
    return t;
}

namespace {
// Used both as the capacity reserved once for the shared point buffer and as the point limit given
// to each PointDecoder.
constexpr size_t kMaxPoints = 8192;  // the point buffer
// A symbol text longer than this many bytes fails the whole draw with kSymbolText; it is not cut
// short.
constexpr int kMaxSymbolText = 300;
// Size of the buffer given to GetNotice. The notice text ends at this length or at its first zero
// byte.
constexpr int kMaxNotice = 2048;

// Codes 1 to 7 map onto four Qt styles, with 5 to 7 repeating 1 to 3. LinePen only calls this
// after checking the code lies in 1 to 7.
Qt::PenStyle DashStyle(int code) {
    static const Qt::PenStyle styles[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::DashLine, Qt::DotLine,
                                          Qt::DashDotLine};
    return styles[(code - 1) % 7];
}
}  // namespace

// State for one Draw call. thinX and thinY are the thinning distances in chart units handed to
// every PointDecoder. pts is cleared and refilled for each item or run, so it reallocates only if
// the reserve is exceeded.
struct NordlyxDrawer::Ctx {
    QPainter* p = nullptr;
    int32_t thinX = 0, thinY = 0;
    int textSlot = 0;
    std::vector<ChartPoint> pts;
};

// The default escape poll never aborts. The default wait sleeps in 20 ms steps until its deadline
// and, when poll is true, checks the escape poll before each step, so an Escape ends the wait
// within about one step.
NordlyxDrawer::NordlyxDrawer(NordlyxEngine& engine) : m_nx(engine) {
    CreateFont(0, 11, 300, "Sans");
    CreateFont(1, 13, 300, "Sans");
    CreateFont(2, 16, 300, "Sans");
    m_escape = [] { return false; };
    m_wait = [this](int ms, bool poll) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (poll && m_escape()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
}

// An index outside 0 to 2 or a zero height is rejected. A negative height is used as its
// magnitude. A weight of 600 or more gives DemiBold and anything less gives Light. Glyphs are
// drawn without antialiasing, like the painter hint set in Draw.
bool NordlyxDrawer::CreateFont(int index, int heightPx, int weight, const std::string& face) {
    if (index < 0 || index > 2 || heightPx == 0) return false;
    QFont f(QString::fromStdString(face));
    f.setPixelSize(std::abs(heightPx));
    f.setWeight(weight >= 600 ? QFont::DemiBold : QFont::Light);
    f.setStyleStrategy(QFont::NoAntialias);
    m_fonts[size_t(index)] = f;
    return true;
}

// The slot is masked to its low 4 bits, so 17 reads slot 1.
QColor NordlyxDrawer::Slot(int slot) const { return QColor::fromRgb(m_nx.SlotColour(slot & 15)); }

// On a light background, slot 15 is replaced by slot 0. Width 0 is Qt's cosmetic one-pixel pen.
QPen NordlyxDrawer::SlotPen(int slot) const {
    if (slot == 15 && m_nx.LightBackground()) slot = 0;
    return QPen(Slot(slot), 0);
}

// Keeps the order and count of the points; each one goes through the engine's chart-to-pixel
// transform.
QPolygon NordlyxDrawer::ToPixels(const std::vector<ChartPoint>& pts) const {
    QPolygon poly(int(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        int x, y;
        m_nx.ChartToPixel(pts[i].x, pts[i].y, &x, &y);
        poly.setPoint(int(i), x, y);
    }
    return poly;
}

// Cache key is the cell index row * 32 + col together with the RGB value, so one glyph drawn in
// two colours makes two cached images. Sheet pixels with palette index 0 become opaque in the
// colour, and every other pixel stays transparent. Entries are never evicted, so the cache grows
// with each distinct pair. The slot is passed to SlotColour unmasked.
void NordlyxDrawer::DrawCell(Ctx& c, int col, int row, int x, int y, int slot) {
    const uint32_t rgb = m_nx.SlotColour(slot);
    auto key = std::make_pair(row * 32 + col, rgb);
    auto it = m_cells.find(key);
    if (it == m_cells.end()) {
        QImage cell(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::transparent);
        const QImage& sheet = SymbolSheet();
        const QPoint o = CellOrigin(col, row);
        for (int j = 0; j < kCell; ++j)
            for (int i = 0; i < kCell; ++i)
                if (sheet.pixelIndex(o.x() + i, o.y() + j) == 0)
                    cell.setPixel(i, j, 0xFF000000u | rgb);
        it = m_cells.emplace(key, cell).first;
    }
    c.p->drawImage(x, y, it->second);
}

// Style word layout: bits 0 to 3 are the slot, bits 4 to 6 the width, bits 8 to 14 the dash code.
// Flag 0x2000 with dash 1 to 7 gives a dashed width-0 pen, coloured by the slot under 0x1000 and
// by the layer otherwise. Without 0x1000 the layer pen is returned. With 0x1000 and 0x4000 the
// width comes from bits 4 to 6, so s = 0x0035 gives slot 5 at width 3; width 0 or 1 becomes a
// cosmetic pen.
QPen NordlyxDrawer::LinePen(Ctx&, uint16_t flags, uint16_t s, const QPen& layerPen) const {
    const int slot = s & 15, dash = (s >> 8) & 0x7F;
    if ((flags & 0x2000) && dash >= 1 && dash <= 7) {
        QPen pen = (flags & 0x1000) ? SlotPen(slot) : layerPen;
        pen.setWidth(0);
        pen.setStyle(DashStyle(dash));
        return pen;
    }
    if (!(flags & 0x1000)) return layerPen;
    if (flags & 0x4000) {
        QPen pen = SlotPen(slot);
        pen.setWidth(std::max(1, (s >> 4) & 7));
        if (pen.width() == 1) pen.setWidth(0);
        return pen;
    }
    return SlotPen(slot);
}

// The painter lives only for this call, so the image is released when Draw returns.
int NordlyxDrawer::Draw(QImage& image) {
    QPainter painter(&image);
    return Draw(painter);
}

// Returns 0 with no chart and 1 for an empty window without touching the painter. The Restore
// guard undoes the save on every later return, including the -1 ones.
int NordlyxDrawer::Draw(QPainter& painter) {
    if (!m_nx.IsOpen()) return 0;
    if (m_nx.WindowWidth() == 0 || m_nx.WindowHeight() == 0) return 1;
    painter.save();
    struct Restore {
        QPainter& p;
        ~Restore() { p.restore(); }
    } restore{painter};
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    Ctx c;
    c.p = &painter;
    c.pts.reserve(kMaxPoints);
    const int ww = m_nx.WindowWidth(), wh = m_nx.WindowHeight();

    // The chart notice, once after a chart was opened.
    if (m_nx.NoticeCounter() > 0) {
        // The counter is zeroed before the notice is drawn, so the notice shows once even if
        // drawing then fails or is aborted.
        const int counter = m_nx.NoticeCounter();
        m_nx.SetNoticeCounter(0);
        std::vector<char> notice(kMaxNotice);
        const int length = m_nx.GetNotice(notice.data(), kMaxNotice);
        // A negative length from GetNotice fails the draw; a length of 0 skips the notice.
        if (length < 0) return -1;
        if (length > 0) {
            std::vector<uint16_t> text;
            for (int i = 0; i < std::min(length, kMaxNotice) && notice[size_t(i)]; ++i)
                text.push_back(Cp437ToUnicode(uint8_t(notice[size_t(i)])));
            const int charW = QFontMetrics(m_fonts[1]).averageCharWidth();
            // The notice starts 40 average character widths of font 1 left of the window centre,
            // with its baseline line at y 30.
            if (DrawText(c, text, ww / 2 - 40 * charW, 30) != 0) return -1;
            // A counter of 1 waits 2 s and lets Escape end the wait, which returns 1 and leaves
            // the notice on screen. A counter of n above 1 waits 2n seconds and ignores Escape.
            // After the wait, the whole window is filled with slot 7 before the layers are drawn.
            const bool aborted = counter == 1 ? m_wait(2000, true) : m_wait(2000 * counter, false);
            if (aborted) return 1;
            painter.fillRect(0, 0, ww, wh, Slot(7));
        }
    }
    const auto& v = m_nx.CurrentView();
    // Twice the whole chart units per pixel. A view 12000 units wide in an 800-pixel window gives
    // 15 per pixel, so thinX is 30. A view narrower than the window gives 0.
    c.thinX = int32_t(2 * (v.vw / uint32_t(ww)));
    c.thinY = int32_t(2 * (v.vh / uint32_t(wh)));

    const int level = m_nx.Level();
    // Only drawable layers with a positive state are drawn. Such a layer is shown when the level
    // is 7, the level reaches the layer's minimum, the layer is fixed, or its state is 2. Escape
    // is polled after each layer; an abort keeps the layers already drawn, returns 1 and skips
    // outlines and grid.
    for (int i = 0; i < m_nx.LayerCount(); ++i) {
        const LayerEntry& layer = m_nx.Layers()[size_t(i)];
        const int state = m_nx.GetLayerState(i);
        if (layer.Type() != kLayerDrawable || state <= 0) continue;
        if (!(level == 7 || level >= layer.MinLevel() || layer.Fixed() || state == 2)) continue;
        if (DrawLayer(c, layer) != 0) return -1;
        if (m_escape()) return 1;
    }
    DrawOutlines(c);
    DrawGrid(c);
    return 1;
}

// The layer's slot sets the default pen and brush. Each item is drawn between save and restore, so
// pens, brushes and fonts set for one item never reach the next. Next returns a positive value per
// item, 0 at the end and a negative value for damage.
int NordlyxDrawer::DrawLayer(Ctx& c, const LayerEntry& layer) {
    const QPen layerPen = SlotPen(layer.ColourSlot());
    c.p->setPen(layerPen);
    c.p->setBrush(Slot(layer.ColourSlot()));
    c.textSlot = 0;
    const auto& block = m_nx.Block();
    ItemCursor cursor(block.data(), block.size(), layer.offset);
    Item item;
    int r;
    while ((r = cursor.Next(item)) > 0) {
        if (item.Skipped()) continue;
        if (item.Kind() == 6) {
            // A kind 6 item needs six field words: xmin, ymin, xmax, ymax, and a 32-bit skip count
            // with its low word first.
            const size_t f = FieldsStart(block.data(), item);
            if (f == 0 || f + 6 > item.at + item.length) return m_nx.Fail(err::kItemBounds);
            const auto& v = m_nx.CurrentView();
            const uint32_t xmin = block[f], ymin = block[f + 1], xmax = block[f + 2],
                           ymax = block[f + 3];
            const int32_t skip = int32_t(uint32_t(block[f + 4]) | uint32_t(block[f + 5]) << 16);
            // A group is outside when its box starts at or past the view's far edge, or lies
            // wholly before the near edge. A box that starts before x0 but reaches past it is
            // kept.
            const bool outX = xmin >= v.x1 || (xmin < v.x0 && xmax <= v.x0);
            const bool outY = ymin >= v.y1 || (ymin < v.y0 && ymax <= v.y0);
            if ((outX || outY) && !cursor.Skip(skip)) return m_nx.Fail(err::kItemBounds);
            continue;
        }
        c.p->save();
        const int e = DrawItem(c, layer, item);
        c.p->restore();
        if (e != 0) return e;
    }
    if (r < 0) return m_nx.Fail(err::kItemBounds);
    return 0;
}

// Kinds 32 and 48 use the layer pen and brush. 32 needs at least 2 points for a line and 48 at
// least 3 for a polygon. A missing field start (f == 0) or an out-of-range start silently draws
// nothing and is not a failure.
int NordlyxDrawer::DrawItem(Ctx& c, const LayerEntry& layer, const Item& item) {
    const auto& block = m_nx.Block();
    const uint16_t* w = block.data();
    const size_t end = item.at + item.length;
    const size_t f = FieldsStart(w, item);
    const uint16_t flags = item.flags;
    const QPen layerPen = SlotPen(layer.ColourSlot());
    PointDecoder dec(c.thinX, c.thinY, kMaxPoints);
    c.pts.clear();
    switch (item.Kind()) {
    case 32:
    case 48: {
        if (f == 0) return 0;
        dec.List(w + f, end - f, true, c.pts);
        if (item.Kind() == 32 && c.pts.size() >= 2) c.p->drawPolyline(ToPixels(c.pts));
        if (item.Kind() == 48 && c.pts.size() >= 3) c.p->drawPolygon(ToPixels(c.pts), Qt::OddEvenFill);
        return 0;
    }
    case 33:
    case 35: {
        // The first field word is the line style; kind 35 has one more word before its points.
        const size_t start = f + (item.Kind() == 35 ? 2 : 1);
        if (f == 0 || start > end) return 0;
        c.p->setPen(LinePen(c, flags, w[f], layerPen));
        dec.List(w + start, end - start, true, c.pts);
        if (c.pts.size() >= 2) c.p->drawPolyline(ToPixels(c.pts));
        return 0;
    }
    case 37: {
        if (f == 0 || f + 1 > end) return 0;
        const uint16_t s = w[f];
        // Flag 0x4000 is masked off here, so these runs never take their width from the style
        // word.
        QPen pen = LinePen(c, flags & ~0x4000, s, layerPen);
        c.p->setPen(pen);
        size_t i = f + 1;
        while (i < end) {
            // With flag 0x8000 each run is prefixed by its own word count; otherwise every run is
            // 3 words. A run that fails to decode ends the item, and the runs already drawn stay.
            size_t runWords = 3;
            if (flags & 0x8000) runWords = w[i++];
            if (i >= end) break;
            c.pts.clear();
            if (!dec.Run(w + i, end - i, runWords, false, c.pts)) break;
            if (c.pts.size() >= 2) c.p->drawPolyline(ToPixels(c.pts));
            i += runWords;
        }
        return 0;
    }
    case 49:
    case 51:
    case 53: {
        if (f == 0) return 0;
        return DrawArea(c, item, f, w[f]);
    }
    case 64: return DrawSymbol(c, layer, item);
    case 68: {
        if (f == 0 || f + 9 > end) return 0;
        c.p->setPen(LinePen(c, flags, w[f], layerPen));
        int x[4], y[4];
        // Four chart points follow the style: two box corners, then the start point and the end
        // point of the arc.
        for (int k = 0; k < 4; ++k) m_nx.ChartToPixel(w[f + 1 + 2 * k], w[f + 2 + 2 * k], &x[k], &y[k]);
        const QRect r(QPoint(std::min(x[0], x[1]), std::min(y[0], y[1])),
                      QPoint(std::max(x[0], x[1]), std::max(y[0], y[1])));
        const QPointF centre = QRectF(r).center();
        auto angle = [&](int k) {
            // The y difference is negated because screen y grows downward, so angles run
            // counterclockwise from the right, as drawArc expects.
            return std::atan2(-(y[k] - centre.y()), x[k] - centre.x()) * 180.0 / M_PI;
        };
        double a0 = angle(2), span = angle(3) - a0;
        // The span is brought into the range 0 to 360, so equal start and end angles draw a full
        // circle. A start of 90 with an end of 0 gives -90, hence 270. drawArc takes sixteenths of
        // a degree.
        if (span <= 0) span += 360;
        c.p->drawArc(r, int(a0 * 16), int(span * 16));
        return 0;
    }
    case 72: return DrawSoundings(c, item, f);
    default: return 0;
    }
}

// Style word layout: bits 0 to 3 are the ink slot, bits 4 to 7 the background slot, bits 8 to 13
// the pattern. Flag 0x8000 makes unset pattern pixels transparent. For example s = 0x0523 gives
// ink 3, background 2 and pattern 5.
int NordlyxDrawer::DrawArea(Ctx& c, const Item& item, size_t f, uint16_t s) {
    const auto& block = m_nx.Block();
    const uint16_t* w = block.data();
    const size_t end = item.at + item.length;
    const uint16_t flags = item.flags;
    const int slot = s & 15, bg = (s >> 4) & 15, pattern = (s >> 8) & 0x3F;
    const bool opaque = !(flags & 0x8000);
    // Patterns 0 and 1 and numbers past the table fill solid.
    const bool patternFill = (flags & 0x4000) && pattern > 1 && pattern <= 30;
    if (patternFill) {
        // Without 0x1000 the ink is slot 0; without 0x2000 the background is white.
        const QColor ink = (flags & 0x1000) ? Slot(slot) : Slot(0);
        QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
        const QColor back = (flags & 0x2000) ? Slot(bg) : QColor(Qt::white);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, PatternBit(pattern, x, y) ? ink.rgba()
                                    : opaque ? back.rgba() : 0u);
        c.p->setBrush(QBrush(tile));
        if (flags & 0x1000) {
            // An outline is drawn only when bit 14 of the style word is set or the fill is opaque.
            // Without 0x1000, the pen set for the layer stays.
            if ((s & 0x4000) || opaque) c.p->setPen(SlotPen(slot));
            else c.p->setPen(Qt::NoPen);
        }
    } else if (flags & 0x1000) {
        c.p->setBrush(Slot(slot));
        c.p->setPen(SlotPen(slot));
    }
    // Kind 51 has one extra word before its points. Kind 53 holds several rings, each prefixed by
    // its word count; the loop needs a count plus at least one word, and a ring that fails to
    // decode ends the item.
    const size_t start = f + (item.Kind() == 51 ? 2 : 1);
    if (start > end) return 0;
    PointDecoder dec(c.thinX, c.thinY, kMaxPoints);
    if (item.Kind() != 53) {
        c.pts.clear();
        dec.List(w + start, end - start, true, c.pts);
        if (c.pts.size() >= 3) c.p->drawPolygon(ToPixels(c.pts), Qt::OddEvenFill);
        return 0;
    }
    size_t i = start;
    while (i + 1 < end) {
        const size_t ringWords = w[i++];
        c.pts.clear();
        if (!dec.Run(w + i, end - i, ringWords, true, c.pts)) break;
        if (c.pts.size() >= 3) c.p->drawPolygon(ToPixels(c.pts), Qt::OddEvenFill);
        i += ringWords;
    }
    return 0;
}

// Uses the item's own level from flag bits 12 to 14. Unlike the layer test, state 2 does not force
// a symbol on. The position check includes the view's edges.
int NordlyxDrawer::DrawSymbol(Ctx& c, const LayerEntry& layer, const Item& item) {
    const int level = m_nx.Level();
    const int itemLevel = (item.flags >> 12) & 7;
    if (!(level == 7 || level >= itemLevel || layer.Fixed())) return 0;
    const auto& block = m_nx.Block();
    SymbolFields s;
    if (!ReadSymbol(block.data(), item, s)) return m_nx.Fail(err::kItemBounds);
    const auto& v = m_nx.CurrentView();
    if (!(v.x0 <= s.x && s.x <= v.x1 && v.y0 <= s.y && s.y <= v.y1)) return 0;
    int px, py;
    m_nx.ChartToPixel(s.x, s.y, &px, &py);
    const int number = s.Symbol();
    const SymbolEntry& sym = SymbolAt(number);
    // A colour of 0 or more in the fields overrides the symbol table's slot.
    const int brush = s.colour >= 0 ? s.colour : sym.slot;
    // Symbol 0 draws no glyph, but its mark, flare and text are still drawn. The glyph's bottom
    // sits at py + dy, shifted left by dx.
    if (number > 0) DrawCell(c, number % 32, number / 32, px - sym.dx, py + sym.dy - kCell, brush);
    if (s.mark >= 0) {
        const bool tableA = sym.markTable == 1;
        // Table A marks come from sheet rows 8 and up and table B marks from rows 10 and up. Each
        // is placed at the symbol's mark point, less the mark's own offset.
        const MarkEntry& m = tableA ? MarkA(s.mark) : MarkB(s.mark);
        DrawCell(c, s.mark % 32, (tableA ? 8 : 10) + s.mark / 32,
                 px + sym.mx - sym.dx - m.dx, py + sym.dy - sym.my - m.dy - kCell, m.slot);
    }
    if (s.flare >= 0) {
        const MarkEntry& fl = Flare(s.flare);
        DrawCell(c, s.flare, 12, px - fl.dx, py + fl.dy - kCell, 5);
    }
    if (s.textBytes > 0) {
        if (s.textBytes > size_t(kMaxSymbolText)) return m_nx.Fail(err::kSymbolText);
        std::vector<uint16_t> text;
        for (size_t b = 0; b < s.textBytes; ++b)
            text.push_back(Cp437ToUnicode(ItemByte(block.data(), item.at, s.textByte + b)));
        // One trailing zero byte is dropped before the text is drawn at the symbol point.
        if (!text.empty() && text.back() == 0) text.pop_back();
        if (DrawText(c, text, px, py) != 0) return m_nx.ErrorCode();
    }
    return 0;
}

// Header word: bits 5 to 7 are the minimum text level, and bit 4 selects the colour in bits 0 to 2
// (otherwise slot 0). Triples of value, x and y follow, and leftover words fewer than 3 are
// ignored. Points on the view's edge are skipped. For example value 0x8078 draws "12", its tenths
// digit "0" is omitted, and the number is underlined as drying.
int NordlyxDrawer::DrawSoundings(Ctx& c, const Item& item, size_t f) {
    if (f == 0) return 0;
    const uint16_t* w = m_nx.Block().data();
    const size_t end = item.at + item.length;
    const uint16_t h = w[f];
    const int minLevel = (h >> 5) & 7, lt = m_nx.TextLevel();
    if (!(lt == 7 || lt >= minLevel)) return 0;
    const QColor colour = (h & 0x10) ? Slot(h & 7) : Slot(0);
    const auto& v = m_nx.CurrentView();
    const QFontMetrics fm1(m_fonts[1]), fm0(m_fonts[0]);
    const int charW1 = fm1.averageCharWidth(), line1 = m_fonts[1].pixelSize();
    const int line0 = m_fonts[0].pixelSize();
    for (size_t i = f + 1; i + 3 <= end; i += 3) {
        const uint16_t value = w[i], x = w[i + 1], y = w[i + 2];
        if (!(v.x0 < x && x < v.x1 && v.y0 < y && y < v.y1)) continue;
        int px, py;
        m_nx.ChartToPixel(x, y, &px, &py);
        const SoundingText t = FormatSounding(value);
        const int digits = int(t.digits.size());
        c.p->setPen(colour);
        c.p->setFont(m_fonts[1]);
        // The box is twice the digits' estimated width and two lines tall, centred on the point.
        const QRect box(px - charW1 * digits, py - line1, 2 * charW1 * digits, 2 * line1);
        c.p->drawText(box, Qt::AlignCenter, QString::fromStdString(t.digits));
        if (!t.tenths.empty()) {
            c.p->setFont(m_fonts[0]);
            // The tenths are drawn in font 0 just right of the digits, with their top about half a
            // line above the point.
            const int tx = px + (charW1 * digits) / 2 + 2, ty = py + line0 / 2 - line0;
            c.p->drawText(QRect(tx, ty, 2 * fm0.averageCharWidth(), 2 * line0),
                          Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(t.tenths));
        }
        if (t.drying)
            c.p->drawLine(px - charW1 * digits / 2, py + line1 / 2 + 1, px + charW1 * digits / 2,
                          py + line1 / 2 + 1);
    }
    return 0;
}

// Characters gather in buffer until a control code calls flush. flush draws the buffer and returns
// its estimated width, the count times the average character width, which same-line codes add to
// x. Alignment 0 starts one character plus one pixel right of x, one line above y. Alignment 1
// ends two characters left of x. Alignment 2 centres on x and y. Line heights come from the
// current font's pixel size.
int NordlyxDrawer::DrawText(Ctx& c, const std::vector<uint16_t>& text, int x0, int y0) {
    int x = x0, y = y0, align = 0, fontIndex = 1, slot = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    QString buffer;
    auto font = [&] {
        QFont f = m_fonts[size_t(fontIndex)];
        f.setWeight(bold ? QFont::DemiBold : QFont::Light);
        f.setItalic(italic);
        f.setUnderline(underline);
        f.setStrikeOut(strike);
        return f;
    };
    auto flush = [&]() -> int {
        const QFont f = font();
        const QFontMetrics fm(f);
        const int charW = fm.averageCharWidth(), line = f.pixelSize();
        const int n = int(buffer.size());
        if (n > 0) {
            int tx = x + charW + 1, ty = y - line;
            if (align == 1) tx = x - (n + 2) * charW;
            if (align == 2) {
                tx = x - n * charW / 2;
                ty = y + line / 2 - 1 - line;
            }
            c.p->setFont(f);
            c.p->setPen(Slot(slot));
            c.p->drawText(tx, ty + fm.ascent(), buffer);
        }
        buffer.clear();
        return n * charW;
    };
    const int lt = m_nx.TextLevel();
    auto lineHeight = [&] { return font().pixelSize(); };
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t ch = text[i];
        // Returns -1 at the end of the text without advancing i.
        auto next = [&]() -> int { return i + 1 < text.size() ? text[++i] : -1; };
        switch (ch) {
        // Codes are compared after CP437 conversion, so values above 127 here are Unicode code
        // points.
        case 0: case 3: case 27: case 29: case 167: break;
        case 1: flush(); y -= lineHeight(); x = x0; break;
        case 2: flush(); y += lineHeight() / 2; x = x0; break;
        case 4: align = 2; break;
        case 5: align = 0; break;
        case 6: flush(); align = 1; break;
        case 7: x += flush(); break;
        case 8: x += flush(); bold = true; break;
        case 9: { const int b = next(); if (b >= 0) slot = b & 15; break; }
        case 10: x += flush(); y += lineHeight(); break;
        case 11: x += flush(); underline = true; break;
        case 12: x += flush(); italic = true; break;
        case 13: flush(); y += lineHeight(); x = x0; break;
        case 14: x += flush(); strike = true; break;
        case 16: x += flush(); fontIndex = 0; break;
        case 22: x += flush(); fontIndex = 1; break;
        case 164: x += flush(); fontIndex = 2; break;
        case 17: case 18: case 24: case 26: next(); break;
        // Resets font, italic, underline, strike, alignment and colour; bold is not reset.
        case 19:
            x += flush();
            fontIndex = 1;
            italic = underline = strike = false;
            align = 0;
            slot = 0;
            break;
        case 20: i = text.size(); break;
        case 23: case 28: case 30: case 31: {
            // Skip the count byte and as many bytes as it says; a skip backwards or past the
            // end ends the text (it could only loop or read beyond it).
            const int b = next();
            // The count is a signed byte, so 0x80 to 0xFF read as negative. For example b = 3
            // skips the next three values.
            const int count = b < 0 ? -1 : int(int8_t(uint8_t(b)));
            if (count < 0 || i + size_t(count) >= text.size()) i = text.size();
            else i += size_t(count);
            break;
        }
        case 25: {
            const int b = next();
            if (b < 0) break;
            const int m = b & 7;
            // The low 3 bits are a level; the rest of the text is dropped when the text level is
            // below it and not 7.
            if (!(lt == 7 || lt >= m)) i = text.size();
            break;
        }
        case 95: case 221: buffer.append(QChar(248)); break;
        case 255: flush(); return m_nx.Fail(err::kTextByte255);
        default: buffer.append(QChar(ch)); break;
        }
    }
    flush();
    return 0;
}

// Runs only in folio mode 1 with the folio loaded and outlines on. A full turn is 3600000000 in
// these longitude units. When the open chart crosses, East is moved one turn past West so the
// range stays increasing. A folio record is drawn when one of its west or east edges and one of
// its south or north edges lie strictly inside.
void NordlyxDrawer::DrawOutlines(Ctx& c) {
    if (m_nx.FolioMode() != 1 || !m_nx.FolioLoaded() || !m_nx.OutlinesOn()) return;
    const int64_t W = m_nx.West(), E = m_nx.Crossing() ? m_nx.East() + 3600000000LL : m_nx.East();
    const int64_t S = m_nx.South(), N = m_nx.North();
    c.p->setPen(SlotPen(13));
    c.p->setBrush(Qt::NoBrush);
    auto lonIn = [&](int64_t lon) {
        // A longitude west of W gets one turn added, to match the shifted East.
        if (lon < W) lon += 3600000000LL;
        return W < lon && lon < E;
    };
    for (const auto& r : m_nx.Folio()) {
        if (!(r.present & 1)) continue;
        const bool ew = lonIn(r.west) || lonIn(r.east);
        const bool ns = (S < r.south && r.south < N) || (S < r.north && r.north < N);
        if (!ew || !ns) continue;
        int x1, y1, x2, y2;
        m_nx.GeoToScreen(r.west, r.south, &x1, &y1);
        m_nx.GeoToScreen(r.east, r.north, &x2, &y2);
        if ((r.crossing & 1) && !m_nx.Crossing()) {
            // Two parts, each closed by the open chart's edge.
            int ex, ey, wx, wy;
            // The open chart's east edge is capped at 1800000000 before it is converted to the
            // screen.
            m_nx.GeoToScreen(int32_t(std::min<int64_t>(E, 1800000000)), r.north, &ex, &ey);
            m_nx.GeoToScreen(int32_t(W), r.north, &wx, &wy);
            c.p->drawRect(QRect(QPoint(x1, y2), QPoint(ex, y1)));
            c.p->drawRect(QRect(QPoint(wx, y2), QPoint(x2, y1)));
        } else {
            c.p->drawRect(QRect(QPoint(x1, y2), QPoint(x2, y1)));
        }
    }
}

// Grid record bytes are read little-endian at the grid offsets: flag bit 0 enables meridians and
// bit 1 parallels. Each step is degrees times 10^7 plus the minutes field divided by 60. Lines
// start at the stored origin and step until they pass E or N, with at most 2000 lines. A step of
// zero or less draws one line and stops, because it would never advance.
void NordlyxDrawer::DrawGrid(Ctx& c) {
    if (!m_nx.HasGrid()) return;
    const uint8_t* g = m_nx.GridRecord();
    c.p->setPen(SlotPen(0));
    const int64_t W = m_nx.West(), S = m_nx.South(), N = m_nx.North();
    const int64_t E = m_nx.Crossing() ? m_nx.East() + 3600000000LL : m_nx.East();
    auto fold = [](int64_t lon) {
        while (lon > 1800000000) lon -= 3600000000LL;
        while (lon < -1800000000) lon += 3600000000LL;
        // Folds a longitude into plus or minus 1800000000 before conversion, so meridians past the
        // date line still map.
        return int32_t(lon);
    };
    constexpr int kMaxLines = 2000;
    if (m_nx.MeridiansOn() && (g[grid::kFlags] & 1)) {
        const int64_t step = int64_t(LeS16(g + grid::kMeridianDeg)) * 10000000 +
                             int64_t(LeS32(g + grid::kMeridianMin)) / 60;
        int64_t lon = LeS32(g + grid::kMeridian);
        for (int n = 0; n < kMaxLines && lon < E; ++n, lon += step) {
            int x1, y1, x2, y2;
            m_nx.GeoToScreen(fold(lon), int32_t(N), &x1, &y1);
            m_nx.GeoToScreen(fold(lon), int32_t(S), &x2, &y2);
            c.p->drawLine(x1, y1, x2, y2);
            if (step <= 0) break;
        }
    }
    if (m_nx.ParallelsOn() && (g[grid::kFlags] & 2)) {
        const int64_t step = int64_t(LeS16(g + grid::kParallelDeg)) * 10000000 +
                             int64_t(LeS32(g + grid::kParallelMin)) / 60;
        int64_t lat = LeS32(g + grid::kParallel);
        for (int n = 0; n < kMaxLines && lat < N; ++n, lat += step) {
            int x1, y1, x2, y2;
            m_nx.GeoToScreen(int32_t(W), int32_t(lat), &x1, &y1);
            if (m_nx.Crossing()) {
                // On a crossing chart, the right end of a parallel is taken in chart coordinates
                // at x Range() rather than converted from the shifted East.
                m_nx.ChartToPixel(m_nx.Range(), m_nx.ChartY(int32_t(lat)), &x2, &y2);
            } else {
                m_nx.GeoToScreen(int32_t(E), int32_t(lat), &x2, &y2);
            }
            c.p->drawLine(x1, y1, x2, y2);
            if (step <= 0) break;
        }
    }
}

}  // namespace nordlyx
