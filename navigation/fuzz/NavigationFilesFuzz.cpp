// Fuzz target: the navigation text files. The input up to its first NUL byte is the waypoint
// file "j_way01.d" and the tide-port file "tides.d"; what follows the NUL (the whole input when
// there is none) is the route file "selseq.d". Each is read by every reader the program has for
// it: the waypoint store's compiler (waypoints, route, route rewrite, steps), the mark editor,
// Select Route, the route list, the quick-route area, the tide-port loader with lookups and the
// high-water editor.

#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "HighWaterDoc.h"
#include "Position.h"
#include "QuickRouteFiles.h"
#include "RouteList.h"
#include "SelectRoute.h"
#include "TideTables.h"
#include "Waypoint.h"
#include "WaypointEditDoc.h"
#include "WaypointStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t first = nul ? static_cast<std::size_t>(nul - data) : size;
    const auto waypoints = FuzzFile("j_way01.d", data, first);
    FuzzFile("tides.d", data, first);
    const auto route = nul ? FuzzFile("selseq.d", nul + 1, size - first - 1)
                           : FuzzFile("selseq.d", data, size);

    {
        WaypointStore store;
        store.SetPaths(FuzzDataFolder(), FuzzDataFolder());
        store.Load();
        Waypoint w;
        for (int32_t i : {0, 1, store.WaypointCount() - 1, store.WaypointCount(), -1})
            store.GetWaypoint(i, w);
        for (int32_t s = 0; s < store.RouteStepCount() && s < 50; ++s) store.GetRouteStep(s, w);
        store.StepForward(w);
        store.StepBack(w);
        store.FindWaypoint("qkroute", "q1");
        FindQuickArea(store);
        RouteUsesQuickMarks(store);
        ReadRouteList(route, store, position(60 * 360000, 24 * 360000), 5.0f);
        store.RewriteRoute();
        store.CompileRoute();
        store.Close();
    }
    {
        VEdWayDc doc;
        doc.ReadWaypointFile(waypoints);
        doc.Text();
    }
    {
        RouteSelection selection;
        selection.ReadWaypoints(waypoints);
        selection.LoadRoute(route);
        selection.Text();
        for (int s = 0; s < static_cast<int>(selection.Steps().size()) && s < 50; ++s)
            selection.StepText(s);
        selection.ToggleSort();
    }
    {
        LoadTidePorts();
        int32_t hour = 0;
        float fraction = 0, factor = 0;
        for (const TidePort& port : g_tidePorts) {
            for (std::size_t k = 0; k < port.times.size() && k < 40; ++k)
                for (int32_t offset : {-400, -1, 0, 1, 360, 420, 800})
                    LookupHighWater(port.number, port.times[k] + offset, &hour, &fraction,
                                    &factor);
        }
        LookupHighWater(1, 0, &hour, &fraction, &factor);
        FreeTidePorts();
        VEdHWDoc doc;
        doc.Read(FuzzDataFolder() / "tides.d");
        doc.Text();
    }
    return 0;
}
