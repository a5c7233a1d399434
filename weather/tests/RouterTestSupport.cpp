#include "RouterTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FloatValue.h"
#include "NavPositions.h"
#include "SplineTables.h"
#include "Waypoint.h"

void PrepareRouting(const TempDataFolder& data, int32_t boatLat, int32_t boatLon,
                    int32_t targetLat, int32_t targetLon) {
    data.CopySample("navpol.d");
    g_navPolar.Clear();
    g_navPolar.Load((data.Path() / "navpol.d").string());
    g_magVariation = 0.0f;
    ResetNavPositions();
    fineposition* boat = g_currentPosition.load();
    boat->SetLat(boatLat);
    boat->SetLon(boatLon);
    ResetNavWaypoint();
    g_navWaypoint.SetLat(targetLat);
    g_navWaypoint.SetLon(targetLon);
}

std::string PlanText(int steps, float firstHeading, const std::vector<std::string>& wind,
                     int currentMode, const std::vector<std::string>& current,
                     const std::string& keys, int step) {
    char head[160];
    std::snprintf(head, sizeof head, "0\n1240615 1200 %d %d\n%03.0f 05 5\n\n%d\n", step, steps,
                  firstHeading, static_cast<int>(wind.size()));
    std::string text = head;
    for (const auto& w : wind) text += w + "\n";
    text += "\n" + std::to_string(currentMode) + " " + std::to_string(current.size()) + "\n";
    for (const auto& c : current) text += c + "\n";
    return text + keys;
}

std::vector<position> RoutePositions(const IsochroneRouter& r) {
    std::vector<position> route;
    for (const IsochroneNode* n = r.BestNode(); n != nullptr; n = n->parent) route.push_back(n->Position());
    std::reverse(route.begin(), route.end());
    return route;
}

namespace {

// The distance from a mark to the straight line from a to b, in a flat frame round the mark
// (nautical miles).
double DistanceToLine(const position& mark, const position& a, const position& b) {
    const double c = std::cos(mark.Lat() / 360000.0 * 3.14159265358979 / 180.0);
    const auto xy = [&](const position& p) {
        return std::pair<double, double>((p.Lon() - mark.Lon()) / 6000.0 * c,
                                         (p.Lat() - mark.Lat()) / 6000.0);
    };
    const auto [x1, y1] = xy(a);
    const auto [x2, y2] = xy(b);
    const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(-(x1 * dx + y1 * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(x1 + t * dx, y1 + t * dy);
}

}  // namespace

std::vector<double> ApproachesInOrder(const std::vector<position>& route,
                                      const std::vector<position>& marks, double reachNm) {
    std::vector<double> out;
    if (route.empty()) return out;
    // Line i runs from node i to node i + 1; a route of one node is one line of no length.
    const std::size_t lines = std::max<std::size_t>(route.size() - 1, 1);
    const auto distance = [&](const position& mark, std::size_t i) {
        return DistanceToLine(mark, route[i], route[std::min(i + 1, route.size() - 1)]);
    };
    std::size_t from = 0;
    for (const position& mark : marks) {
        std::size_t i = from;
        while (i < lines && distance(mark, i) > reachNm) ++i;
        if (i == lines) {
            double nearest = 1e9;
            for (std::size_t j = from; j < lines; ++j) nearest = std::min(nearest, distance(mark, j));
            out.push_back(nearest);
            continue;
        }
        while (i + 1 < lines && distance(mark, i + 1) <= distance(mark, i)) ++i;
        out.push_back(distance(mark, i));
        from = i;
    }
    return out;
}

std::string ListText(const std::vector<double>& values) {
    std::string text;
    for (const double v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}
