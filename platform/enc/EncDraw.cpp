/*
 * Paints an Engine's view onto a QPainter in fixed passes. Drawer gathers the cells from level 1
 * up to the view's level, less detailed first. It runs each pass over all of them: area fills,
 * then lines, then point symbols, then names. That order puts detailed cells over coarser ones and
 * every symbol above every fill. The grid and coverage outlines come last. The passes share the
 * painter's pen, brush and font, so each pass sets what it uses. Run saves and restores the
 * painter around the whole drawing.
 */
#include "EncDraw.h"

#include <cmath>
#include <numbers>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "EncEngine.h"

namespace enc {
namespace {

// Only the first code of a list decides the colour: atoi stops at the comma, so "1,3" gives white.
// Empty and unlisted codes give grey.
QColor ColourOf(const std::string& codes) {
    // S-57 colour codes: 1 white, 2 black, 3 red, 4 green, 5 blue, 6 yellow, 11 orange.
    const int first = codes.empty() ? 0 : std::atoi(codes.c_str());
    switch (first) {
    case 1: return QColor(250, 250, 250);
    case 2: return QColor(0, 0, 0);
    case 3: return QColor(220, 0, 0);
    case 4: return QColor(0, 160, 0);
    case 5: return QColor(0, 0, 220);
    case 6: return QColor(240, 200, 0);
    case 11: return QColor(250, 140, 0);
    default: return QColor(128, 128, 128);
    }
}

class Drawer {
public:
    Drawer(QPainter& p, const Engine& e) : m_p(p), m_e(e), m_view(e.view) {}

    void Run() {
        // Clipping to the chart region keeps objects that project outside it off the rest of the
        // window.
        const QRect region(m_view.left, m_view.top, m_view.Width(), m_view.Height());
        m_p.save();
        m_p.setClipRect(region);
        m_p.fillRect(region, ChartColours::Sea());
        m_p.setRenderHint(QPainter::Antialiasing, false);
        const GeoBox extent = m_view.Extent();
        std::vector<const LevelCell*> cells;
        // Level 0 yields no cells, so a world view shows only the sea and, if switched on, the
        // grid.
        for (int level = 1; level <= m_view.level; ++level)
            for (const auto* c : m_e.CellsIn(extent, level)) cells.push_back(c);
        for (const auto* c : cells) Areas(c->cell);
        for (const auto* c : cells) Lines(c->cell);
        for (const auto* c : cells) Points(c->cell);
        if (On(kNames))
            for (const auto* c : cells) Names(c->cell);
        if (On(kGrid)) Grid(extent);
        // Outlines are drawn only for cells of the view's own level, not for the coarser cells
        // beneath them.
        if (On(kBoundings))
            for (const auto* c : cells)
                if (c->level == m_view.level) Outline(c->cell.coverage);
        m_p.restore();
    }

private:
    // layers is indexed by the Layer enumerators, so every value passed must be below kLayerCount.
    bool On(int layer) const { return m_e.layers[static_cast<size_t>(layer)]; }
    bool Shown(const Feature& f) const {
        const int layer = LayerOf(f.objectClass);
        if (layer == kLightSectors) return On(kLights) && On(kLightSectors);
        // Classes with no layer (-1) are always shown.
        return layer < 0 || On(layer);
    }

    QPointF At(const GeoPoint& g) const {
        const ScreenPoint s = m_view.ToWindow(g.lat, g.lon);
        return {s.x, s.y};
    }
    QPolygonF Polygon(const std::vector<GeoPoint>& part) const {
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(part.size()));
        for (const auto& g : part) poly << At(g);
        return poly;
    }
    QPainterPath AreaPath(const Feature& f) const {
        QPainterPath path;
        // Odd-even filling leaves inner rings as holes, e.g. an island ring inside a lake's outer
        // ring stays unfilled.
        path.setFillRule(Qt::OddEvenFill);
        for (const auto& part : f.parts) path.addPolygon(Polygon(part));
        return path;
    }

