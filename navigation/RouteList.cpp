/*
 * Builds the route list's lines from the route file and the waypoint store. It then chains the
 * legs so each is measured from the previous waypoint, and formats name, range and bearing.
 */
#include "RouteList.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "TextLines.h"
#include "VariableDescriptor.h"
#include "WaypointStore.h"

std::vector<RouteListLine> ReadRouteList(const std::filesystem::path& routeFile,
                                         WaypointStore& store, const position& boat,
                                         float variation) {
    std::vector<RouteListLine> out;
    std::vector<TextLine> lines;
    if (!ReadTextLines(routeFile, 79, lines)) return out;
    std::map<int, std::shared_ptr<Waypoint>> loaded;
    for (const auto& l : lines) {
        if (l.tokens.size() != 4) continue;
        RouteListLine r;
        r.rounding = l.tokens[0][0] - '0';
        r.waypointIndex = std::atoi(l.tokens[1].c_str());
        // Steps that name one index share one Waypoint, loaded from the store only once.
        auto& w = loaded[r.waypointIndex];
        if (!w) {
            w = std::make_shared<Waypoint>();
            store.GetWaypoint(r.waypointIndex, *w);  // taken modulo the waypoint count
        }
        r.waypoint = w;
        out.push_back(std::move(r));
    }
    position from(boat);
    for (auto& r : out) {
        const vec v = position(*r.waypoint) - from;
        r.range = v.Range();
        // Turns the true bearing into magnetic in [0, 360): a bearing of 5 with variation 10 gives
        // -5, then 355.
        float b = std::fmod(v.Bearing() - variation, 360.0f);
        if (b < 0.0f) b += 360.0f;
        r.bearing = b;
        // The next leg starts at this waypoint.
        from = *r.waypoint;
    }
    return out;
}

std::string RouteListName(const RouteListLine& line) {
    return FormatText("%-10s", line.waypoint ? line.waypoint->Name() : "");
}

std::string RouteListRange(const RouteListLine& line) { return FormatText("%8.3f", line.range); }

std::string RouteListBearing(const RouteListLine& line) {
    // %03.0f would show 360 for 359.5 and up, and -00 for a hair below 0.
    float b = line.bearing;
    // 359.7 stays 359.7 here and becomes 0 below; -10 becomes 350; -0.3 becomes 0 below.
    if (b >= 359.5f || b < -0.5f) b = std::fmod(b + 360.0f, 360.0f);
    if (b >= 359.5f || b < 0.0f) b = 0.0f;
    return FormatText("%03.0f", b);
}
