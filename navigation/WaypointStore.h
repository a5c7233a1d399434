#pragma once
// The waypoint store: the waypoint and route files of the data folder, compiled into record
// files, and the route's steps. This first cut keeps the store's place at start-up (paths, load,
// the first route step as the active waypoint) and its route-changed flag; it holds no route
// yet, so a route step leaves the waypoint as it is.

#include <atomic>
#include <filesystem>

#include "Waypoint.h"

class WaypointStore {
public:
    /// Builds the store's file paths in the data folder; called once before any other use.
    void SetPaths();
    /// Compiles the waypoint file and then the route file into their record files.
    void Load();
    /// Reads route step (index modulo the number of steps) into out: position, names, code,
    /// route step index and waypoint index. With no steps, out is left as it is.
    void GetRouteStep(int step, Waypoint* out);
    int RouteStepCount() const { return 0; }
    const std::filesystem::path& Folder() const { return m_folder; }

    /// Set to 1 by route edits; the chart plot goes back to route step 0 when it finds it set,
    /// and the start-up loader clears it after loading.
    std::atomic<int> routeChanged{0};

private:
    std::filesystem::path m_folder;
};

extern WaypointStore g_waypointStore;