    void Areas(const Cell& cell) {
        for (const auto& f : cell.features) {
            if (f.geometry != Geometry::Area || !Shown(f)) continue;
            const std::string& c = f.objectClass;
            if (c == "LNDARE") {
                m_p.fillPath(AreaPath(f), ChartColours::Land());
            } else if (c == "DEPARE" || c == "DRGARE") {
                // Depth and dredged areas are filled only when DRVAL1 is known and under 10;
                // deeper ones keep the sea colour.
                if (!std::isnan(f.value) && f.value < 10.0)
                    m_p.fillPath(AreaPath(f), ChartColours::Shallow());
            } else if (c == "LAKARE" || c == "RIVERS" || c == "CANALS") {
                m_p.fillPath(AreaPath(f), ChartColours::Shallow());
            } else if (c == "CTNARE" || c == "RESARE") {
                m_p.setPen(QPen(ChartColours::Magenta(), 1, Qt::DashLine));
                m_p.setBrush(QBrush(ChartColours::Magenta(), Qt::BDiagPattern));
                m_p.drawPath(AreaPath(f));
                // Resetting the brush keeps the hatch from filling later paths.
                m_p.setBrush(Qt::NoBrush);
            } else if (c == "WATTUR" || c == "SBDARE") {
                m_p.setPen(QPen(ChartColours::Contour(), 1, Qt::DotLine));
                m_p.setBrush(Qt::NoBrush);
                m_p.drawPath(AreaPath(f));
            }
        }
    }

    void Lines(const Cell& cell) {
        for (const auto& f : cell.features) {
            // Areas pass here too, so land, rivers and canals also get outlines; each part is
            // drawn as an open polyline, and unlisted classes are skipped.
            if (f.geometry == Geometry::Point || !Shown(f)) continue;
            const std::string& c = f.objectClass;
            QPen pen;
            if (c == "DEPCNT") pen = QPen(ChartColours::Contour(), 1);
            else if (c == "COALNE" || c == "LNDARE") pen = QPen(ChartColours::Coast(), 1);
            else if (LayerOf(c) == kTracks) pen = QPen(ChartColours::Text(), 1, Qt::DashLine);
            else if (c == "RIVERS" || c == "CANALS") pen = QPen(ChartColours::Contour(), 2);
            else continue;
            m_p.setPen(pen);
            for (const auto& part : f.parts) m_p.drawPolyline(Polygon(part));
        }
    }

    void Points(const Cell& cell) {
        QFont font;
        font.setPixelSize(10);
        m_p.setFont(font);
        for (const auto& f : cell.features) {
            if (f.geometry != Geometry::Point || f.parts.empty() || !Shown(f)) continue;
            // Only the first point of the first part is placed.
            const QPointF at = At(f.parts[0][0]);
            const int layer = LayerOf(f.objectClass);
            switch (layer) {
            case kSoundings:
                if (!std::isnan(f.value)) {
                    m_p.setPen(ChartColours::Contour());
                    // Shallow soundings keep one decimal and others none, e.g. 4.36 shows as 4.4
                    // and 12.6 as 13, centred in a 30 by 12 box on the position.
                    m_p.drawText(QRectF(at.x() - 15, at.y() - 6, 30, 12), Qt::AlignCenter,
                                 QString::number(f.value, 'f', f.value < 10 ? 1 : 0));
                }
                break;
            case kBuoys:
                m_p.setPen(QPen(ChartColours::Coast(), 1));
                m_p.setBrush(ColourOf(f.colour));
                m_p.drawEllipse(at, 4.0, 4.0);
                m_p.setBrush(Qt::NoBrush);
                break;
            case kLandmarks: {
                m_p.setPen(QPen(ChartColours::Coast(), 1));
                m_p.setBrush(ColourOf(f.colour));
                QPolygonF tri;
                tri << at + QPointF(0, -6) << at + QPointF(5, 3) << at + QPointF(-5, 3);
                m_p.drawPolygon(tri);
                m_p.setBrush(Qt::NoBrush);
                break;
            }
            case kLights:
                Light(f, at);
                break;
            case kSignals:
                m_p.setPen(QPen(ChartColours::Magenta(), 1));
                m_p.drawEllipse(at, 7.0, 7.0);
                break;
            default:
                // Unmapped classes, turbulence and seabed points get a dot; point objects of other
                // layers draw nothing here.
                if (layer < 0 || layer == kTurbulence || layer == kSeabed) {
                    m_p.setPen(QPen(ChartColours::Coast(), 1));
                    m_p.drawPoint(at);
                }
                break;
            }
        }
    }

