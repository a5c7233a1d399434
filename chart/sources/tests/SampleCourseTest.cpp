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

#include "ChartLand.h"
#include "CNumbers.h"
#include "TestSupport.h"
#include "WaypointStore.h"

namespace {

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
            CSnprintf(range, sizeof range, "%.2f", (shore - from).Range());
            ADD_FAILURE() << from.Name() << " to " << to.Name() << " meets the shore " << range
                          << " NM from " << from.Name() << ", at " << Where(shore);
        }
    }
}

}  // namespace
