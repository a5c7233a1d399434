/*
 * Holds a route being built from the waypoint file. ReadWaypoints loads the areas and their
 * waypoints, and Resort keeps each area's display order by file index or by name. Choose, Delete
 * and SwitchRounding edit the steps, which refer to a waypoint by area and its place in that area.
 * LoadRoute appends the steps of a route file, matched by area and name, and Text and Save write
 * the steps back in that layout.
 */
#include "SelectRoute.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "AtomicFile.h"
#include "TextLines.h"
#include "TextUtil.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {

constexpr std::size_t kRouteLineChars = 79;

// Exactly 10 characters, truncated or padded with spaces on the right.
std::string Padded(const std::string& s) { return FormatText("%-10.10s", s.c_str()); }

bool BeginsWith(const std::string& text, const std::string& token) {
    return text.compare(0, token.size(), token) == 0;
}

// Compares up to the shorter length, then puts the shorter string first.
int CompareNoCase(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = AsciiLower(static_cast<unsigned char>(a[i])) -
                      AsciiLower(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

}  // namespace

void RouteSelection::ReadWaypoints(const std::filesystem::path& file) {
    m_areas.clear();
    m_steps.clear();
    m_byName = false;
    std::vector<TextLine> lines;
    if (!ReadTextLines(file, kRouteLineChars, lines)) return;
    int counter = 0;
    bool open = false;
    for (const auto& l : lines) {
        const auto& t = l.tokens;
        // Lines before the first area header are skipped and not counted as waypoints.
        if (!open) {
            if (t.size() != 1) continue;
            if (t[0][0] == '=') break;
            m_areas.push_back({t[0], {}, {}});
            open = true;
            continue;
        }
        if (t.empty()) continue;
        if (t.size() == 1) {
            if (t[0][0] == '=') break;
            m_areas.push_back({t[0], {}, {}});
        } else if (t.size() == 5) {
            m_areas.back().waypoints.push_back(
                {Padded(m_areas.back().name), Padded(t[1]), t[2].substr(0, 3), counter++});
        } else {
            // Any other line ends the reading.
            break;
        }
    }
    // m_byName was reset, so each order follows the file index.
    Resort();
}

void RouteSelection::Resort() {
    for (auto& a : m_areas) {
        a.order.resize(a.waypoints.size());
        for (std::size_t i = 0; i < a.order.size(); ++i) a.order[i] = static_cast<int>(i);
        const auto less = [&](int x, int y) {
            const auto& wx = a.waypoints[static_cast<std::size_t>(x)];
            const auto& wy = a.waypoints[static_cast<std::size_t>(y)];
            return m_byName ? CompareNoCase(wx.name, wy.name) < 0 : wx.index < wy.index;
        };
        // The sort is stable, so waypoints with equal names keep their file order.
        std::stable_sort(a.order.begin(), a.order.end(), less);
    }
}

bool RouteSelection::ToggleSort() {
    m_byName = !m_byName;
    Resort();
    return m_byName;
}

bool RouteSelection::LoadRoute(const std::filesystem::path& file) {
    std::vector<TextLine> lines;
    if (!ReadTextLines(file, kRouteLineChars, lines)) return false;
    for (const auto& l : lines) {
        const auto& t = l.tokens;
        if (t.size() != 4) break;
        for (std::size_t a = 0; a < m_areas.size(); ++a) {
            // A route token lacks the trailing spaces Padded adds, so it matches as a prefix; a
            // step with no matching waypoint is dropped.
            if (!BeginsWith(Padded(m_areas[a].name), t[2])) continue;
            const auto& ws = m_areas[a].waypoints;
            for (std::size_t w = 0; w < ws.size(); ++w) {
                if (!BeginsWith(ws[w].name, t[3])) continue;
                m_steps.push_back({t[0][0] == '1' ? 1 : 0, static_cast<int>(a), static_cast<int>(w)});
                break;
            }
            break;  // the first matching area only
        }
    }
    return true;
}

bool RouteSelection::Choose(int area, int row, int before) {
    if (area < 0 || area >= static_cast<int>(m_areas.size())) return false;
    const auto& order = m_areas[static_cast<std::size_t>(area)].order;
    if (row < 0 || row >= static_cast<int>(order.size())) return false;
    // row counts in the display order, so order maps it to the waypoint's place in the area; a new
    // step rounds to port.
    const RouteSelectionStep step{0, area, order[static_cast<std::size_t>(row)]};
    const int place = before < 0 || before > static_cast<int>(m_steps.size())
                          ? static_cast<int>(m_steps.size())
                          : before;
    const auto same = [&](int i) {
        if (i < 0 || i >= static_cast<int>(m_steps.size())) return false;
        const auto& s = m_steps[static_cast<std::size_t>(i)];
        return s.area == step.area && s.waypoint == step.waypoint;
    };
    // Only a neighbour on either side counts as a repeat; the same waypoint further away is
    // allowed.
    if (same(place - 1) || same(place)) {
        Ui().MessageBox("repeated waypoint", MB_OK);
        return false;
    }
    m_steps.insert(m_steps.begin() + place, step);
    return true;
}

void RouteSelection::Delete(int step) {
    if (step >= 0 && step < static_cast<int>(m_steps.size())) m_steps.erase(m_steps.begin() + step);
}

void RouteSelection::SwitchRounding(int step) {
    if (m_steps.empty()) return;
    // An out-of-range step switches the last step.
    if (step < 0 || step >= static_cast<int>(m_steps.size())) step = static_cast<int>(m_steps.size()) - 1;
    auto& s = m_steps[static_cast<std::size_t>(step)];
    s.rounding = 1 - s.rounding;
}

std::string RouteSelection::Text() const {
    std::string text;
    for (const auto& s : m_steps) {
        const RouteWaypoint& w = WaypointOf(s);
        // w.area and w.name are already padded to 10, so each line holds rounding, file index,
        // area and name.
        text += FormatText("%3d %3d %10s %10s\n", s.rounding, w.index, w.area.c_str(), w.name.c_str());
    }
    return text + "\n";
}

bool RouteSelection::Save(const std::filesystem::path& file) const {
    if (m_steps.size() < 2) {
        Ui().MessageBox("At least two waypoints are required in a route", MB_OK);
        return false;
    }
    // Through a temporary file and a rename: a failed write leaves the old route as it was, and
    // the navigator is told the file and the reason.
    return WriteFileOrTell(file, Text());
}

std::string RouteSelection::StepText(int step) const {
    const auto& s = m_steps[static_cast<std::size_t>(step)];
    return StepText(WaypointOf(s), s.rounding);
}

std::string RouteSelection::StepText(const RouteWaypoint& w, int rounding) {
    return FormatText("%c %s %s", rounding != 0 ? 'S' : 'P', w.area.c_str(), w.name.c_str());
}
