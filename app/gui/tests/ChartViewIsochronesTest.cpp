// "do isochrones" in the running program over the sample chart off Hanko: the route of the sample
// course's first leg keeps to the water of the chart and is drawn as one line, a new computation
// or a failed one leaves nothing of the route before it on the chart, and a plan whose wind file
// does not load says so.
#include <cmath>
#include <string>
#include <vector>

#include "BoatLayers.h"
#include "ChartLand.h"
#include "ChartViewProgram.h"
#include "CNumbers.h"
#include "ColourPieces.h"
#include "FloatValue.h"
#include "GribDecoder.h"
#include "IsochroneLayer.h"
#include "LayerSupport.h"
#include "RouterTestSupport.h"
#include "SplineTables.h"
#include "VPlnStpDoc.h"
#include "VariableAccess.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

std::string LatLonText(const position& p) {
    position q(p);
    return std::string(q.LatitudeText()) + " " + q.LongitudeText();
}

constexpr QRgb kRouteRed = qRgb(255, 0, 0);

class ChartViewIsochrones : public ChartViewProgram {
protected:
    void SetUp() override {
        ChartViewProgram::SetUp();
        // The wind the plans are made in is the tests' own, and the boat and its laylines do not
        // move between the pictures compared.
        StandStill();
    }
    IsochroneLayer* Layer() { return dynamic_cast<IsochroneLayer*>(g_chartPlot->IsochroneLayer()); }
    IsochroneRouter* Router() {
        IsochroneLayer* layer = Layer();
        return layer != nullptr ? layer->Router() : nullptr;
    }
    /// The start of the sample course as the active waypoint, the sample waters in the view, and
    /// the figures that follow the view (the course line) in their places after an update.
    void ShowTheStart() {
        g_waypointStore.GetRouteStep(0, g_navWaypoint);
        ShowSampleWaters(*view);
        view->OnUpdate(nullptr, 1, nullptr);
    }
    /// The wind grid of the GRIB forecast off Hanko (24/06/15 00:00 to 24/06/17 00:00).
    std::string HankoWindFile() {
        const auto grib = data.Path() / "weather" / "hanko.grb";
        std::filesystem::create_directories(grib.parent_path());
        std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / "hanko.grb", grib,
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_GT(ProcessGRIB(grib, nullptr, 2), 0);
        return CutFileName(CutFileBase(grib), 'w').string();
    }
    /// The plan of the sample course's leg "Start to Windward" as the Planning Setup dialog
    /// makes it: the suggested step and fan for the instruments' ground wind of 10 knots from
    /// 200 magnetic, starting on 24/06/15 at 12:00, on the wind file when one is given (else on
    /// that wind as the wind table); a step and steps other than 0 replace the suggested ones.
    /// With "Route to finish" ticked the route goes on through the course's later marks.
    void PlanStartToWindward(const std::string& windFile, int step = 0, int steps = 0,
                             bool toFinish = false) {
        std::filesystem::remove(data.Path() / "plan3.d");
        VPlnStpDoc doc;
        doc.Load();
        ASSERT_TRUE(SetVariableValue(11, 10.0f));
        ASSERT_TRUE(SetVariableValue(10, MagneticToTrue(200.0f)));
        doc.windTable = {PlanEntry{"1200", 10.0f, 200.0f}};
        doc.legOffset = 1;
        doc.routeToFinish = toFinish ? 1 : 0;
        doc.ComputeLeg();
        doc.SuggestSteps();
        doc.start.tm_year = 124, doc.start.tm_mon = 5, doc.start.tm_mday = 15;
        doc.start.tm_hour = 12, doc.start.tm_min = 0;
        if (step != 0) doc.timeStep = step;
        if (steps != 0) doc.steps = steps;
        doc.windFile = windFile;
        doc.SetModified();
        ASSERT_TRUE(doc.Save(windFile.empty() ? 1 : 0, doc.currentMode));
    }
    /// The route line as the layer draws it, alone on a white picture of the view's size.
    QImage RouteLine() {
        return DrawnAlone(*view, [this] { Layer()->DrawRoute(); });
    }
    /// The route line is one unbroken line from the start's pixel to the best node's, the chart
    /// shows it, and it meets no land of the chart's picture: none of its pixels is land but
    /// the start's own, which the router leaves out too (a start on the shore sails off it).
    void ExpectOneLine(const std::string& name) {
        IsochroneRouter* router = Router();
        ASSERT_NE(router, nullptr) << name;
        ASSERT_NE(router->BestNode(), nullptr) << name;
        const ColourPieces line(RouteLine(), kRouteRed);
        EXPECT_EQ(line.Count(), 1) << name << ": " << line.Describe();
        const QPoint start(router->Root()->screenX, router->Root()->screenY);
        const QPoint best(router->BestNode()->screenX, router->BestNode()->screenY);
        EXPECT_GE(line.PieceOf(start), 0) << name << ": the line starts at the start";
        EXPECT_EQ(line.PieceOf(best), line.PieceOf(start)) << name << ": and reaches the best node";
        ASSERT_TRUE(g_chartPlot->Snapshot().Valid()) << name;
        const QImage& chart = g_chartPlot->Snapshot().Image();
        // On the chart the boat lies over the route's start, and the marks, their lines and the
        // laylines, drawn after the route, over a few of its pixels.
        const auto* boat = dynamic_cast<const BoatLayer*>(g_chartPlot->Layer(kBoatLayer));
        const QRect underBoat = boat != nullptr ? boat->MarkRect() : QRect();
        int open = 0, shown = 0;
        std::string onLand;
        for (const QPoint& p : line.Pixels()) {
            if (!underBoat.contains(p)) {
                ++open;
                if ((view->BackBuffer().pixel(p) & 0xffffff) == (kRouteRed & 0xffffff)) ++shown;
            }
            if (p != start && chart.valid(p) && IsLandColour(chart.pixel(p)))
                onLand += " (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
        }
        EXPECT_GE(shown, open * 9 / 10) << name << ": the route line on the chart";
        EXPECT_EQ(onLand, "") << name << ": pixels of the route line on land";
    }
    /// Every node of the route off the land of the sample chart, and every line from a node to
    /// its parent and from a filler to its node's parent in the previous front (the line the
    /// route is drawn along from a filler, and a leg of the route when a change of mark cuts the
    /// front before that node) clear of its shore. Gives the number of nodes looked at.
    int ExpectRouteAtSea(const ChartLand& land) {
        const auto atSea = [&](const IsochroneNode& a, const IsochroneNode& b) {
            const position from = a.Position(), to = b.Position();
            EXPECT_FALSE(land.FirstShore(from, to).has_value())
                << "the line from " << LatLonText(from) << " to " << LatLonText(to) << " meets the shore";
        };
        int lines = 0;
        for (const IsochroneNode* n = Router()->BestNode(); n != nullptr && n->parent != nullptr;
             n = n->parent, ++lines) {
            const position to = n->Position();
            EXPECT_FALSE(land.IsLand(to)) << "a node of the route on land at " << LatLonText(to);
            atSea(*n->parent, *n);
            if (!n->IsFiller()) continue;
            const IsochroneNode* q = n->parent;
            while (q->IsFiller()) q = q->parent;
            if (q->parent != nullptr) atSea(*q->parent, *n);
        }
        return lines;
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
    ShowTheStart();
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

        const int lines = ExpectRouteAtSea(land);
        EXPECT_GE(lines, doc.steps / 2);
        ExpectOneLine(w.name);
    }
}

