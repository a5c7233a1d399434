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
VectorChartLayerMaker g_euronavLayerMaker = nullptr;
VectorChartLayerMaker g_seaChartLayerMaker = nullptr;
}  // namespace

void SetVectorChartLayerMaker(VectorChartLayerMaker maker) { g_vectorChartLayerMaker = maker; }

void SetChartLayerMaker(int chartSource, VectorChartLayerMaker maker) {
    if (chartSource == 2) g_euronavLayerMaker = maker;
    if (chartSource == 3) g_seaChartLayerMaker = maker;
}

// The chart sources plug in here by their chart-source number: 2 and 3 the outside chart
// libraries, any other the vector charts, each once its maker is installed. Every other case
// gets the plain chart layer.
std::unique_ptr<ChartLayer> CreateChartLayer(ChartPlot& owner, int chartSource,
                                             const char* name) {
    const VectorChartLayerMaker maker = chartSource == 2   ? g_euronavLayerMaker
                                        : chartSource == 3 ? g_seaChartLayerMaker
                                                           : g_vectorChartLayerMaker;
    if (maker != nullptr) return maker(owner, name);
    return std::make_unique<PlainChartLayer>(&owner, name, kChartLayerIndex);
}
