#pragma once
// What the plots draw their lines with.

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DrawLineRop.h"
#include "VariableTable.h"

/// A value the plots can draw: neither the no-value marker nor NaN or infinite.
inline bool IsValue(float v) { return v != kNoValue && std::isfinite(v); }

/// A line with a raster operation, its ends held in the 16-bit range of the drawing.
inline void Line(QPainter& dc, int x1, int y1, int x2, int y2, int kind = kLineCopyPen, int dotted = 0,
                 const QColor& colour = Qt::black) {
    auto c16 = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    DrawLineRop(kind, dotted, dc, c16(x1), c16(y1), c16(x2), c16(y2), colour);
}