// The optimum route was drawn in pieces that jumped sideways where the route passed a filler of
// a front: on the GRIB wind off Hanko, the leg from the start to the windward mark came in 3
// pieces at its suggested one-minute step and in 2 at a five-minute step, whose line also had a
// pixel on the shore, drawn a pixel beside the pixels the router found to be water. Each is now
// one line from the start to the route's end, over the water of the chart's picture.
TEST_F(ChartViewIsochrones, TheOptimumRouteWasDrawnInPiecesThatJumpedSidewaysAtTheFillers) {
    ShowTheStart();
    const std::string wind = HankoWindFile();
    const struct {
        const char* name;
        int step, steps;  ///< 0: as suggested
    } plans[] = {
        {"Start to Windward at the suggested step", 0, 0},
        {"Start to Windward at five minutes", 5, 20},
    };
    for (const auto& plan : plans) {
        PlanStartToWindward(wind, plan.step, plan.steps);
        view->OnCmdMsg(32783, nullptr);  // do isochrones
        IsochroneRouter* router = Router();
        ASSERT_NE(router, nullptr) << plan.name;
        EXPECT_NE(router->SourceFlags() & kSourceWindGrid, 0) << plan.name;
        EXPECT_TRUE(router->RouteDrawn()) << plan.name;
        ExpectOneLine(plan.name);
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{}) << plan.name;
    }
}

