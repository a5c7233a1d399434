#pragma once
// Where the chart's mark layers read the waypoints and the route: the waypoint store by
// default; tests put their own.
#include "Waypoint.h"

class MarkSource {
public:
    virtual ~MarkSource() = default;
    virtual int WaypointCount() = 0;
    /// Loads waypoint i into w; false when there is none.
    virtual bool LoadWaypoint(int i, Waypoint& w) = 0;
    virtual int RouteStepCount() = 0;
    /// Loads route step s (its waypoint, with the step's route index) into w.
    virtual bool LoadRouteStep(int s, Waypoint& w) = 0;
};

/// The source in use: the waypoint store unless a test set another.
MarkSource& ChartMarkSource();
/// Sets the source (null: back to the waypoint store); not owned.
void SetChartMarkSource(MarkSource* source);
