#pragma once
// One line, or a set of pixels, drawn with a raster operation. Raster operations work only on a QImage of format
// RGB32 or ARGB32_Premultiplied: a window that draws transients keeps such an off-screen image
// and copies it to the screen when it paints.

#include <QColor>

#include <cstdint>

class QPainter;
class QPoint;

/// Raster operation kinds of DrawLineRop.
enum LineRopKind : int {
    kLineCopyPen = 0,   ///< any kind other than 1 and 2 draws the pen colour
    kLineNotCopyPen = 1, ///< the inverse of the pen colour
    kLineNotXorPen = 2, ///< inverse of pen xor screen: drawing the same line twice undoes it
};

/// Draws a 1-pixel line from (x1, y1) to (x2, y2), dotted when dotted is 1, in colour, with the
/// raster operation of kind; the painter's pen, composition mode and antialiasing are restored.
void DrawLineRop(int kind, int dotted, QPainter& dc, std::int16_t x1, std::int16_t y1,
                 std::int16_t x2, std::int16_t y2, const QColor& colour);

/// Draws the pixels, each once, in colour with the raster operation of kind; the painter is
/// restored as by DrawLineRop.
void DrawPointsRop(int kind, QPainter& dc, const QPoint* points, int count, const QColor& colour);
