/*
 * Turns a route leg into window points for drawing, picks the side each mark is rounded on, and
 * formats the leg label. BuildLegPolyline steps along the leg's bearing in LegSegments pieces and
 * projects the points inside the view box. Where the leg crosses the box edge, it finds the
 * crossing by halving and adds a mirrored point beyond it.
 */
#include "QuickRouteGeometry.h"

#include <cmath>

#include "ChartPlot.h"
#include "VariableDescriptor.h"

namespace {

bool Inside(const ChartPlot& plot, const position& p) {
    const ViewBox& b = plot.GetViewBox();
    return p.IsInRect(b.west, b.north, b.east, b.south);
}

WinPoint Project(ChartPlot& plot, const position& p) {
    WinPoint w;
    plot.PosToWin(p, &w.x, &w.y);
    return w;
}

// Halving towards the inside point; gives up after enough halvings to reach a pixel.
constexpr int kMaxHalvings = 24;

// 3, 2, 1 or 0 decimals by size.
int Decimals(float v) { return v < 0.9995f ? 3 : v < 9.995f ? 2 : v < 99.95f ? 1 : 0; }

}  // namespace

// Example: 45 NM gives 45 / 20 = 2.25, truncated to 2, plus 1 = 3 segments. 0 NM gives 1 segment,
// and 700 NM gives 36, capped at 30.
int LegSegments(float rangeNm) {
    const int n = static_cast<int>(rangeNm / 20.0f) + 1;
    return n > 30 ? 30 : n;
}

std::vector<WinPoint> BuildLegPolyline(ChartPlot& plot, const position& from,
                                       const position& to) {
    const vec v = to - from;
    const int n = LegSegments(v.Range());
    const float step = v.Range() / static_cast<float>(n);
    std::vector<WinPoint> points;
    points.reserve(static_cast<std::size_t>(n) + 2);
    bool inside = false;
    WinPoint r;
    if (Inside(plot, from)) {
        r = Project(plot, from);
        points.push_back(r);
        inside = true;
    }
    const auto along = [&](float distance) { return from + vec(distance, v.Bearing()); };
    for (int i = 1; i <= n; ++i) {
        // The last point is the mark itself rather than a point recomputed along the bearing, so
        // the line ends exactly on the mark.
        const position p = i == n ? to : along(static_cast<float>(i) * step);
        const bool pIn = Inside(plot, p);
        if (pIn && inside) {
            points.push_back(Project(plot, p));
        } else if (pIn) {
            position q = p;
            // Tries (i - 1/2), (i - 1/4), (i - 1/8)... of a step, moving from the segment's middle
            // towards the inside point p. If all 24 tries are outside, q keeps the last one tried.
            for (int k = 2, h = 0; h < kMaxHalvings; k *= 2, ++h) {
                q = along((static_cast<float>(i) - 1.0f / static_cast<float>(k)) * step);
                if (Inside(plot, q)) break;
            }
            const WinPoint e = Project(plot, q), c = Project(plot, p);
            // Reflects the inside point through the crossing so the line runs on past the edge.
            // For example, e (100, 50) and c (120, 60) give (80, 40).
            const WinPoint mirrored{2 * e.x - c.x, 2 * e.y - c.y};
            points.push_back(mirrored);
            points.push_back(c);
            r = mirrored;
            inside = true;
        } else if (inside) {
            position q = p;
            for (int k = 2, h = 0; h < kMaxHalvings; k *= 2, ++h) {
                // Here the previous point was inside, so the tries at (i - 1 + 1/k) of a step move
                // from the segment's middle back towards it.
                q = along((static_cast<float>(i) - 1.0f + 1.0f / static_cast<float>(k)) * step);
                if (Inside(plot, q)) break;
            }
            const WinPoint e = Project(plot, q);
            points.push_back({2 * e.x - r.x, 2 * e.y - r.y});
            inside = false;
        }
    }
    return points;
}

void UpdateRoundings(const std::vector<position>& points, int p, std::vector<int>& roundings) {
    const int count = static_cast<int>(points.size());
    if (count < 3 || p <= 0 || p >= count) return;
    roundings.resize(points.size(), 0);
    for (int j = p - 1; j <= p + 1; ++j) {
        if (j <= 0 || j >= count - 1) continue;
        const vec in = points[static_cast<std::size_t>(j)] - points[static_cast<std::size_t>(j - 1)];
        const vec out = points[static_cast<std::size_t>(j + 1)] - points[static_cast<std::size_t>(j)];
        // std::remainder folds the difference into [-180, 180]. Inbound 350 and outbound 10 give
        // -340, which folds to 20, so the mark is rounded to starboard.
        const float turn = std::remainder(out.Bearing() - in.Bearing(), 360.0f);
        roundings[static_cast<std::size_t>(j)] = turn >= 0.0f || turn == -180.0f ? 1 : 0;
    }
}

float LabelBearing(float trueBearing, float variation) {
    float b = trueBearing - variation;
    if (b < -0.5f) b += 360.0f;
    // Example: true 359.7 with no variation becomes -0.3 here and is then clamped to 0, so the
    // label never reads 360.
    if (b >= 359.5f) b -= 360.0f;
    if (b < 0.0f) b = 0.0f;
    return b;
}

std::string LegLabelFirstLine(float rangeNm, float magneticBearing) {
    return FormatText("%*.*f  %03.0f", 5, Decimals(rangeNm), rangeNm, magneticBearing);
}

std::string LegLabelTotalLine(float totalNm) {
    return FormatText("Total %*.*f", 5, Decimals(totalNm), totalNm);
}
