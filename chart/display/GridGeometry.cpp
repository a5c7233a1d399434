/*
 * Lays out and draws the distance grid. PrepareGrid picks a centre: the boat in boat mode,
 * otherwise the middle of the view, allowing for a view that crosses the 180th meridian. From that
 * centre it steps one spacing at a time to the farthest point still in view, the base.
 * DrawGridLines then walks back from the base along the far bearing, drawing one rung per spacing
 * through DrawRung and joining each rung's nodes to the previous rung's nodes of the same number.
 * The GridPlan that PrepareGrid returns is the only state the two share, so PrepareGrid must run
 * first.
 */
#include "GridGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "FloatValue.h"

namespace {

// Radians in one position unit: a unit is 1/360000 degree, and a radian is 57.29578 degrees.
constexpr double kRadiansPerUnit = 1.0 / (360000.0 * 57.29578);

// True when the screen path a-b-c stops going forward, that is, when the step from b to c is at
// right angles to a-b or points back against it. The products are taken in 64 bits so far-off
// projected points cannot overflow. Example: a (0,0), b (10,0), c (5,0) gives (5-10) x (10-0) =
// -50, which is a turn back.
bool TurnsBack(const WindowPoint& a, const WindowPoint& b, const WindowPoint& c) {
    // (c - b) . (b - a) <= 0
    return static_cast<long long>(c.x - b.x) * (b.x - a.x) +
               static_cast<long long>(c.y - b.y) * (b.y - a.y) <=
           0;
}

/// The longitude step (units) of one spacing along the parallel through lat.
int32_t ParallelStep(float spacingNm, int32_t lat, int side) {
    // The cosine is held at its value for 89.9 degrees so that the division below stays finite
    // near the poles.
    const double c = std::max(std::cos(lat * kRadiansPerUnit), kGridMinCosLatitude);
    // One nautical mile is one minute of latitude, which is 6000 units, and it widens by
    // 1/cos(lat) along a parallel. At 60 degrees a 1 nm spacing is 6000 / 0.5 = 12000 units.
    double dl = std::trunc(spacingNm * 6000.0 / c);
    dl = std::min(dl, static_cast<double>(geo::kHalfTurn));
    // Side 270 steps west (negative longitude); side 90 steps east.
    return static_cast<int32_t>(side > 180 ? -dl : dl);
}

// One drawn rung: its positions and their window points, where index k is node k. The next rung
// joins its own node k to this one.
struct Rung {
    std::vector<position> nodes;
    std::vector<WindowPoint> points;
};

/// The nodes of one rung from start along direction (or the parallel), drawn to from the start;
/// after each line the connector to the previous rung's node of the same number.
void DrawRung(const position& start, const WindowPoint& startPoint, float direction, int side,
              const GridPlan& plan, int gridType, const GeoBox& view, ScreenProjector& projector,
              LineSink& sink, const Rung* previous, Rung& out) {
    // Node 0 is the rung's start, which the caller has already projected.
    out.nodes.assign(1, start);
    out.points.assign(1, startPoint);
    // Only the latitude-circles type (1) steps in longitude; every other type steps along the
    // great circle in direction.
    const int32_t dl = gridType == 1 ? ParallelStep(plan.spacingNm, start.Lat(), side) : 0;
    for (int k = 1; k < kGridMaxNodes; ++k) {
        // The longitude sum is taken in 64 bits and held within two turns either way before
        // narrowing, so k x dl cannot overflow int32.
        const position node =
            gridType == 1
                ? position(start.Lat(), static_cast<int32_t>(std::clamp<int64_t>(
                                            int64_t{start.Lon()} + int64_t{k} * dl,
                                            -2 * int64_t{geo::kFullTurn}, 2 * int64_t{geo::kFullTurn})))
                : start + vec(static_cast<float>(k * plan.spacingNm), direction);
        if (!view.Contains(node)) break;
        WindowPoint p;
        projector.ToScreen(node, p.x, p.y);
        // From node 2 on, the rung also ends where the projection folds it back on screen.
        if (k >= 2 && TurnsBack(out.points[k - 2], out.points[k - 1], p)) break;
        sink.Line(out.points[k - 1].x, out.points[k - 1].y, p.x, p.y);
        // The connector is drawn only while the previous rung reached this node number.
        if (previous && k < static_cast<int>(previous->points.size()))
            sink.Line(p.x, p.y, previous->points[k].x, previous->points[k].y);
        out.nodes.push_back(node);
        out.points.push_back(p);
    }
}

}  // namespace

