/*
 * Draws the GRIB view's grids and the pressure marks. Render first copies the whole painter image
 * into m_background and then draws the vector fields and contour sets that the six field flags
 * switch on. RestoreBackground paints that copy back in Source mode and drops it, so a later
 * Render starts again from the clean picture. ProjectIfInView serves both the vector nodes and the
 * contour preparation. FieldContour turns the prepared block into segments, which are drawn in the
 * field's colour.
 */
#include "GribViewLayer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPen>

#include "ChartPlot.h"
#include "DrawContext.h"
#include "VectorSymbol.h"

namespace {
QColor Colour(ColourRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
}  // namespace

void DrawHighMark(QPainter& dc, int x, int y, int size, const QColor& colour) {
    dc.save();
    // Pen width grows with size: 3 for size 2 and 4 for size 3. For size 2, s = 4: the uprights
    // stand at x ± 8 and run from y - 12 to y + 12.
    dc.setPen(QPen(colour, size / 3 + 3));
    const int s = 2 * size;
    dc.drawPolyline(QPolygon({QPoint(x, y), QPoint(x - 2 * s, y), QPoint(x - 2 * s, y - 3 * s),
                              QPoint(x - 2 * s, y + 3 * s)}));
    dc.drawPolyline(QPolygon({QPoint(x, y), QPoint(x + 2 * s, y), QPoint(x + 2 * s, y - 3 * s),
                              QPoint(x + 2 * s, y + 3 * s)}));
    dc.restore();
}

void DrawLowMark(QPainter& dc, int x, int y, int size, const QColor& colour) {
    dc.save();
    dc.setPen(QPen(colour, size / 3 + 3));
    // The L runs from the bottom right to the bottom left, then up. For size 2 that is from (x+6,
    // y+12) to (x-6, y+12) to (x-6, y-12).
    dc.drawPolyline(QPolygon({QPoint(x + 3 * size, y + 6 * size), QPoint(x - 3 * size, y + 6 * size),
                              QPoint(x - 3 * size, y - 6 * size)}));
    dc.restore();
}

void GribViewLayer::FormatValuesAt(const position& at, std::string texts[4]) {
    const auto values = m_data.FormatValuesAt(at);
    // A value that is missing becomes an empty string.
    for (int i = 0; i < 4; ++i) texts[i] = values[static_cast<std::size_t>(i)].value_or("");
}

void GribViewLayer::Draw() {
    if (!m_data.HasGrids()) return;
    DiscardBackground();
    Render(nullptr);
}

void GribViewLayer::Render(QPainter* dc) {
    CurrentDCScope scope(dc != nullptr ? dc : g_currentDC);
    if (g_currentDC == nullptr) return;
    DiscardBackground();
    // The copy is taken before any field is drawn, so it holds only the picture under the fields.
    if (const QImage* image = PainterImage(g_currentDC)) m_background = image->copy();
    auto* flags = m_data.FieldFlags();
    // With no time chosen, or no flags, the picture is still kept but nothing is drawn.
    if (m_data.TimeIndex() < 0 || flags == nullptr) return;
    const GribViewSettings& s = m_data.Settings();
    QPainter& p = *g_currentDC;
    // Flags 0 and 1 switch on the wind and current vectors. Flags 2 to 5 switch on the pressure,
    // temperature, wind-speed and current-speed contours.
    if ((*flags)[0]) DrawVectors(p, GribViewData::kWind);
    if ((*flags)[1]) DrawVectors(p, GribViewData::kCurrent);
    if ((*flags)[2]) DrawContours(p, GribViewData::kPressure, static_cast<float>(s.pressureSpacing));
    if ((*flags)[3]) DrawContours(p, GribViewData::kTemperature, static_cast<float>(s.temperatureSpacing));
    if ((*flags)[4]) DrawContours(p, GribViewData::kWind, static_cast<float>(s.windSpacing));
    if ((*flags)[5]) DrawContours(p, GribViewData::kCurrent, s.currentSpacing);
}

void GribViewLayer::RestoreBackground(QPainter* dc) {
    if (m_background.isNull() || dc == nullptr) return;
    dc->save();
    dc->setCompositionMode(QPainter::CompositionMode_Source);
    dc->drawImage(0, 0, m_background);
    dc->restore();
    m_background = QImage();
}

bool GribViewLayer::ProjectIfInView(const position& at, ContourPoint* point) {
    const ViewBox& box = owner->GetViewBox();
    // A node outside the view box yields (-1, -1) and false, and the layer's anchor is left
    // untouched.
    if (!at.IsInRect(box.west, box.north, box.east, box.south)) {
        *point = {-1, -1};
        return false;
    }
    anchor = at;
    owner->Project(*this);
    *point = {screenX, screenY};
    return true;
}

void GribViewLayer::DrawVectors(QPainter& dc, int slot) {
    const GribGrid* g = m_data.Grid(slot);
    const int record = m_data.RecordShown(slot);
    if (g == nullptr || record < 0) return;
    int style = m_data.Settings().arrowType;
    VectorField field{0, 1.0f, 1.0f};
    if (const auto f = ReadVectorField()) field = *f;
    // Current symbols use the arrow type's style plus 3.
    if (slot == GribViewData::kCurrent) style += 3;
    const auto symbol = MakeVectorSymbol(style, field.windScale, field.currentScale);
    position at;
    vec v;
    ContourPoint w;
    for (int n = 0; g->GetPoint(record, n, &at, &v); ++n) {
        if (!HasData(v) || !ProjectIfInView(at, &w)) continue;  // no data: no arrow
        // Current vectors are turned by 180 degrees from the grid's bearing.
        const float d = v.Bearing() + (slot == GribViewData::kCurrent ? 180.0f : 0.0f);
        symbol->Draw(dc, w.x, w.y, owner->ScreenBearing(d), v.Range());
    }
}

void GribViewLayer::DrawContours(QPainter& dc, int slot, float spacing) {
    // A spacing of 0 or less has no levels to draw.
    if (!(spacing > 0.0f)) return;
    const auto block = m_data.PrepareContours(
        slot, [this](const position& at, ContourPoint* w) { return ProjectIfInView(at, w); });
    if (!block) return;
    FieldContour contour(block->values, block->points, block->cellRows, block->cellColumns, spacing);
    std::vector<ContourSegment> segments;
    contour.Compute(&segments);
    const GribViewSettings& s = m_data.Settings();
    // The array is indexed by slot, so it follows the slot order wind, current, pressure,
    // temperature.
    const ColourRef colours[] = {s.windColour, s.currentColour, s.pressureColour, s.temperatureColour};
    const QColor colour = Colour(colours[slot]);
    dc.save();
    dc.setPen(QPen(colour, s.thickness));
    for (const auto& seg : segments) {
        dc.drawLine(static_cast<int>(seg.x1), static_cast<int>(seg.y1), static_cast<int>(seg.x2),
                    static_cast<int>(seg.y2));
        dc.drawPoint(static_cast<int>(seg.x2), static_cast<int>(seg.y2));
    }
    dc.restore();
    // These are overwritten by each contour set drawn, so after Render they hold the last set that
    // got past the early returns.
    m_lastHighs = contour.Highs();
    m_lastLows = contour.Lows();
    if (slot == GribViewData::kPressure) {
        // Marks are always black: size 3 when the thickness is above 2, else size 2.
        const int size = s.thickness > 2 ? 3 : 2;
        for (const auto& h : contour.Highs()) DrawHighMark(dc, h.x, h.y, size, Qt::black);
        for (const auto& l : contour.Lows()) DrawLowMark(dc, l.x, l.y, size, Qt::black);
    }
}
