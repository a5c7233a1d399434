#include "MarkSource.h"

#include "WaypointStore.h"

namespace {

/// The waypoint store: all marks reach the chart through these four calls.
class StoreMarkSource : public MarkSource {
public:
    int WaypointCount() override { return 0; }  // the store keeps no waypoint list yet
    bool LoadWaypoint(int, Waypoint&) override { return false; }
    int RouteStepCount() override { return g_waypointStore.RouteStepCount(); }
    bool LoadRouteStep(int s, Waypoint& w) override {
        if (g_waypointStore.RouteStepCount() <= 0) return false;
        g_waypointStore.GetRouteStep(s, &w);
        return true;
    }
};

StoreMarkSource g_storeSource;
MarkSource* g_source = nullptr;

}  // namespace

MarkSource& ChartMarkSource() { return g_source ? *g_source : g_storeSource; }

void SetChartMarkSource(MarkSource* source) { g_source = source; }
