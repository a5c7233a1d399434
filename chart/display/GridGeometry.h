#pragma once
// The distance grid: rungs a fixed distance apart. In boat mode (great circles, a chart shown
// and the boat in view) the rungs stand across the bearing from the boat to the active
// waypoint, one of them through the boat, so each rung is a line of equal progress towards the
// mark; otherwise the grid is laid out from the view's centre with its rungs east and west,
// stacked from the south. Rungs are great circles, or in the latitude-circles type parallels.

#include <optional>

#include "LegDrawing.h"
#include "OverlayFigures.h"
#include "Position.h"

struct GridPlan {
    position base;            ///< the farthest rung point from the centre still in view
    bool boatMode = false;
    float axisBearing = 0.0f; ///< boat mode: from the boat to the waypoint, degrees true
    float farBearing = 0.0f;  ///< boat mode: from the base back towards the centre
    float spacingNm = 0.0f;
};

/// Lays the grid out over view. spacingNm is the plot's setting: raised to one hundredth of the
/// view's diagonal when smaller (and kept so). boat: the position in use, waypoint: the active
/// one. Nothing for a view wider than 300 degrees of longitude or a spacing that is not a
/// positive number.
std::optional<GridPlan> PrepareGrid(const GeoBox& view, float& spacingNm, int gridType,
                                    bool chartShown, const position& boat,
                                    const position& waypoint);

/// Where the spacing label goes: half a spacing from the base along the far bearing (boat mode)
/// or north.
position GridLabelPoint(const GridPlan& plan);

/// One half of every rung (side 90 or 270 degrees from the axis) with the connectors between
/// neighbouring rungs. A rung ends at the view's edge or where it turns back on screen.
void DrawGridLines(const GridPlan& plan, int side, int gridType, const GeoBox& view,
                   ScreenProjector& projector, LineSink& sink);

/// Caps on the work of one draw, whatever the settings: rungs, and nodes of one rung.
constexpr int kGridMaxRungs = 2000;
constexpr int kGridMaxNodes = 2000;
/// Latitude circles take the cosine of the latitude no smaller than that of 89.9 degrees.
constexpr double kGridMinCosLatitude = 0.0017453284;
