// "do isochrones" in the running program over the sample chart off Hanko: the route of the sample
// course's first leg keeps to the water of the chart, and a plan whose wind file does not load
// says so.
#include <cmath>
#include <string>
#include <vector>

#include "ChartLand.h"
#include "ChartViewProgram.h"
#include "FloatValue.h"
#include "IsochroneLayer.h"
#include "VPlnStpDoc.h"
#include "VariableAccess.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

std::string LatLonText(const position& p) {
    position q(p);
    return std::string(q.LatitudeText()) + " " + q.LongitudeText();
}

class ChartViewIsochrones : public ChartViewProgram {
protected:
    IsochroneRouter* Router() {
        auto* layer = dynamic_cast<IsochroneLayer*>(g_chartPlot->IsochroneLayer());
        return layer != nullptr ? layer->Router() : nullptr;
    }
};

}  // namespace

// The optimum route from the start to the windward mark used to cross the islet south of the
// start: land was looked for only under each node, and a leg jumped what lay between. Planned
// as the Planning Setup dialog plans the leg "Start to Windward" (the suggested one-minute step
// and its fan), in the plan's default wind and in the sample recording's wind over the ground,
// every line of the route, from the mark back to the start, keeps to the water of the sample
// chart, and the route reaches the mark.
TEST_F(ChartViewIsochrones, RouteFromTheStartToWindwardCrossedTheIsletSouthOfTheStart) {
    g_waypointStore.GetRouteStep(0, g_navWaypoint);  // the start is the active waypoint
    ShowSampleWaters(*view);
    const ChartLand land(SampleDataDir() / "nordlyxs" / "HANKO.b");
    ASSERT_GT(land.AreaCount(), 0u);
    const struct {
        const char* name;
        float speedKn, fromDeg;  ///< degrees true
    } winds[] = {
        {"the default wind table's", 10.0f, MagneticToTrue(200.0f)},
        {"the recording's wind over the ground", 8.16f, 177.4f},
    };
    for (const auto& w : winds) {
        SCOPED_TRACE(w.name);
        std::filesystem::remove(data.Path() / "plan3.d");
        VPlnStpDoc doc;
        doc.Load();  // no plan yet: the defaults
        // The instruments' ground wind is the plan's.
        ASSERT_TRUE(SetVariableValue(11, w.speedKn));
        ASSERT_TRUE(SetVariableValue(10, w.fromDeg));
        doc.windTable = {PlanEntry{"1200", w.speedKn, TrueToMagnetic(w.fromDeg)}};
        doc.legOffset = 1;  // "Start to Windward"
        doc.ComputeLeg();
        doc.SuggestSteps();
        doc.SetModified();
        ASSERT_TRUE(doc.Save(1, doc.currentMode));
        ASSERT_STREQ("Windward", doc.legEnd.Name());
        EXPECT_NEAR(1.97f, doc.legRange, 0.01f);
        EXPECT_EQ(1, doc.timeStep);
        EXPECT_NEAR(206.0f, doc.fanDirection, 0.5f);
        EXPECT_EQ(10, doc.fanSteps);

        view->OnCmdMsg(32783, nullptr);  // do isochrones
        IsochroneRouter* router = Router();
        ASSERT_NE(router, nullptr);
        ASSERT_TRUE(router->RouteDrawn());
        const IsochroneNode* best = router->BestNode();
        ASSERT_NE(best, nullptr);
        EXPECT_LT((best->Position() - router->Target()).Range(), 0.1f) << "the route reaches the mark";
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{});

        // Every line from a node of the route to its parent, the hops along a front to a filler
        // too (the route passes along them), and the line from a filler to its node's parent in
        // the previous front, which becomes a leg of the route when a change of mark cuts the
        // front before that node (the filler then takes that parent as its own).
        const auto atSea = [&](const IsochroneNode& a, const IsochroneNode& b) {
            const position from = a.Position(), to = b.Position();
            EXPECT_FALSE(land.FirstShore(from, to).has_value())
                << "the line from " << LatLonText(from) << " to " << LatLonText(to) << " meets the shore";
        };
        int lines = 0;
        for (const IsochroneNode* n = best; n->parent != nullptr; n = n->parent, ++lines) {
            const position to = n->Position();
            EXPECT_FALSE(land.IsLand(to)) << "a node of the route on land at " << LatLonText(to);
            atSea(*n->parent, *n);
            if (!n->IsFiller()) continue;
            const IsochroneNode* q = n->parent;
            while (q->IsFiller()) q = q->parent;
            if (q->parent != nullptr) atSea(*q->parent, *n);
        }
        EXPECT_GE(lines, doc.steps / 2);
    }
}

// A plan whose wind file did not load as a wind grid ran silently on the wind table (10 knots
// from 200 by default) while the navigator believed the route followed the forecast. "do
// isochrones" now says once which file it cannot use and that the route uses the wind table.
TEST_F(ChartViewIsochrones, UnreadableWindFileOfThePlanWasLeftForTheWindTableWithoutAWord) {
    g_waypointStore.GetRouteStep(0, g_navWaypoint);
    ShowSampleWaters(*view);
    const auto grib = data.Path() / "weather" / "hanko.grb";
    std::filesystem::create_directories(grib.parent_path());
    std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / "hanko.grb", grib);
    const struct {
        const char* name;
        std::filesystem::path file;
    } cases[] = {
        {"missing", data.Path() / "weather" / "gone.cgf"},
        {"a GRIB file where a grid file belongs", grib},
        {"a text that is not a grid", data.Write("weather/notes.cgf", "wind 10 knots from the south-west\n")},
    };
    for (const auto& c : cases) {
        // The leg from the start to the windward mark at one-minute steps, on the wind table.
        data.Write("plan3.d", "1\n1240615 1200 1 25\n206 05 10\n\n1\n1200 10 200\n\n0 0\nwindfile=" +
                                  c.file.string() + "\n");
        view->OnCmdMsg(32783, nullptr);  // do isochrones
        IsochroneRouter* router = Router();
        ASSERT_NE(router, nullptr) << c.name;
        EXPECT_EQ(router->SourceFlags() & kSourceWindGrid, 0) << c.name;
        EXPECT_TRUE(router->RouteDrawn()) << c.name;
        EXPECT_EQ(ui.TakeTexts(),
                  std::vector<std::string>{"WARNING: cannot use wind grid " + c.file.string() + "\nusing the wind table."})
            << c.name;
    }
}
