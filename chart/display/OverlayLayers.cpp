/*
 * Maps each overlay slot of the layer table to a factory that builds that slot's layer class. Each
 * factory gets the owning plot, the display name and its own slot index, so a layer's Index()
 * matches where the table places it. CreateOverlayLayer is the single lookup from a slot index to
 * a new layer.
 */
#include "OverlayLayers.h"

#include "LayerTable.h"
#include "PlanningLayers.h"
#include "PlotLayer.h"
#include "layers/BoatLayers.h"
#include "layers/CompetitorsLayer.h"
#include "layers/GribViewLayer.h"
#include "layers/IsochroneLayer.h"
#include "layers/LaylineLayers.h"
#include "layers/MarkLayers.h"
#include "layers/ShorelineLayer.h"

std::unique_ptr<PlotLayer> NewMarkLaylinesLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<MarkLaylinesLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewBoatLaylinesLayer(ChartPlot& owner, const char* name, int index) {
    // Unlike the mark laylines factory, this one passes an extra float, 9.0f, to its layer's
    // constructor.
    return std::make_unique<BoatLaylinesLayer>(&owner, name, index, 9.0f);
}
std::unique_ptr<PlotLayer> NewShorelineLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<ShorelineLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewNorthLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<NorthLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewWindLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<WindLayer>(&owner, name, index, 10, 8, 9.0f);
}
// The two track factories build the same class and differ only in the last constructor argument, 1
// here and 0 for the other.
std::unique_ptr<PlotLayer> NewDrTrackLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<TrackLayer>(&owner, name, index, 1);
}
std::unique_ptr<PlotLayer> NewPfTrackLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<TrackLayer>(&owner, name, index, 0);
}
std::unique_ptr<PlotLayer> NewCourseMarksLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<CourseMarksLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewOtherMarksLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<OtherMarksLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewBoatLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<BoatLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewGribViewLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<GribViewLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewIsochroneLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<IsochroneLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewJoinWaypointsLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<JoinWaypointsLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewGridLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<GridLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewCourseLineLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<CourseLineLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewLimitLaylinesLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<LimitLaylinesLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewCompetitorsLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<CompetitorsLayer>(&owner, name, index);
}

// The index comes before the name here, the reverse of the factories' order; the call swaps them
// back.
std::unique_ptr<PlotLayer> CreateOverlayLayer(ChartPlot& owner, int index, const char* name) {
    using Factory = std::unique_ptr<PlotLayer> (*)(ChartPlot&, const char*, int);
    // The position in this table is the slot index and must follow the layer table. The boat layer
    // sits at 10, the GRIB view at 11, the isochrones at 12 and the limit laylines at 16, the
    // slots whose bases the plot's passes rely on. Slot 3 has no factory.
    static constexpr Factory kFactories[kLayerCount] = {
        NewMarkLaylinesLayer, NewBoatLaylinesLayer, NewShorelineLayer, nullptr,
        NewNorthLayer,        NewWindLayer,         NewDrTrackLayer,   NewPfTrackLayer,
        NewCourseMarksLayer,  NewOtherMarksLayer,   NewBoatLayer,      NewGribViewLayer,
        NewIsochroneLayer,    NewJoinWaypointsLayer, NewGridLayer,     NewCourseLineLayer,
        NewLimitLaylinesLayer, NewCompetitorsLayer,
    };
    // Out-of-range indices and the empty slot 3 give nullptr, so callers must handle a missing
    // layer. A kLayerCount above the eighteen listed entries would leave the extra slots null as
    // well.
    if (index < 0 || index >= kLayerCount || kFactories[index] == nullptr) return nullptr;
    return kFactories[index](owner, name, index);
}
