#include "ChartPlot.h"
#include "LayerTable.h"
#include "PlainChartLayer.h"

void PlainChartLayer::Open(ChartWindowHandle, ChartRect) { display = this; }

int PlainChartLayer::PosToWin(position p, int* x, int* y) {
    owner->PlainPosToWin(p, x, y);
    return 1;
}

int PlainChartLayer::WinToPos(position* out, int x, int y) {
    owner->PlainWinToPos(out, x, y);
    return 1;
}

// The chart sources plug in here by their chart-source number. Until a source is in the
// program every number gets the plain chart layer.
std::unique_ptr<ChartLayer> CreateChartLayer(ChartPlot& owner, int chartSource,
                                             const char* name) {
    (void)chartSource;
    return std::make_unique<PlainChartLayer>(&owner, name, kChartLayerIndex);
}
