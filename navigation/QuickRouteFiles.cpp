/*
 * Rewrites the waypoint file with the quick route's marks in a "qkroute" area at its end, then
 * writes or renumbers the route file to match. SaveQuickMarks must run first: its SavedMarks maps
 * each kept waypoint's old index to its new one, and each (area, name) to its new index.
 * SaveQuickRoute and RenumberRouteFile read only those maps. In the waypoint file one token heads
 * an area, five tokens make a waypoint, and a token starting with '=' ends the list.
 */
#include "QuickRouteFiles.h"

#include <cstdio>

#include "AtomicFile.h"
#include "TextLines.h"
#include "VariableDescriptor.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

constexpr std::size_t kQuickRouteLineChars = 79;
constexpr const char* kQuickArea = "qkroute";

bool IsEndLine(const TextLine& l) { return l.tokens.size() == 1 && l.tokens[0][0] == '='; }

// Areas and names match on their first 10 characters, in SavedMarks and when renumbering.
std::string Key(const std::string& s) { return s.substr(0, 10); }

}  // namespace

std::string QuickMarkName(int k) {
    if (k < 1) k = 1;
    // Each letter covers 100 marks: k = 100 gives q100, k = 101 gives r1.
    const int letter = (k - 1) / 100;
    return FormatText("%c%d", static_cast<char>('q' + letter), k - 100 * letter);
}

QuickArea FindQuickArea(WaypointStore& store) {
    QuickArea area;
    std::vector<TextLine> lines;
    if (!ReadTextLines(store.WaypointTextPath(), kQuickRouteLineChars, lines)) return area;
    int32_t counted = 0;
    bool inQuick = false;
    for (const auto& l : lines) {
        if (l.tokens.size() == 1) {
            if (IsEndLine(l)) break;
            inQuick = l.tokens[0] == kQuickArea;
            // firstIndex is the number of waypoints before the first "qkroute" header; count adds
            // the waypoints of every such header.
            if (inQuick && area.firstIndex < 0) area.firstIndex = counted;
        } else if (l.tokens.size() == 5) {
            if (inQuick) ++area.count;
            ++counted;
        }
    }
    return area;
}

bool RouteUsesQuickMarks(WaypointStore& store) {
    const QuickArea area = FindQuickArea(store);
    if (area.firstIndex < 0) return false;
    for (int32_t s = 0; s < store.RouteStepCount(); ++s) {
        Waypoint w;
        if (!store.GetRouteStep(s, w)) break;
        const int32_t i = w.GetWaypointIndex();
        if (i >= area.firstIndex && i < area.firstIndex + area.count) return true;
    }
    return false;
}

bool SaveQuickMarks(WaypointStore& store, const std::vector<QuickRouteStep>& route,
                    SavedMarks* saved) {
    std::vector<TextLine> lines;
    if (!ReadTextLines(store.WaypointTextPath(), kQuickRouteLineChars, lines)) return false;
    SavedMarks result;
    std::string text;
    int32_t n = 0;    // waypoint lines written
    int32_t old = 0;  // waypoint lines read
    bool skipping = false;
    std::string area;
    for (const auto& l : lines) {
        if (l.tokens.size() == 1) {
            if (IsEndLine(l)) break;
            // The old "qkroute" marks are dropped here; they still advance old, so the old indices
            // after them stay right.
            skipping = l.tokens[0] == kQuickArea;
            area = l.tokens[0];
            if (!skipping) text += l.tokens[0] + "\n";
        } else if (l.tokens.size() == 5) {
            const int32_t oldIndex = old++;
            if (skipping) continue;
            const auto& t = l.tokens;
            text += FormatText("%4d %-10s %-3s %s %s\n", ++n, t[1].c_str(), t[2].c_str(), t[3].c_str(),
                        t[4].c_str());
            // Indices are zero-based: the first waypoint written, "   1", maps to 0.
            result.newIndexOf[oldIndex] = n - 1;
            result.indexByAreaName.emplace(std::make_pair(Key(area), Key(t[1])), n - 1);
        } else if (!skipping) {
            text += "\n";
        }
    }
    text += std::string(kQuickArea) + "\n";
    // With areas A (3 marks), qkroute (2) and B (4), A keeps 0-2, B's old 5-8 become 3-6, and the
    // new marks start at 7.
    result.firstNewMarkIndex = n;
    int k = 0;
    for (const auto& step : route) {
        if (step.quickMark == 0) continue;
        // Marks are named in route order, as SaveQuickRoute counts them.
        const std::string name = QuickMarkName(++k);
        position p(step.pos);
        text += FormatText("%4d ", ++n);
        const std::string lat = p.LatitudeText(), lon = p.LongitudeText();
        text += FormatText("%-10s %-3s %s %s\n", name.c_str(), name.c_str(), lat.c_str(), lon.c_str());
    }
    text += "\n===========\n";
    text += "IMPORTANT: do NOT remove the line above (=====)!\n";

    if (!WriteFileOrTell(store.WaypointTextPath(), text)) return false;
    if (saved != nullptr) *saved = std::move(result);
    return true;
}

bool SaveQuickRoute(WaypointStore& store, const std::vector<QuickRouteStep>& route,
                    const SavedMarks& saved) {
    std::string text;
    int32_t i = saved.firstNewMarkIndex;
    int k = 0;
    for (const auto& step : route) {
        if (step.quickMark != 0) {
            // New marks take indices from firstNewMarkIndex in the same order SaveQuickMarks wrote
            // them.
            text += FormatText("%1d  %3d  ", step.rounding, i++);
            text += FormatText("   qkroute %10s\n", QuickMarkName(++k).c_str());
            continue;
        }
        Waypoint w;
        if (step.routeStep >= 0) store.GetRouteStep(step.routeStep, w);
        else store.GetWaypoint(step.waypointIndex >= 0 ? step.waypointIndex : 0, w);
        // A waypoint not in newIndexOf keeps its old index.
        const auto it = saved.newIndexOf.find(w.GetWaypointIndex());
        const int32_t index = it != saved.newIndexOf.end() ? it->second : w.GetWaypointIndex();
        text += FormatText("%1d  %3d  %10s %10s\n", step.rounding, index, w.Area(), w.Name());
    }
    return WriteFileOrTell(store.RouteTextPath(), text);
}

bool RenumberRouteFile(WaypointStore& store, const SavedMarks& saved) {
    std::vector<RouteLine> route;
    if (!ReadRouteFile(store.RouteTextPath(), route)) return false;
    for (auto& r : route) {
        const auto it = saved.indexByAreaName.find({Key(r.area), Key(r.name)});
        if (it != saved.indexByAreaName.end()) r.waypoint = it->second;
    }
    return WriteFileOrTell(store.RouteTextPath(), RouteFileText(route));
}
