#include "OverlayLayers.h"

#include "LayerTable.h"
#include "PlanningLayers.h"
#include "PlotLayer.h"

std::unique_ptr<PlotLayer> NewMarkLaylinesLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<LineLayer>(&owner, name, index, 0);
}
std::unique_ptr<PlotLayer> NewBoatLaylinesLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<LineLayer>(&owner, name, index, 1);
}
std::unique_ptr<PlotLayer> NewShorelineLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewNorthLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewWindLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewDrTrackLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewPfTrackLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewCourseMarksLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewOtherMarksLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewBoatLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<BoatLayerBase>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewGribViewLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<GribViewLayerBase>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewIsochroneLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<IsochroneLayerBase>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewJoinWaypointsLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewGridLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewCourseLineLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<LineLayer>(&owner, name, index, 15);
}
std::unique_ptr<PlotLayer> NewLimitLaylinesLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<LimitLaylinesLayerBase>(&owner, name, index);
}
std::unique_ptr<PlotLayer> NewCompetitorsLayer(ChartPlot& owner, const char* name, int index) {
    return std::make_unique<PlotLayer>(&owner, name, index);
}

std::unique_ptr<PlotLayer> CreateOverlayLayer(ChartPlot& owner, int index, const char* name) {
    using Factory = std::unique_ptr<PlotLayer> (*)(ChartPlot&, const char*, int);
    static constexpr Factory kFactories[kLayerCount] = {
        NewMarkLaylinesLayer, NewBoatLaylinesLayer, NewShorelineLayer, nullptr,
        NewNorthLayer,        NewWindLayer,         NewDrTrackLayer,   NewPfTrackLayer,
        NewCourseMarksLayer,  NewOtherMarksLayer,   NewBoatLayer,      NewGribViewLayer,
        NewIsochroneLayer,    NewJoinWaypointsLayer, NewGridLayer,     NewCourseLineLayer,
        NewLimitLaylinesLayer, NewCompetitorsLayer,
    };
    if (index < 0 || index >= kLayerCount || kFactories[index] == nullptr) return nullptr;
    return kFactories[index](owner, name, index);
}
