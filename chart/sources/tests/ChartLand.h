#pragma once
// The land of a chart made by nordlyx_make_chart, read from its shoreline areas, for tests that
// check positions and straight lines against a sample chart's land.
#include <filesystem>
#include <optional>
#include <vector>

#include "Position.h"

class ChartLand {
public:
    /// The land areas of the chart file; none when it does not open.
    explicit ChartLand(const std::filesystem::path& chart);

    size_t AreaCount() const { return m_areas.size(); }
    /// Within the chart's land (inside an area of land, not in a lake).
    bool IsLand(const position& p) const;
    /// How far along the line from a to b (0 at a, 1 at b) it first crosses the edge of an area;
    /// none when it crosses none.
    std::optional<double> FirstShore(const position& a, const position& b) const;

private:
    struct Point {
        double x, y;
    };
    struct Area {
        int level;
        std::vector<Point> outline;
    };

    static int LevelOfLayer(int code);
    Point ToChart(const position& p) const;
    static bool Holds(const std::vector<Point>& ring, Point p);
    static std::optional<double> Crossing(Point p, Point q, Point c, Point d);

    std::vector<Area> m_areas;
    double m_originLon = 0, m_originLat = 0, m_width = 1, m_height = 1, m_range = 1;
};
