#include "ChartLand.h"

#include <utility>

#include "NordlyxEngine.h"
#include "NordlyxItems.h"

// The chart's shoreline levels are area items (1 land, 2 lakes, 3 islands in lakes, 4 ponds), in
// chart units. Each level is drawn over the one before, so a point is on land when the highest
// level whose area holds it is odd.
ChartLand::ChartLand(const std::filesystem::path& chart) {
    nordlyx::NordlyxEngine nx;
    nx.Init();
    if (nx.OpenChart(chart) != 0) return;
    const uint8_t* h = nx.Header();
    m_originLon = nordlyx::LeS32(h + nordlyx::hdr::kOriginLon);
    m_originLat = nordlyx::LeS32(h + nordlyx::hdr::kOriginLat);
    m_width = nordlyx::LeS32(h + nordlyx::hdr::kWidth);
    m_height = nordlyx::LeS32(h + nordlyx::hdr::kHeight);
    m_range = nordlyx::LeS32(h + nordlyx::hdr::kRange);
    const auto& block = nx.Block();
    for (const auto& layer : nx.Layers()) {
        const int level = LevelOfLayer(layer.Code());
        if (level == 0) continue;
        nordlyx::ItemCursor cursor(block.data(), block.size(), layer.offset);
        nordlyx::Item item;
        while (cursor.Next(item) > 0) {
            const size_t fields = nordlyx::FieldsStart(block.data(), item);
            if (item.Kind() != 49 || fields == 0) continue;
            // The style word, then the outline.
            const size_t first = fields + 1, end = item.at + item.length;
            std::vector<nordlyx::ChartPoint> points;
            nordlyx::PointDecoder(0, 0, end - first).List(block.data() + first, end - first, true, points);
            Area area{level, {}};
            for (const auto& p : points) area.outline.push_back({double(p.x), double(p.y)});
            if (area.outline.size() >= 3) m_areas.push_back(std::move(area));
        }
    }
}

bool ChartLand::IsLand(const position& p) const {
    const Point q = ToChart(p);
    int top = 0;
    for (const Area& a : m_areas)
        if (a.level > top && Holds(a.outline, q)) top = a.level;
    return top % 2 == 1;
}

std::optional<double> ChartLand::FirstShore(const position& a, const position& b) const {
    const Point p = ToChart(a), q = ToChart(b);
    std::optional<double> first;
    for (const Area& area : m_areas)
        for (size_t i = 0; i < area.outline.size(); ++i) {
            const Point& c = area.outline[i];
            const Point& d = area.outline[(i + 1) % area.outline.size()];
            const auto t = Crossing(p, q, c, d);
            if (t && (!first || *t < *first)) first = t;
        }
    return first;
}

// The layer codes the chart maker gives the levels' areas.
int ChartLand::LevelOfLayer(int code) {
    switch (code) {
    case 51: return 1;
    case 54: return 2;
    case 55: return 3;
    case 56: return 4;
    default: return 0;
    }
}

ChartLand::Point ChartLand::ToChart(const position& p) const {
    const double lon = p.Lon() * (1e7 / geo::kUnitsPerDegreeReal);
    const double lat = p.Lat() * (1e7 / geo::kUnitsPerDegreeReal);
    return {(lon - m_originLon) * m_range / m_width, (lat - m_originLat) * m_range / m_height};
}

// Even-odd rule, as the chart fills its areas.
bool ChartLand::Holds(const std::vector<Point>& ring, Point p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point& a = ring[i];
        const Point& b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

// Where segment p-q meets segment c-d, as the fraction of the way from p to q.
std::optional<double> ChartLand::Crossing(Point p, Point q, Point c, Point d) {
    const double rx = q.x - p.x, ry = q.y - p.y, sx = d.x - c.x, sy = d.y - c.y;
    const double denom = rx * sy - ry * sx;
    if (denom == 0) return std::nullopt;  // parallel: an edge along the line is met at its ends
    const double t = ((c.x - p.x) * sy - (c.y - p.y) * sx) / denom;
    const double u = ((c.x - p.x) * ry - (c.y - p.y) * rx) / denom;
    if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
    return t;
}
