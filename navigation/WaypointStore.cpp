#include "WaypointStore.h"

#include "DataFolder.h"

WaypointStore g_waypointStore;

void WaypointStore::SetPaths() { m_folder = DataFolder(); }

void WaypointStore::Load() {}

void WaypointStore::GetRouteStep(int step, Waypoint* out) {
    const int count = RouteStepCount();
    if (count <= 0 || out == nullptr) return;
    out->SetRouteIndex(((step % count) + count) % count);
}
