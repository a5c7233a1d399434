/*
 * Defines the layer table in creation order and looks up display names by layer index.
 */
#include "LayerTable.h"

const LayerTableEntry kLayerTable[kLayerCount] = {
    {kMarkLaylinesLayer, 411, "mark laylines"},
    {kBoatLaylinesLayer, 412, "boat laylines"},
    {kShorelineLayer, 419, "shoreline"},
    {kNorthLayer, 413, "north"},
    {kWindLayer, 414, "wind"},
    {kDrTrackLayer, 415, "DR track"},
    {kPfTrackLayer, 416, "PF track"},
    {kCourseMarksLayer, 417, "course marks"},
    {kOtherMarksLayer, 418, "other marks"},
    {kBoatLayer, 443, "boat"},
    {kGribViewLayer, 447, "GRIB View"},
    {kIsochroneLayer, 424, "isochrones"},
    {kJoinWaypointsLayer, 423, "join waypoints"},
    {kGridLayer, 428, "grid layer"},
    {kCourseLineLayer, 429, "course line"},
    {kLimitLaylinesLayer, 430, "limits laylines"},
    {kCompetitorsLayer, 446, "competitors"},
    {kChartLayerIndex, 422, "digital chart"},
};

// This searches by the entry's index field, not by position in the array, because the chart layer
// (index 3) is stored last. An index with no entry falls through to the empty name.
const char* LayerName(int index) {
    for (const auto& e : kLayerTable)
        if (e.index == index) return e.name;
    return "";
}
