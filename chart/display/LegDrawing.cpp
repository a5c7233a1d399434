#include "LegDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

/// The first of from + ((base + d/2) step), from + ((base + d/4) step)... (d the direction,
/// +1 or -1) that lies inside; from + base step, the point known to be inside, when none does.
position EdgeCandidate(const position& from, const vec& v, double step, double base,
                       int direction, const GeoBox& view) {
    double part = 0.5;
    position c;
    for (int k = 0; k < kEdgeHalvings; ++k, part *= 0.5) {
        c = from + vec(static_cast<float>((base + direction * part) * step), v.Bearing());
        if (view.Contains(c)) return c;
    }
    // Not found within the search: the point known to be inside.
    return from + vec(static_cast<float>(base * step), v.Bearing());
}

}  // namespace

void DrawLeg(const position& from, int fromX, int fromY, const position& to, const LegCut& cut,
             const GeoBox& view, ScreenProjector& projector, LineSink& sink, int& x, int& y) {
    x = fromX;
    y = fromY;
    const vec v = to - from;
    const double range = v.Range();
    if (!std::isfinite(range) || !(cut.segmentNm > 0.0)) return;
    const double pieces = std::min<double>(std::floor(range / cut.segmentNm) + 1.0,
                                           std::max(1, cut.maxSegments));
    const int n = static_cast<int>(pieces);
    const double step = range / n;
    bool inside = view.Contains(from);
    for (int j = 1; j <= n; ++j) {
        const position q = from + vec(static_cast<float>(j * step), v.Bearing());
        if (view.Contains(q)) {
            int qx = 0;
            int qy = 0;
            projector.ToScreen(q, qx, qy);
            if (inside) {
                sink.Line(x, y, qx, qy);
            } else {
                // Entering: halve back from q towards the last point outside.
                const position c = EdgeCandidate(from, v, step, j, -1, view);
                int cx = 0;
                int cy = 0;
                projector.ToScreen(c, cx, cy);
                sink.Line(qx + 2 * (cx - qx), qy + 2 * (cy - qy), qx, qy);
                inside = true;
            }
            x = qx;
            y = qy;
        } else if (inside) {
            // Leaving: halve forward from the last point inside.
            const position c = EdgeCandidate(from, v, step, j - 1, +1, view);
            int cx = 0;
            int cy = 0;
            projector.ToScreen(c, cx, cy);
            sink.Line(x, y, x + 2 * (cx - x), y + 2 * (cy - y));
            inside = false;
            x = cx;
            y = cy;
        }
    }
}
