#pragma once
// Draws the chart library's view with QPainter: the sea, the cells of the current level over
// those of the less detailed levels, and the objects of the layers that are switched on.

#include <QColor>

class QPainter;

namespace enc {

class Engine;

/// Colours of the chart, for callers and tests that look at the picture.
struct ChartColours {
    static QColor Sea() { return QColor(212, 234, 247); }
    static QColor Land() { return QColor(232, 217, 168); }
    static QColor Shallow() { return QColor(160, 205, 240); }
    static QColor Contour() { return QColor(60, 110, 160); }
    static QColor Coast() { return QColor(40, 40, 40); }
    static QColor Magenta() { return QColor(200, 0, 160); }
    static QColor Text() { return QColor(0, 0, 0); }
    static QColor Grid() { return QColor(110, 110, 110); }
};

/// Draws the engine's view into its chart region.
void DrawView(QPainter& painter, const Engine& engine);

}  // namespace enc
