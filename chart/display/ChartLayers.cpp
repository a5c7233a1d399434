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

namespace {
VectorChartLayerMaker g_vectorChartLayerMaker = nullptr;
}  // namespace

void SetVectorChartLayerMaker(VectorChartLayerMaker maker) { g_vectorChartLayerMaker = maker; }

// The chart sources plug in here by their chart-source number: 2 and 3 the outside chart
// libraries (not in the program yet), any other the vector charts once their maker is
// installed. Every other case gets the plain chart layer.
std::unique_ptr<ChartLayer> CreateChartLayer(ChartPlot& owner, int chartSource,
                                             const char* name) {
    if (chartSource != 2 && chartSource != 3 && g_vectorChartLayerMaker != nullptr)
        return g_vectorChartLayerMaker(owner, name);
    return std::make_unique<PlainChartLayer>(&owner, name, kChartLayerIndex);
}
