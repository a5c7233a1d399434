#pragma once
// The chart plot's layer table: eighteen layers by index, created in the order of kLayerTable
// (the chart layer last although its index is 3), each with its display name and the number of
// the string that names it.
#include <memory>

class ChartLayer;
class ChartPlot;
class PlotLayer;

constexpr int kLayerCount = 18;

enum LayerIndex : int {
    kMarkLaylinesLayer = 0,
    kBoatLaylinesLayer = 1,
    kShorelineLayer = 2,
    kChartLayerIndex = 3,
    kNorthLayer = 4,
    kWindLayer = 5,
    kDrTrackLayer = 6,
    kPfTrackLayer = 7,
    kCourseMarksLayer = 8,
    kOtherMarksLayer = 9,
    kBoatLayer = 10,
    kGribViewLayer = 11,
    kIsochroneLayer = 12,
    kJoinWaypointsLayer = 13,
    kGridLayer = 14,
    kCourseLineLayer = 15,
    kLimitLaylinesLayer = 16,
    kCompetitorsLayer = 17,
};

struct LayerTableEntry {
    int index;
    int stringId;      ///< string-table number of the name
    const char* name;  ///< the display name
};

/// The eighteen entries in creation order: 0, 1, 2, 4, 5, ..., 17, then 3.
extern const LayerTableEntry kLayerTable[kLayerCount];

/// The display name of a layer index; "" outside 0 to 17.
const char* LayerName(int index);

/// Creates the overlay layer of one index (every index but 3) with its standard class.
/// The classes plug in through OverlayLayers.cpp, one function per slot.
std::unique_ptr<PlotLayer> CreateOverlayLayer(ChartPlot& owner, int index, const char* name);

/// Creates the chart layer of a chart source: 2 and 3 name the outside chart libraries, any
/// other value the vector chart engine (ChartLayers.cpp).
std::unique_ptr<ChartLayer> CreateChartLayer(ChartPlot& owner, int chartSource,
                                             const char* name);

/// Makes the vector chart engine's chart layer; the program installs it at start-up (the chart
/// sources sit above this library). Without one, those chart sources get the plain chart layer.
using VectorChartLayerMaker = std::unique_ptr<ChartLayer> (*)(ChartPlot& owner, const char* name);
void SetVectorChartLayerMaker(VectorChartLayerMaker maker);

/// Makes the chart layer of an outside chart library: source 2 (Euronav) or 3 (the sea chart
/// library); installed at start-up like the vector one. Other source numbers are ignored; a
/// source without a maker gets the plain chart layer.
void SetChartLayerMaker(int chartSource, VectorChartLayerMaker maker);
