#pragma once
// One factory function per overlay slot of the layer table. Each gives the slot's layer class;
// a slot whose class is not in the program yet gets a placeholder of the right base (it draws
// nothing), so the plot, its passes and its forwarders work the same either way.
#include <memory>

class ChartPlot;
class PlotLayer;

std::unique_ptr<PlotLayer> NewMarkLaylinesLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewBoatLaylinesLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewShorelineLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewNorthLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewWindLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewDrTrackLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewPfTrackLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewCourseMarksLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewOtherMarksLayer(ChartPlot& owner, const char* name, int index);
/// Must derive from BoatLayerBase (the passes move the boat through it).
std::unique_ptr<PlotLayer> NewBoatLayer(ChartPlot& owner, const char* name, int index);
/// Must derive from GribViewLayerBase.
std::unique_ptr<PlotLayer> NewGribViewLayer(ChartPlot& owner, const char* name, int index);
/// Must derive from IsochroneLayerBase.
std::unique_ptr<PlotLayer> NewIsochroneLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewJoinWaypointsLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewGridLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewCourseLineLayer(ChartPlot& owner, const char* name, int index);
/// Must derive from LimitLaylinesLayerBase (the update pass samples it every time).
std::unique_ptr<PlotLayer> NewLimitLaylinesLayer(ChartPlot& owner, const char* name, int index);
std::unique_ptr<PlotLayer> NewCompetitorsLayer(ChartPlot& owner, const char* name, int index);
