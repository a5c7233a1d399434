#pragma once
// The chart layer while no chart source is in the program: a blank chart on the plot's own
// plain projection. It has a display once opened, so the chart commands (box zoom, pan) work
// on it north up; it never takes the view in a fit, so the plot fits its plain projection.
#include "ChartLayer.h"

class PlainChartLayer : public ChartLayer {
public:
    using ChartLayer::ChartLayer;
    void Open(ChartWindowHandle view, ChartRect client) override;
    int PosToWin(position p, int* x, int* y) override;
    int WinToPos(position* out, int x, int y) override;
    int FixZoom(ChartRect, position, position, float*) override { return 0; }
};
