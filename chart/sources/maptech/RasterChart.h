#pragma once
// A raster chart as the chart layer sees it: a large image shown in part, scaled to the window,
// with window pixels converting to positions and back through the chart's geo-referencing.
// Positions are in 1/360000 degree; window pixels x to the right, y downwards.

#include <string>

#include "ChartRect.h"
#include "Position.h"

class QPainter;

class RasterChart {
public:
    virtual ~RasterChart() = default;
    /// 1 when the chart file at path is ready.
    virtual int Open(const std::string& path) = 0;
    /// Draws the view into dc; 0 when nothing could be drawn.
    virtual int Draw(QPainter* dc) = 0;
    /// The window size in pixels; fits the chosen area into it.
    virtual void SetWindow(int width, int height) = 0;
    /// Pixels per nautical mile of the view; 0 when unknown.
    virtual float Scale() = 0;
    /// Window pixel of p; non-zero when x and y were written.
    virtual int PosToPixel(position p, int* x, int* y) = 0;
    /// Position of a window pixel; 0 when the chart cannot convert it.
    virtual int PixelToPos(position* p, int x, int y) = 0;
    /// One chart pixel per window pixel about the middle of the area.
    virtual int Zoom1to1() = 0;
    /// The whole chart.
    virtual int ZoomFull() = 0;
    /// first: the south-east, second: the north-west corner of the view.
    virtual int GetCorners(position* first, position* second) = 0;
    /// Makes the rectangle of window pixels the area asked for; the view itself stays.
    virtual void SetArea(const ChartRect& window) = 0;
};