    void Light(const Feature& f, QPointF at) {
        const QColor colour = ColourOf(f.colour);
        // Sectors are drawn only when that switch is on and both limits are known; the flare below
        // is always drawn.
        if (On(kLightSectors) && !std::isnan(f.sector1) && !std::isnan(f.sector2)) {
            // Sector limits are given as bearings from seaward towards the light.
            const double radius = 40.0;
            m_p.setPen(QPen(ChartColours::Coast(), 1, Qt::DashLine));
            for (double limit : {f.sector1, f.sector2}) {
                // Adding 180 turns the seaward bearing into the direction from the light, and with
                // y down, (sin a, -cos a) puts north up. Example: a limit of 90 gives a = 270
                // degrees and a line pointing west.
                const double a = (limit + 180.0) * std::numbers::pi / 180.0;
                m_p.drawLine(at, at + QPointF(std::sin(a) * radius, -std::cos(a) * radius));
            }
            // The sector runs clockwise from sector1 to sector2; e.g. 350 to 20 gives a span of
            // 30, and equal limits give a full circle.
            double span = std::fmod(f.sector2 - f.sector1 + 360.0, 360.0);
            if (span == 0.0) span = 360.0;
            const double startQt = 90.0 - (f.sector1 + 180.0);  // Qt: counter-clockwise from 3 o'clock
            m_p.setPen(QPen(colour, 3));
            // Qt takes arc angles in sixteenths of a degree; the negative span makes the arc run
            // clockwise on screen, at radius 30.
            m_p.drawArc(QRectF(at.x() - radius * 0.75, at.y() - radius * 0.75, radius * 1.5,
                               radius * 1.5),
                        static_cast<int>(startQt * 16), static_cast<int>(-span * 16));
        }
        QPainterPath flare;
        flare.moveTo(at);
        flare.lineTo(at + QPointF(4, -12));
        flare.lineTo(at + QPointF(9, -10));
        flare.closeSubpath();
        m_p.fillPath(flare, ChartColours::Magenta());
    }

    void Names(const Cell& cell) {
        QFont font;
        font.setPixelSize(11);
        m_p.setFont(font);
        m_p.setPen(ChartColours::Text());
        for (const auto& f : cell.features) {
            if (f.name.empty() || !Shown(f)) continue;
            const QString text = QString::fromStdString(f.name);
            // Point labels sit 7 pixels right and 4 down of the symbol; lines and areas are
            // labelled at their box centre in a 200 by 16 box.
            if (f.geometry == Geometry::Point) {
                const QPointF at = At(f.parts[0][0]);
                m_p.drawText(at + QPointF(7, 4), text);
            } else {
                const QPointF c = At({(f.box.south + f.box.north) / 2, (f.box.west + f.box.east) / 2});
                m_p.drawText(QRectF(c.x() - 100, c.y() - 8, 200, 16), Qt::AlignCenter, text);
            }
        }
    }

    void Grid(const GeoBox& extent) {
        // The step is the smallest in the list that gives at most 12 lines across the longer side,
        // or 30 degrees if none does. Example: a 3 degree span rejects 1' to 10' (18 or more
        // lines) and picks 0.5, giving 6.
        const double span = std::max(extent.north - extent.south, extent.east - extent.west);
        static const double kSteps[] = {1 / 60.0, 2 / 60.0, 5 / 60.0, 10 / 60.0, 0.5, 1, 2, 5, 10, 30};
        double step = kSteps[std::size(kSteps) - 1];
        for (double s : kSteps)
            if (span / s <= 12) {
                step = s;
                break;
            }
        m_p.setPen(QPen(ChartColours::Grid(), 1, Qt::DotLine));
        // Lines start at the first multiple of the step at or past the extent's edge; latitude
        // lines span the whole region width at their projected height.
        for (double lat = std::ceil(extent.south / step) * step; lat <= extent.north; lat += step) {
            const QPointF a = At({lat, extent.west}), b = At({lat, extent.east});
            m_p.drawLine(QPointF(m_view.left, a.y()), QPointF(m_view.right, b.y()));
        }
        for (double lon = std::ceil(extent.west / step) * step; lon <= extent.east; lon += step) {
            const QPointF a = At({extent.south, lon});
            m_p.drawLine(QPointF(a.x(), m_view.top), QPointF(a.x(), m_view.bottom));
        }
    }

    void Outline(const GeoBox& box) {
        m_p.setPen(QPen(ChartColours::Magenta(), 1, Qt::DashDotLine));
        m_p.setBrush(Qt::NoBrush);
        // The rectangle runs from the box's north-west corner to its south-east corner in window
        // pixels.
        m_p.drawRect(QRectF(At({box.north, box.west}), At({box.south, box.east})));
    }

    QPainter& m_p;
    const Engine& m_e;
    const View& m_view;
};

}  // namespace

// A fresh Drawer is built per call, so nothing is kept between frames.
void DrawView(QPainter& painter, const Engine& engine) { Drawer(painter, engine).Run(); }

}  // namespace enc
