#pragma once
// The route as the route list shows it: for each step of the route file its waypoint, the
// leg to it (from the boat for the first step) with range and magnetic bearing, and its side.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Position.h"
#include "Waypoint.h"

class WaypointStore;

struct RouteListLine {
    int rounding = 0;       ///< 0 port, 1 starboard
    int waypointIndex = 0;  ///< as in the route file
    std::shared_ptr<Waypoint> waypoint;  ///< shared by the steps of one index
    float range = 0.0f;     ///< NM
    float bearing = 0.0f;   ///< degrees magnetic
};

/// Reads the route file (lines of exactly four tokens; a missing file gives no lines), loads
/// each waypoint index once from the store and computes the legs from boat.
std::vector<RouteListLine> ReadRouteList(const std::filesystem::path& routeFile,
                                         WaypointStore& store, const position& boat,
                                         float variation);

/// "%-10s" name, "%8.3f" range, "%03.0f" bearing (359.5 and up shows 000).
std::string RouteListName(const RouteListLine& line);
std::string RouteListRange(const RouteListLine& line);
std::string RouteListBearing(const RouteListLine& line);