// "do isochrones" drew the new computation over the old one: the first route and its fronts stayed
// on the chart beside the new ones until a zoom or a pan drew the chart again, and a set-up that
// failed deleted the router but left its route and fronts on the screen. The chart is now shown
// again without them first: the picture after a second computation is that of a fresh one, and
// after a failed set-up that of the chart before any.
TEST_F(ChartViewIsochrones, DoIsochronesAgainLeftTheOldRouteAndFrontsOnTheChart) {
    ShowTheStart();
    const std::string wind = HankoWindFile();
    const QImage chart = view->BackBuffer().copy();
    PlanStartToWindward(wind);  // one-minute steps
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    const QImage fresh = view->BackBuffer().copy();
    ASSERT_GT(DifferentPixels(chart, fresh), 100) << "the fronts and the route";

    PlanStartToWindward(wind, 5, 20);
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    const QImage other = view->BackBuffer().copy();
    ASSERT_GT(DifferentPixels(fresh, other), 100) << "another plan, other fronts";
    PlanStartToWindward(wind);
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    EXPECT_EQ(DifferentPixels(fresh, view->BackBuffer()), 0) << "pixels of the plan before";

    std::filesystem::remove(data.Path() / "plan3.d");
    view->OnCmdMsg(32783, nullptr);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Error: use <Setup Plan> before <Do Isochrones>"});
    EXPECT_FALSE(g_chartPlot->IsochronesActive());
    EXPECT_EQ(DifferentPixels(chart, view->BackBuffer()), 0) << "pixels of the route that no longer exists";
}

// The fronts and the route were drawn over the boat and the laylines as they were computed, and
// the first update after "do isochrones", with nothing moved, put back what had lain under the
// boat before: the route and the fronts round the boat went, and the laylines' erasing left
// marks where the fronts crossed them. The chart after a computation is now the picture a full
// redraw gives, and an update that moves nothing changes nothing.
TEST_F(ChartViewIsochrones, TheFirstUpdateAfterDoIsochronesWipedTheRouteRoundTheBoat) {
    ShowTheStart();
    PlanStartToWindward(HankoWindFile());
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    const QImage computed = view->BackBuffer().copy();
    ASSERT_GT(BoatPixels(computed), 0) << "the boat at the start";
    view->OnUpdate(nullptr, 1, nullptr);  // the periodic update, the instruments standing still
    EXPECT_EQ(DifferentPixels(computed, view->BackBuffer()), 0) << "pixels the update changed";
    view->OnUpdate(nullptr, 0, nullptr);  // a full redraw
    EXPECT_EQ(DifferentPixels(computed, view->BackBuffer()), 0) << "pixels unlike a full redraw";
}

// With the vector animation chosen in "i&sochrones ...", "do isochrones" put the previous plan's
// picture back over the new fronts: the animation's end restored its picture through a queued
// call that came after the new computation had drawn. The chart then showed the old route while
// "op&timum details" listed the new one. The old picture now goes before the new computation
// draws, and no frame of the ended animation reaches the view.
TEST_F(ChartViewIsochrones, DoIsochronesWithTheAnimationCapturedBroughtBackThePreviousPlansPicture) {
    ShowTheStart();
    const std::string wind = HankoWindFile();
    PlanStartToWindward(wind);
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    const QImage fresh = view->BackBuffer().copy();

    PlanStartToWindward(wind, 5, 20);
    view->OnCmdMsg(32783, nullptr);
    IsochroneLayer::s_selectLayersDialog = [](bool choices[3]) {
        choices[2] = true;  // "vector animation"
        return true;
    };
    view->OnCmdMsg(32865, nullptr);  // "i&sochrones ..."
    ASSERT_NE(g_chartPlot->IsIsochroneOptionOn(32885), 0);
    QApplication::processEvents();
    ASSERT_GT(view->AnimationFrames(), 0) << "the animation took the view's picture";

    PlanStartToWindward(wind);
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(DifferentPixels(fresh, view->BackBuffer()), 0) << "pixels of the plan before";
}

