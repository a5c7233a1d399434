/*
 * Supplies the chart's mark layers with waypoints and route steps. It reads from the waypoint
 * store unless SetChartMarkSource has put another source in place, which the caller keeps alive.
 */
#include "MarkSource.h"

#include "WaypointStore.h"

namespace {

/// The waypoint store: all marks reach the chart through these four calls.
class StoreMarkSource : public MarkSource {
public:
    int WaypointCount() override { return g_waypointStore.WaypointCount(); }
    bool LoadWaypoint(int i, Waypoint& w) override {
        // Checking the count first means the store is never asked for a waypoint while it holds
        // none; the same guard applies to route steps below.
        return g_waypointStore.WaypointCount() > 0 && g_waypointStore.GetWaypoint(i, w);
    }
    int RouteStepCount() override { return g_waypointStore.RouteStepCount(); }
    bool LoadRouteStep(int s, Waypoint& w) override {
        return g_waypointStore.RouteStepCount() > 0 && g_waypointStore.GetRouteStep(s, w);
    }
};

StoreMarkSource g_storeSource;
MarkSource* g_source = nullptr;

}  // namespace

// With no source set, the layers read the store. Passing null to SetChartMarkSource brings them
// back to it.
MarkSource& ChartMarkSource() { return g_source ? *g_source : g_storeSource; }

void SetChartMarkSource(MarkSource* source) { g_source = source; }
