/*
 * Draws a line or a set of points with a raster operation through the RopPen guard. The guard
 * saves the painter's composition mode, pen and antialiasing, then switches to the operation for
 * kind with a cosmetic one-pixel pen. It puts all three back when the drawing function returns, so
 * the caller's painter is left as it was.
 */
#include "DrawLineRop.h"

#include <QPainter>
#include <QPen>

namespace {

// The painter set for one drawing with a raster operation, and put back as it was afterwards.
class RopPen {
public:
    // The members are initialised from dc before the switch changes it, so the saved state is the
    // caller's. Any kind other than 1 or 2, such as 7, draws with ordinary source-over.
    RopPen(int kind, int dotted, QPainter& dc, const QColor& colour)
        : m_dc(dc), m_mode(dc.compositionMode()), m_pen(dc.pen()),
          m_antialias(dc.testRenderHint(QPainter::Antialiasing)) {
        switch (kind) {
            case kLineNotCopyPen: dc.setCompositionMode(QPainter::RasterOp_NotSource); break;
            case kLineNotXorPen:
                dc.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
                break;
            default: dc.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
        }
        // Width 0 with a cosmetic pen gives a one-pixel line under any transform; only dotted == 1
        // dots it, so 2 draws solid.
        QPen pen(colour, 0, dotted == 1 ? Qt::DotLine : Qt::SolidLine);
        pen.setCosmetic(true);
        dc.setPen(pen);
        // With antialiasing off, each pixel the raster operation touches is written whole rather
        // than blended at the edges.
        dc.setRenderHint(QPainter::Antialiasing, false);
    }
    ~RopPen() {
        m_dc.setRenderHint(QPainter::Antialiasing, m_antialias);
        m_dc.setPen(m_pen);
        m_dc.setCompositionMode(m_mode);
    }
    RopPen(const RopPen&) = delete;
    RopPen& operator=(const RopPen&) = delete;

private:
    QPainter& m_dc;
    QPainter::CompositionMode m_mode;
    QPen m_pen;
    bool m_antialias;
};

}  // namespace

void DrawLineRop(int kind, int dotted, QPainter& dc, std::int16_t x1, std::int16_t y1,
                 std::int16_t x2, std::int16_t y2, const QColor& colour) {
    RopPen pen(kind, dotted, dc, colour);
    dc.drawLine(x1, y1, x2, y2);
}

void DrawPointsRop(int kind, QPainter& dc, const QPoint* points, int count, const QColor& colour) {
    // A zero or negative count returns before the guard is made, leaving the painter untouched.
    if (count <= 0) return;
    RopPen pen(kind, 0, dc, colour);
    dc.drawPoints(points, count);
}
