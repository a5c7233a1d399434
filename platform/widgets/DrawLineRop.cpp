#include "DrawLineRop.h"

#include <QPainter>
#include <QPen>

void DrawLineRop(int kind, int dotted, QPainter& dc, std::int16_t x1, std::int16_t y1,
                 std::int16_t x2, std::int16_t y2, const QColor& colour) {
    const QPainter::CompositionMode oldMode = dc.compositionMode();
    const QPen oldPen = dc.pen();
    const bool oldAntialias = dc.testRenderHint(QPainter::Antialiasing);

    switch (kind) {
        case kLineNotCopyPen: dc.setCompositionMode(QPainter::RasterOp_NotSource); break;
        case kLineNotXorPen:
            dc.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            break;
        default: dc.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
    QPen pen(colour, 0, dotted == 1 ? Qt::DotLine : Qt::SolidLine);
    pen.setCosmetic(true);
    dc.setPen(pen);
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.drawLine(x1, y1, x2, y2);

    dc.setRenderHint(QPainter::Antialiasing, oldAntialias);
    dc.setPen(oldPen);
    dc.setCompositionMode(oldMode);
}
