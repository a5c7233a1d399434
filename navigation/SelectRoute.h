#pragma once
// What the Select Route dialog works on: the areas and waypoints of the waypoint file, and the
// route being built as steps over them, each rounded to port or starboard. Routes are read from
// and written to route files ("selseq.d", "*.rt"): "%3d %3d %10s %10s" a step (rounding,
// waypoint index, area, name) and an empty line at the end.

#include <filesystem>
#include <string>
#include <vector>

struct RouteWaypoint {
    std::string area;  ///< padded with blanks to 10
    std::string name;  ///< padded with blanks to 10
    std::string code;  ///< at most 3 characters
    int index = 0;     ///< the waypoint's index in the file
};

struct RouteArea {
    std::string name;
    std::vector<RouteWaypoint> waypoints;  ///< file order
    std::vector<int> order;                ///< display order: indices into waypoints
};

struct RouteSelectionStep {
    int rounding = 0;  ///< 0 port, 1 starboard
    int area = 0;
    int waypoint = 0;  ///< index into the area's waypoints
};

class RouteSelection {
public:
    /// Reads the areas; a missing file gives none. Sort order back to by index.
    void ReadWaypoints(const std::filesystem::path& file);
    /// Appends the steps of a route file whose waypoints are found by area and name (each a
    /// beginning of the padded texts); other lines are passed over, and a line without exactly
    /// four tokens ends the reading. False when the file cannot be read.
    bool LoadRoute(const std::filesystem::path& file);
    /// Puts the waypoint at display row `row` of area `area` before step `before` (-1: at the
    /// end) as a port step. False, with the message "repeated waypoint", when the step before
    /// that place or the step at it is the same waypoint.
    bool Choose(int area, int row, int before);
    void Delete(int step);
    /// The step (the last when -1) changes side.
    void SwitchRounding(int step);
    /// By index and by name (case blind) in turn; true when now by name.
    bool ToggleSort();
    void Clear() { m_steps.clear(); }
    /// With fewer than two steps the message "At least two waypoints are required in a route"
    /// and false; else the route is written (false when the file cannot be written: the
    /// navigator is told the file and the reason, and the old file stays).
    bool Save(const std::filesystem::path& file) const;
    /// The route file's text.
    std::string Text() const;
    /// "P Area       Name      " as the route list shows a step.
    std::string StepText(int step) const;
    /// The route list's row of a step to waypoint w, rounded to starboard (rounding != 0) or port:
    /// "S <area> <name>".
    static std::string StepText(const RouteWaypoint& w, int rounding);

    const std::vector<RouteArea>& Areas() const { return m_areas; }
    const std::vector<RouteSelectionStep>& Steps() const { return m_steps; }
    const RouteWaypoint& WaypointOf(const RouteSelectionStep& s) const {
        return m_areas[static_cast<std::size_t>(s.area)].waypoints[static_cast<std::size_t>(s.waypoint)];
    }
    bool SortedByName() const { return m_byName; }

private:
    void Resort();
    std::vector<RouteArea> m_areas;
    std::vector<RouteSelectionStep> m_steps;
    bool m_byName = false;
};