// A plan whose wind file did not load as a wind grid ran silently on the wind table (10 knots
// from 200 by default) while the navigator believed the route followed the forecast. "do
// isochrones" now says once which file it cannot use and that the route uses the wind table.
TEST_F(ChartViewIsochrones, UnreadableWindFileOfThePlanWasLeftForTheWindTableWithoutAWord) {
    ShowTheStart();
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

namespace {

// The sample course's marks after the start: Windward, Leeward, Windward.
std::vector<position> SampleCourseMarks() {
    std::vector<position> marks;
    for (int i = 1; i < g_waypointStore.RouteStepCount(); ++i) {
        Waypoint w;
        g_waypointStore.GetRouteStep(i, w);
        marks.emplace_back(w.Lat(), w.Lon());
    }
    return marks;
}

// How far the boat sails in a step of the route at its best polar speed in the strongest wind
// the route meets (nautical miles).
double StepRun(const IsochroneRouter& router) {
    double fastest = 0;
    for (const IsochroneNode* n = router.BestNode(); n != nullptr; n = n->parent)
        for (float a = 0; a <= 180; a += 1.0f)
            fastest = std::max<double>(fastest, g_navPolar.ValueAt(a, n->windSpeed));
    return fastest * router.Step() / 60.0;
}

}  // namespace

// "Route to finish" on the sample course (Start, Windward, Leeward, Windward) planned from the
// leg "Start to Windward" ended the route at the first passing of Windward, at Leeward without
// passing Windward, or beside Leeward on the first front; it cut marks, and at 15-minute steps it
// stopped short of Windward without a word; its table listed the first leg only. At the suggested
// step (1 minute) and at 2, 5 and 15 minutes, in the wind table's wind and in the GRIB wind off
// Hanko, the route is now one line over the water through Windward, Leeward and Windward in turn,
// each within a step's run, and the optimum route's table runs from the start to the finish, a
// row a step.
TEST_F(ChartViewIsochrones, RouteToFinishSailsTheSampleCourseThroughEveryMark) {
    ShowTheStart();
    const ChartLand land(SampleDataDir() / "nordlyxs" / "HANKO.b");
    const std::vector<position> marks = SampleCourseMarks();
    ASSERT_EQ(marks.size(), 3u);
    const std::string grib = HankoWindFile();
    for (const bool onGrib : {false, true})
        for (const int step : {0, 2, 5, 15}) {
            // The suggested step and steps, or three hours' worth of steps.
            const std::string name = std::string(onGrib ? "the GRIB wind" : "the wind table") +
                                     (step == 0 ? ", the suggested step"
                                                : ", " + std::to_string(step) + "-minute steps");
            PlanStartToWindward(onGrib ? grib : std::string(), step, step == 0 ? 0 : 180 / step,
                                true);
            view->OnCmdMsg(32783, nullptr);  // do isochrones
            IsochroneRouter* router = Router();
            ASSERT_NE(router, nullptr) << name;
            ASSERT_TRUE(router->RoutesToFinish()) << name;
            ASSERT_NE(router->BestNode(), nullptr) << name;
            EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{}) << name;
            EXPECT_STREQ(router->Target().Name(), "Windward") << name;
            EXPECT_EQ(router->Target().GetRouteIndex(), 3) << name;

            const double run = StepRun(*router);
            const std::vector<double> approaches =
                ApproachesInOrder(RoutePositions(*router), marks);
            for (const double nm : approaches)
                EXPECT_LE(nm, run) << name << ": nearest approaches " << ListText(approaches)
                                   << " NM, a step's run " << run;
            EXPECT_LE((router->BestNode()->Position() - marks.back()).Range(), run) << name;
            // Over the water of the chart's picture, and, in the wind table's wind, clear of the
            // chart's shoreline itself (the GRIB wind's first leg passes points of land narrower
            // than the picture's pixels, as the leg planned alone does).
            if (!onGrib) ExpectRouteAtSea(land);
            ExpectOneLine(name);

            // The vector animation shows a front a frame: every front up to the finish's is
            // there.
            EXPECT_GE(router->ComputedCount(), router->BestList()) << name;
            for (int k = 1; k <= router->ComputedCount(); ++k)
                EXPECT_NE(router->List(k), nullptr) << name << ", front " << k;

            // The table of "op&timum details ...": a row a step, from the start at 12:00 to the
            // finish.
            const std::vector<std::string> lines = router->RouteLines();
            ASSERT_EQ(lines.size(), static_cast<std::size_t>(router->BestList())) << name;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const int minutes = 12 * 60 + static_cast<int>(i) * router->Step();
                char time[16];
                CSnprintf(time, sizeof time, "15 %02d:%02d\t", minutes / 60 % 24, minutes % 60);
                EXPECT_EQ(lines[i].substr(0, 9), time) << name << ", row " << i;
            }
        }
}
