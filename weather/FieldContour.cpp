/*
 * Builds the contour model of a field once and draws from it on demand. The constructor splits
 * each cell whose corners are all numbers into four triangles about its centre, records the range
 * of the numeric values, and picks highs and lows. It returns with nothing built when the arrays
 * are smaller than the cell counts need. Levels turns the range and the interval into one level
 * list, which Compute passes to Contour for every triangle.
 */
#include "FieldContour.h"

#include <algorithm>
#include <cmath>
#include <optional>

FieldContour::FieldContour(const Array2D<float>& values, const Array2D<ContourPoint>& points,
                           int cellsC, int cellsR, float interval)
    : m_interval(interval) {
    const int R = cellsR, C = cellsC;
    if (R < 1 || C < 1 || values.Rows() < R + 1 || values.Columns() < C + 1 ||
        points.Rows() < R + 1 || points.Columns() < C + 1)
        return;
    const auto V = [&](int r, int c) { return values.Item(r, c); };
    const auto P = [&](int r, int c) { return points.Item(r, c); };
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            // The corners go a, b, d, e around the cell. The centre's pixel is the midpoint,
            // summed in 64 bits: x0 10 and x1 30 give 20.
            const int x0 = P(r, c).x, x1 = P(r + 1, c + 1).x, y0 = P(r, c).y, y1 = P(r, c + 1).y;
            const Vertex a{V(r, c), {x0, y0}}, b{V(r + 1, c), {x1, y0}}, d{V(r + 1, c + 1), {x1, y1}},
                e{V(r, c + 1), {x0, y1}};
            const Vertex centre{(a.value + b.value + d.value + e.value) / 4.0f,
                                {static_cast<int32_t>((static_cast<int64_t>(x0) + x1) / 2),
                                 static_cast<int32_t>((static_cast<int64_t>(y0) + y1) / 2)}};
            // The centre is a number only when all four corners are.
            if (!std::isfinite(centre.value)) continue;
            m_triangles.push_back({{a, b, centre}});
            m_triangles.push_back({{b, d, centre}});
            m_triangles.push_back({{d, e, centre}});
            m_triangles.push_back({{e, a, centre}});
        }
    bool any = false;
    // The first finite value seeds both ends through any. With no finite value both ends stay 0,
    // but then no triangle was built and Levels returns nothing.
    for (int r = 0; r <= R; ++r)
        for (int c = 0; c <= C; ++c) {
            const float v = V(r, c);
            if (!std::isfinite(v)) continue;
            m_minimum = any ? std::min(m_minimum, v) : v;
            m_maximum = any ? std::max(m_maximum, v) : v;
            any = true;
        }
    std::vector<char> flags(static_cast<std::size_t>(R) * static_cast<std::size_t>(C), 0);
    const auto flag = [&](int r, int c) -> char& { return flags[static_cast<std::size_t>(r) * C + c]; };
    // Starting at 3 and stopping before R - 2 keeps the block, rows r - 2 to r + 1, inside the R x
    // C flags. A block that overlaps one already claimed is skipped, so the extremes found earlier
    // in row order win.
    for (int r = 3; r < R - 2; ++r)
        for (int c = 3; c < C - 2; ++c) {
            bool blocked = false;
            for (int i = r - 2; i <= r + 1; ++i)
                for (int j = c - 2; j <= c + 1; ++j) blocked |= flag(i, j) != 0;
            if (blocked) continue;
            bool low = true, high = true;
            for (int i = r - 2; i <= r + 1; ++i)
                for (int j = c - 2; j <= c + 1; ++j) {
                    if (i == r && j == c) continue;
                    low &= V(i, j) >= V(r, c);
                    high &= V(i, j) < V(r, c);
                }
            if (!low && !high) continue;
            (high ? m_highs : m_lows).push_back(P(r, c));
            for (int i = r - 2; i <= r + 1; ++i)
                for (int j = c - 2; j <= c + 1; ++j) flag(i, j) = 1;
        }
}

std::vector<float> FieldContour::Levels() const {
    std::vector<float> levels;
    if (!(m_interval > 0.0f) || m_triangles.empty() || !std::isfinite(m_minimum) ||
        !std::isfinite(m_maximum))
        return levels;
    const double span = (static_cast<double>(m_maximum) - m_minimum) / m_interval;
    // A field whose range holds more levels than a window has pixels cannot be drawn usefully.
    if (span > 100000.0) return levels;
    // With a minimum of 1003, a maximum of 1017 and an interval of 4, span 3.5 gives n = 7, k =
    // 251 and k0 = 250, so the levels run from 1000 to 1024 in steps of 4.
    const int n = static_cast<int>(std::ceil(span)) + 3;
    // The first multiple at or above the minimum, counted from 0 up, less one.
    const double k = std::ceil(m_minimum / m_interval);
    const double k0 = std::max(k, 0.0) - 1.0;
    for (int i = 0; i < n; ++i) levels.push_back(static_cast<float>((k0 + i) * m_interval));
    return levels;
}

void FieldContour::Compute(std::vector<ContourSegment>* out) const {
    const std::vector<float> levels = Levels();
    if (levels.empty()) return;
    for (const Triangle& t : m_triangles) Contour(t, levels, out);
}

void FieldContour::Contour(const Triangle& t, const std::vector<float>& levels,
                           std::vector<ContourSegment>* out) const {
    const auto cross = [](const Vertex& u, const Vertex& w, float level) -> std::optional<ContourPoint> {
        if (level < std::min(u.value, w.value) || level > std::max(u.value, w.value)) return std::nullopt;
        // Edge ends less than 0.001 apart give no crossing, which also keeps the division away
        // from zero. Otherwise the crossing is interpolated and rounded to the nearest pixel:
        // values 1000 at x 0 and 1008 at x 16 cross level 1004 at x 8.
        if (std::fabs(w.value - u.value) < 0.001f) return std::nullopt;
        const double f = (level - u.value) / (w.value - u.value);
        const double x = u.at.x + (w.at.x - u.at.x) * f, y = u.at.y + (w.at.y - u.at.y) * f;
        return ContourPoint{static_cast<int32_t>(std::floor(x + 0.5)), static_cast<int32_t>(std::floor(y + 0.5))};
    };
    const auto add = [out](const ContourPoint& p, const ContourPoint& q) {
        out->push_back({static_cast<float>(p.x), static_cast<float>(q.x), static_cast<float>(p.y),
                        static_cast<float>(q.y)});
    };
    const Vertex &a = t.v[0], &b = t.v[1], &c = t.v[2];
    // The levels ascend, so those below the edge are skipped and the first one above it ends the
    // loop. A level crossing a-b is joined to its crossing on each of the other two edges.
    for (float level : levels) {
        if (level < std::min(a.value, b.value)) continue;
        if (level > std::max(a.value, b.value)) break;
        if (const auto p = cross(a, b, level)) {
            if (const auto q = cross(a, c, level)) add(*p, *q);
            if (const auto q = cross(b, c, level)) add(*p, *q);
        }
    }
    // This pass adds the segments of the levels that cross both a-c and b-c.
    for (float level : levels) {
        if (level < std::min(a.value, c.value)) continue;
        if (level > std::max(a.value, c.value)) break;
        const auto p = cross(a, c, level), q = cross(b, c, level);
        if (p && q) add(*p, *q);
    }
}
