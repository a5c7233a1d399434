#pragma once
// Saving a quick route: its new marks go into the waypoint file under the area "qkroute", which
// always moves to the end of the file (emptied of its old marks first), and the route itself
// into the route file. Marks keep their order and every sequence number is rewritten from 1.
//
// Because moving "qkroute" to the end shifts the indices of the areas that followed it, the
// route steps that refer to existing marks are renumbered by area and name to the marks' new
// places, both in a route written now and in the route file kept when only the marks are saved.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Position.h"

class WaypointStore;

/// One point of a quick route as the saving code needs it.
struct QuickRouteStep {
    position pos;
    int quickMark = 1;       ///< 1: written as a new mark
    int rounding = 0;        ///< 0 port, 1 starboard
    int routeStep = -1;      ///< the route step it was loaded from, or -1
    int waypointIndex = -1;  ///< the waypoint it was picked from, or -1
};

/// Name of the k-th new mark (k from 1): q1 ... q100, r1 ... r100, s1 ...
std::string QuickMarkName(int k);

/// Where the "qkroute" area lies in a waypoint file: the index of its first waypoint (-1 when the
/// file has no such area or cannot be read) and its number of waypoints.
struct QuickArea {
    int32_t firstIndex = -1;
    int32_t count = 0;
};
QuickArea FindQuickArea(WaypointStore& store);

/// True when a step of the store's route refers to a waypoint of the "qkroute" area.
bool RouteUsesQuickMarks(WaypointStore& store);

/// What a rewrite of the waypoint file did: the index of the first new mark, and the new index
/// of every old waypoint that was kept (by its old index).
struct SavedMarks {
    int32_t firstNewMarkIndex = 0;
    std::map<int32_t, int32_t> newIndexOf;
    std::map<std::pair<std::string, std::string>, int32_t> indexByAreaName;
};

/// Rewrites the store's waypoint file through a temporary file and a rename: "qkroute" moved to
/// the end holding the route's quick marks. False (nothing changed) when the file cannot be read,
/// or cannot be written (the navigator is told the file and the reason).
bool SaveQuickMarks(WaypointStore& store, const std::vector<QuickRouteStep>& route,
                    SavedMarks* saved);

/// Writes the route file from the quick route after SaveQuickMarks: new marks by their new
/// indices, other points by their marks' new indices. False when it cannot be written (the
/// navigator is told the file and the reason; the old route stays).
bool SaveQuickRoute(WaypointStore& store, const std::vector<QuickRouteStep>& route,
                    const SavedMarks& saved);

/// Renumbers the steps of the store's route file to the marks' new indices by area and name
/// (after SaveQuickMarks, when the route itself is kept). Steps whose mark is gone keep their
/// index. The file is replaced in one rename; false when it cannot be read or written (a
/// failed write is told, with the file and the reason).
bool RenumberRouteFile(WaypointStore& store, const SavedMarks& saved);
