// The sample course of the data folder lies at sea on the sample charts that show it: no mark
// stands on a chart's land, and no straight line from the start to a mark of the route, nor any
// leg of the route, meets a shoreline.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NordlyxEngine.h"
#include "NordlyxItems.h"
#include "TestSupport.h"
#include "WaypointStore.h"

namespace {

// The land of a chart made by nordlyx_make_chart: the area items of its shoreline levels (1 land,
// 2 lakes, 3 islands in lakes, 4 ponds), in chart units. Each level is drawn over the one before,
// so a point is on land when the highest level whose area holds it is odd.
class ChartLand {
public:
    explicit ChartLand(const std::filesystem::path& chart) {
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
                nordlyx::PointDecoder(0, 0, end - first)
                    .List(block.data() + first, end - first, true, points);
                Area area{level, {}};
                for (const auto& p : points) area.outline.push_back({double(p.x), double(p.y)});
                if (area.outline.size() >= 3) m_areas.push_back(std::move(area));
            }
        }
    }

    size_t AreaCount() const { return m_areas.size(); }

    bool IsLand(const position& p) const {
        const Point q = ToChart(p);
        int top = 0;
        for (const Area& a : m_areas)
            if (a.level > top && Holds(a.outline, q)) top = a.level;
        return top % 2 == 1;
    }

    /// How far along the line from a to b (0 at a, 1 at b) it first crosses the edge of an area;
    /// none when it crosses none.
    std::optional<double> FirstShore(const position& a, const position& b) const {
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

private:
    struct Point {
        double x, y;
    };
    struct Area {
        int level;
        std::vector<Point> outline;
    };

    // The layer codes the chart maker gives the levels' areas.
    static int LevelOfLayer(int code) {
        switch (code) {
        case 51: return 1;
        case 54: return 2;
        case 55: return 3;
        case 56: return 4;
        default: return 0;
        }
    }

    Point ToChart(const position& p) const {
        const double lon = p.Lon() * (1e7 / geo::kUnitsPerDegreeReal);
        const double lat = p.Lat() * (1e7 / geo::kUnitsPerDegreeReal);
        return {(lon - m_originLon) * m_range / m_width, (lat - m_originLat) * m_range / m_height};
    }

    // Even-odd rule, as the chart fills its areas.
    static bool Holds(const std::vector<Point>& ring, Point p) {
        bool in = false;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const Point& a = ring[i];
            const Point& b = ring[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                in = !in;
        }
        return in;
    }

    // Where segment p-q meets segment c-d, as the fraction of the way from p to q.
    static std::optional<double> Crossing(Point p, Point q, Point c, Point d) {
        const double rx = q.x - p.x, ry = q.y - p.y, sx = d.x - c.x, sy = d.y - c.y;
        const double denom = rx * sy - ry * sx;
        if (denom == 0) return std::nullopt;  // parallel: an edge along the line is met at its ends
        const double t = ((c.x - p.x) * sy - (c.y - p.y) * sx) / denom;
        const double u = ((c.x - p.x) * ry - (c.y - p.y) * rx) / denom;
        if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
        return t;
    }

    std::vector<Area> m_areas;
    double m_originLon = 0, m_originLat = 0, m_width = 1, m_height = 1, m_range = 1;
};

std::string Where(const position& p) {
    position q(p);
    return std::string(q.LatitudeText()) + " " + q.LongitudeText();
}

position At(const char* lat, const char* lon) {
    position p;
    p.SetLatitudeText(lat);
    p.SetLongitudeText(lon);
    return p;
}

// The point a fraction t of the way from a to b.
position Along(const position& a, const position& b, double t) {
    return position(a.Lat() + int32_t(std::lround((b.Lat() - a.Lat()) * t)),
                    a.Lon() + int32_t(std::lround((b.Lon() - a.Lon()) * t)));
}

TEST(SampleCourse, EveryMarkAndLineOfTheCourseLiesAtSeaOnEverySampleChart) {
    TempDataFolder data;
    RecordingUi ui;
    data.CopySample("j_way01.d");
    data.CopySample("selseq.d");
    WaypointStore store;
    store.SetPaths(data.Path(), data.Path());
    store.Load();
    ASSERT_GT(store.WaypointCount(), 0);
    ASSERT_GE(store.RouteStepCount(), 2);
    std::vector<Waypoint> marks(size_t(store.WaypointCount()));
    for (int32_t i = 0; i < store.WaypointCount(); ++i) store.GetWaypoint(i, marks[size_t(i)]);

    // The lines from the start to each mark of the route, and the route's legs, each once.
    Waypoint start, previous;
    store.GetRouteStep(0, start);
    store.GetRouteStep(0, previous);
    std::vector<std::pair<Waypoint, Waypoint>> lines;
    const auto add = [&lines](const Waypoint& a, const Waypoint& b) {
        if (a.SameRecord(b)) return;
        for (const auto& [c, d] : lines)
            if ((c.SameRecord(a) && d.SameRecord(b)) || (c.SameRecord(b) && d.SameRecord(a)))
                return;
        lines.emplace_back(a, b);
    };
    for (int32_t s = 1; s < store.RouteStepCount(); ++s) {
        Waypoint mark;
        store.GetRouteStep(s, mark);
        add(start, mark);
        add(previous, mark);
        previous = mark;
    }
    store.Close();

    // Each chart with a point its land test must find on land, so that a chart read wrongly
    // cannot pass for open sea.
    const struct {
        const char* chart;
        const char* landLat;
        const char* landLon;
    } charts[] = {
        {"HANKO.b", "5952.4000N", "02323.5000E"},    // the island north of the course
        {"GULFFIN.b", "5952.4000N", "02323.5000E"},  // the same island
        {"nxworld.b", "6100.0000N", "02500.0000E"},  // inland Finland
    };
    for (const auto& c : charts) {
        SCOPED_TRACE(c.chart);
        const ChartLand land(SampleDataDir() / "nordlyxs" / c.chart);
        ASSERT_GT(land.AreaCount(), 0u) << "the chart's land areas are read";
        ASSERT_TRUE(land.IsLand(At(c.landLat, c.landLon)));
        for (const Waypoint& w : marks)
            EXPECT_FALSE(land.IsLand(w)) << w.Name() << " at " << Where(w) << " lies on land";
        for (const auto& [from, to] : lines) {
            const auto t = land.FirstShore(from, to);
            if (!t) continue;
            const position shore = Along(from, to, *t);
            char range[16];
            std::snprintf(range, sizeof range, "%.2f", (shore - from).Range());
            ADD_FAILURE() << from.Name() << " to " << to.Name() << " meets the shore " << range
                          << " NM from " << from.Name() << ", at " << Where(shore);
        }
    }
}

}  // namespace
