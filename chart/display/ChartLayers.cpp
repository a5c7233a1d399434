#include "ChartLayer.h"
#include "LayerTable.h"

// The chart sources plug in here by their chart-source number. Until a source is in the
// program every number gets the plain chart layer (no display: the plot's own projection).
std::unique_ptr<ChartLayer> CreateChartLayer(ChartPlot& owner, int chartSource,
                                             const char* name) {
    (void)chartSource;
    return std::make_unique<PlainChartLayer>(&owner, name, kChartLayerIndex);
}
