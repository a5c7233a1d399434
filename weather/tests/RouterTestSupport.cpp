#include "RouterTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CNumbers.h"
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
    CSnprintf(head, sizeof head, "0\n1240615 1200 %d %d\n%03.0f 05 5\n\n%d\n", step, steps,
              firstHeading, static_cast<int>(wind.size()));
    std::string text = head;
    for (const auto& w : wind) text += w + "\n";
    text += "\n" + std::to_string(currentMode) + " " + std::to_string(current.size()) + "\n";
    for (const auto& c : current) text += c + "\n";
    return text + keys;
}

std::vector<position> RoutePositions(const IsochroneRouter& r) {
    std::vector<position> route;
    for (const IsochroneNode* n = r.BestNode(); n != nullptr; n = n->parent)
        route.push_back(n->Position());
    std::reverse(route.begin(), route.end());
    return route;
}

namespace {

// The point of the straight line from a to b nearest a mark, in a flat frame round the mark: its
// distance (nautical miles) and where it lies on the line (0 at a, 1 at b).
std::pair<double, double> NearestOnLine(const position& mark, const position& a,
                                        const position& b) {
    const double c = std::cos(mark.Lat() / 360000.0 * 3.14159265358979 / 180.0);
    const auto xy = [&](const position& p) {
        return std::pair<double, double>((p.Lon() - mark.Lon()) / 6000.0 * c,
                                         (p.Lat() - mark.Lat()) / 6000.0);
    };
    const auto [x1, y1] = xy(a);
    const auto [x2, y2] = xy(b);
    const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(-(x1 * dx + y1 * dy) / l2, 0.0, 1.0) : 0.0;
    return {std::hypot(x1 + t * dx, y1 + t * dy), t};
}

}  // namespace

std::vector<double> ApproachesInOrder(const std::vector<position>& route,
                                      const std::vector<position>& marks) {
    if (route.empty() || marks.empty()) return {};
    // Line i runs from node i to node i + 1; a route of one node is one line of no length.
    const std::size_t lines = std::max<std::size_t>(route.size() - 1, 1);
    struct Place {
        double nm, along;  ///< distance from the mark, and i + t along the route
    };
    std::vector<std::vector<Place>> places(marks.size());
    for (std::size_t m = 0; m < marks.size(); ++m)
        for (std::size_t i = 0; i < lines; ++i) {
            const auto [nm, t] =
                NearestOnLine(marks[m], route[i], route[std::min(i + 1, route.size() - 1)]);
            places[m].push_back({nm, static_cast<double>(i) + t});
        }
    // The places of the marks in turn, each no earlier along the route than the one before,
    // that pass them nearest in all (the least sum of distances): sum[m][i] is that sum for the
    // marks up to m with mark m passed on line i, from[m][i] the line of mark m - 1 then.
    std::vector<std::vector<double>> sum(marks.size(), std::vector<double>(lines, 1e18));
    std::vector<std::vector<std::size_t>> from(marks.size(), std::vector<std::size_t>(lines, 0));
    for (std::size_t i = 0; i < lines; ++i) sum[0][i] = places[0][i].nm;
    for (std::size_t m = 1; m < marks.size(); ++m)
        for (std::size_t i = 0; i < lines; ++i)
            for (std::size_t j = 0; j <= i; ++j)
                if (places[m - 1][j].along <= places[m][i].along &&
                    sum[m - 1][j] + places[m][i].nm < sum[m][i]) {
                    sum[m][i] = sum[m - 1][j] + places[m][i].nm;
                    from[m][i] = j;
                }
    std::size_t i = static_cast<std::size_t>(
        std::min_element(sum.back().begin(), sum.back().end()) - sum.back().begin());
    std::vector<double> out(marks.size());
    for (std::size_t m = marks.size(); m-- > 0;) {
        out[m] = places[m][i].nm;
        if (m > 0) i = from[m][i];
    }
    return out;
}

std::string ListText(const std::vector<double>& values) {
    std::string text;
    for (const double v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}
