#pragma once
// What the overlay layers share: the plot's projection and view box in the form the overlay
// geometry takes, lines drawn with a raster operation into the pass's painter, the position in
// use, and instrument values with -999 meaning no value.
#include <QColor>
#include <QImage>

#include "ChartPlot.h"
#include "LegDrawing.h"
#include "NavigationInputs.h"

class QPainter;

/// The plot's projection (the chart source's when a chart is shown).
class PlotProjector : public ScreenProjector {
public:
    explicit PlotProjector(ChartPlot& plot) : m_plot(plot) {}
    void ToScreen(const position& p, int& x, int& y) override { m_plot.PosToWin(p, &x, &y); }

private:
    ChartPlot& m_plot;
};

/// Lines with DrawLineRop: kind 0 copy, 2 not-xor; dotted or solid; in one colour.
class RopLineSink : public LineSink {
public:
    RopLineSink(QPainter& dc, int kind, int dotted, QColor colour = Qt::black)
        : m_dc(dc), m_kind(kind), m_dotted(dotted), m_colour(colour) {}
    void Line(int x1, int y1, int x2, int y2) override;

private:
    QPainter& m_dc;
    int m_kind;
    int m_dotted;
    QColor m_colour;
};

/// A black line with a raster operation (kind 0 copy, 1 not-copy, 2 not-xor).
void DrawLineBlack(int kind, int dotted, QPainter& dc, int x1, int y1, int x2, int y2);

/// Land in the chart's picture: a pixel whose blue is below 245 and more than 10 below both red
/// and green (the router's land test and the vector animation's).
inline bool IsLandColour(QRgb c) {
    const int b = qBlue(c);
    return b < 245 && b + 10 < qRed(c) && b + 10 < qGreen(c);
}

/// Puts saved pixels back through the pass's painter, replacing what is there.
void PutPixels(QPainter& dc, int x, int y, const QImage& pixels);

/// The plot's view box as the geometry takes it.
GeoBox ViewGeoBox(const ChartPlot& plot);

/// Variable n's value, or nullopt when it has none (-999, or no such variable).
bool ReadValue(int n, float& out);

/// The current in use as north and east components (knots); none when either of its two
/// variables has no value.
vec CurrentComponents();