std::optional<GridPlan> PrepareGrid(const GeoBox& view, float& spacingNm, int gridType,
                                    bool chartShown, const position& boat,
                                    const position& waypoint) {
    // The longitude width is taken in 64 bits. A box with east <= west crosses the 180th meridian
    // and has a full turn added.
    int64_t span = int64_t{view.east} - view.west;
    if (view.east <= view.west) span += geo::kFullTurn;
    // 108000000 units is 300 degrees.
    if (span > 108000000) return std::nullopt;
    const vec diagonal = position(view.north, view.west) - position(view.south, view.east);
    // This keeps about a hundred spacings across the diagonal at most. Example: a 500 nm diagonal
    // raises a 2 nm spacing to 5 nm, and the raised value is written back through the reference.
    if (diagonal.Range() / 100.0f > spacingNm) spacingNm = diagonal.Range() / 100.0f;
    // NaN fails the > test, so zero, negative, NaN and infinite spacings all give no grid.
    if (!(spacingNm > 0.0f) || !std::isfinite(spacingNm)) return std::nullopt;

    GridPlan plan;
    plan.spacingNm = spacingNm;
    float stepBearing = 180.0f;
    position centre;
    if (gridType == 0 && chartShown && view.Contains(boat)) {
        centre = boat;
        plan.boatMode = true;
        plan.axisBearing = (waypoint - centre).Bearing();
        // Stepping goes away from the waypoint, so the base lies behind the boat and the rungs are
        // later drawn towards the mark.
        stepBearing = NormaliseBearing(plan.axisBearing + 180.0f);
    } else {
        // Across the 180th meridian, east is taken a turn further on and the result is brought
        // back into range. Example: west 170 and east -170 degrees give (170 - 170 + 360) / 2 =
        // 180 degrees.
        int64_t lon = (int64_t{view.west} + view.east) / 2;
        if (view.east <= view.west) {
            lon = (int64_t{view.west} + view.east + geo::kFullTurn) / 2;
            if (lon > geo::kHalfTurn) lon -= geo::kFullTurn;
        }
        centre = position(static_cast<int32_t>((int64_t{view.north} + view.south) / 2),
                          static_cast<int32_t>(lon));
    }
    plan.base = centre;
    // Outside boat mode the step bearing is 180, so the base ends up the southernmost point in
    // view. If no step fits, the base stays the centre.
    for (int m = 1; m < kGridMaxRungs; ++m) {
        const position p = centre + vec(static_cast<float>(m * spacingNm), stepBearing);
        if (!view.Contains(p)) break;
        plan.base = p;
    }
    // When no step fitted, base equals centre, so the axis bearing is used instead of the bearing
    // of a zero-length vector.
    if (plan.boatMode)
        plan.farBearing =
            plan.base == centre ? plan.axisBearing : (centre - plan.base).Bearing();
    return plan;
}

position GridLabelPoint(const GridPlan& plan) {
    // Outside boat mode the label point is always north of the base.
    return plan.base + vec(plan.spacingNm * 0.5f, plan.boatMode ? plan.farBearing : 0.0f);
}

// Called once per side; each call draws that side's half of every rung, starting from the base
// rung.
void DrawGridLines(const GridPlan& plan, int side, int gridType, const GeoBox& view,
                   ScreenProjector& projector, LineSink& sink) {
    Rung previous;
    Rung current;
    WindowPoint basePoint;
    projector.ToScreen(plan.base, basePoint.x, basePoint.y);
    // In boat mode a rung runs side degrees from the far bearing, across the axis. Otherwise it
    // runs due east or west.
    const float baseDirection =
        plan.boatMode ? NormaliseBearing(static_cast<float>(side) + plan.farBearing)
                      : static_cast<float>(side);
    // The base rung has no earlier rung, so it draws no connectors.
    DrawRung(plan.base, basePoint, baseDirection, side, plan, gridType, view, projector, sink,
             nullptr, previous);
    std::vector<WindowPoint> starts{basePoint};
    for (int m = 1; m < kGridMaxRungs; ++m) {
        const position q = plan.base + vec(static_cast<float>(m * plan.spacingNm), plan.farBearing);
        if (!view.Contains(q)) break;
        // In boat mode the walk also stops 10700 nm from the base.
        if (plan.boatMode && (q - plan.base).Range() > 10700.0f) break;
        // The direction is measured from the bearing back to the base, so each rung stays square
        // to the axis where the great circle has turned.
        const float direction =
            plan.boatMode ? NormaliseBearing((plan.base - q).Bearing() - static_cast<float>(side))
                          : static_cast<float>(side);
        WindowPoint qp;
        projector.ToScreen(q, qp.x, qp.y);
        // Rung starts that fold back on screen end the walk, just as folding nodes end a rung.
        if (m >= 2 && TurnsBack(starts[m - 2], starts[m - 1], qp)) break;
        starts.push_back(qp);
        DrawRung(q, qp, direction, side, plan, gridType, view, projector, sink, &previous,
                 current);
        // The rung just drawn becomes the one the next rung connects to, and its old buffer is
        // reused for output.
        std::swap(previous, current);
    }
}
