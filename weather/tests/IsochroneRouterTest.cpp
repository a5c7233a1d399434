#include "IsochroneRouter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "CgfFile.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "PlanFile.h"
#include "RouterTestSupport.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "TideTables.h"
#include "VPlnStpDoc.h"
#include "WaypointStore.h"

namespace {

constexpr double kRad = 57.29578;

float Polar(float twa, float tws = 10.0f) { return g_navPolar.ValueAt(twa, tws); }

// The route time through the best node: its isochrone's time (minutes).
double RouteMinutes(const IsochroneRouter& r) {
    return (r.CountRoutePoints() - 1) * static_cast<double>(r.Step());
}

// How far the target lies from the best node's front: the distance to the nearest of the
// front's segments, in a flat frame around the target (nautical miles).
double MissNm(const IsochroneRouter& r) {
    const int k = r.CountRoutePoints() - 1;
    const double lat0 = r.Target().Lat() / 6000.0, lon0 = r.Target().Lon() / 6000.0;
    const double c = std::cos(lat0 / 60.0 / kRad);
    const auto xy = [&](const IsochroneNode* n) {
        return std::pair<double, double>((n->lon / 6000.0 - lon0) * c, n->lat / 6000.0 - lat0);
    };
    double best = 1e9;
    for (const IsochroneNode* n = r.List(k); n != nullptr; n = n->next) {
        const auto [x1, y1] = xy(n);
        best = std::min(best, std::hypot(x1, y1));
        if (n->next == nullptr) break;
        const auto [x2, y2] = xy(n->next);
        const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
        if (l2 <= 0) continue;
        const double t = std::clamp(-(x1 * dx + y1 * dy) / l2, 0.0, 1.0);
        best = std::min(best, std::hypot(x1 + t * dx, y1 + t * dy));
    }
    return best;
}

struct Analytic {
    const char* name;
    float windFrom;     ///< degrees
    float courseDeg;    ///< bearing from boat to target
    float currentRate;  ///< knots, setting north
    double speed;       ///< analytic best speed toward the target
};

// A wind grid file of uniform wind over a box of whole degrees, one record per valid time
// (seconds since 1970 UTC); cells where hole(row, column) holds get -9999, as writers mark a
// point without a value.
std::string WindGridFile(const TempDataFolder& data, const std::vector<int32_t>& times, int west,
                         int north, int east, int south, float speed, float from,
                         bool (*hole)(int, int) = nullptr) {
    CgfFile f;
    for (int32_t t : times) {
        CgfRecord r;
        r.validTime = t;
        r.rows = static_cast<int16_t>(north - south + 1);
        r.columns = static_cast<int16_t>(east - west + 1);
        r.west = west * kDeg, r.north = north * kDeg, r.east = east * kDeg, r.south = south * kDeg;
        for (int row = 0; row < r.rows; ++row)
            for (int c = 0; c < r.columns; ++c)
                r.cells.push_back(hole != nullptr && hole(row, c) ? vec(-9999, -9999) : vec(speed, from));
        f.records.push_back(r);
    }
    const auto path = data.Path() / "wind.cgf";
    EXPECT_TRUE(WriteCgf(path, f));
    return "windfile=" + path.string() + "\n";
}

constexpr int32_t kNoonUtc = 1718452800;  // 2024-06-15 12:00 UTC, the plans' start

class IsochroneRouterTest : public ::testing::Test {
protected:
    void TearDown() override { g_waypointStore.Close(); }
    RecordingUi ui;
    TempDataFolder data;
    MaskHost host;
};

}  // namespace

// Three cases with answers from the polar alone: a beam reach in a steady wind (straight at
// the polar speed), a dead beat (the best upwind VMG, with tacks), and a reach across a steady
// current (the heading that cancels it). With the default 30-minute steps the route reaches the
// target in 8 steps, within 1% of the optimum time.
TEST_F(IsochroneRouterTest, AnalyticRoutesWithinOnePercent) {
    // Best upwind speed made good and the ground speed of the heading that cancels a current of
    // 1.5 knots setting north on an easterly course, from the polar. The wind of 10 knots from
    // the north blows at 11.5 knots over water that moves north.
    PrepareRouting(data, 0, 0, 0, 0);
    double vmg = 0;
    for (float a = 20; a <= 90; a += 0.01f) vmg = std::max(vmg, Polar(a) * std::cos(a / kRad));
    double crossSpeed = 0;
    for (float h = 90; h <= 179; h += 0.001f) {
        const double north = Polar(h, 11.5f) * std::cos(h / kRad) + 1.5;
        if (std::fabs(north) < 0.002) crossSpeed = std::max(crossSpeed, Polar(h, 11.5f) * std::sin(h / kRad));
    }
    ASSERT_GT(crossSpeed, 0);
    const Analytic cases[] = {
        {"beam reach", 0, 90, 0, Polar(90)},
        {"dead beat", 0, 0, 0, vmg},
        {"cross current", 0, 90, 1.5f, crossSpeed},
    };
    for (const auto& c : cases) {
        const double distance = c.speed * 4.0;  // four hours, eight steps
        const position target = position(0, 0) + vec(static_cast<float>(distance), c.courseDeg);
        PrepareRouting(data, 0, 0, target.Lat(), target.Lon());
        const std::vector<std::string> current =
            c.currentRate > 0 ? std::vector<std::string>{"1200 1.5 0"} : std::vector<std::string>{};
        data.Write("plan3.d", PlanText(12, c.courseDeg - 10, {"1200 10 0"}, 3, current));
        IsochroneRouter r(&host);
        ASSERT_EQ(0, r.Setup()) << c.name;
        r.Compute();
        ASSERT_TRUE(r.RouteDrawn()) << c.name;
        ASSERT_NE(nullptr, r.BestNode());
        const double optimum = distance / c.speed * 60.0;
        EXPECT_NEAR(optimum, RouteMinutes(r), optimum * 0.01) << c.name;
        EXPECT_LT(MissNm(r), distance * 0.01) << c.name;
    }
}

TEST_F(IsochroneRouterTest, HeadToWindFirstHeadingGivesBothTacks) {
    PrepareRouting(data, 0, 0, 10 * 6000, 0);
    data.Write("plan3.d", PlanText(1, 0, {"1200 10 0"}, 3, {}));
    IsochroneRouter r(&host);
    ASSERT_EQ(0, r.Setup());
    r.Compute();
    // The first two nodes the fan made from heading 0: close-hauled on either tack.
    std::vector<float> twas;
    for (IsochroneNode* n = r.List(1); n != nullptr; n = n->next) twas.push_back(n->twa);
    const float beat = r.BeatAngle();
    const auto port = std::find_if(twas.begin(), twas.end(), [&](float a) { return std::fabs(a - beat) < 1e-3f; });
    const auto starboard = std::find_if(twas.begin(), twas.end(), [&](float a) { return std::fabs(a + beat) < 1e-3f; });
    EXPECT_NE(twas.end(), port);
    EXPECT_NE(twas.end(), starboard);
    for (float a : twas) EXPECT_GE(std::fabs(a), beat - 1e-3f);
    EXPECT_EQ(1, r.ComputedCount());
}

TEST_F(IsochroneRouterTest, LandNodesStopAndAreTrimmedFromTheEnds) {
    // A coast two miles north of the start: the legs of the fan that meet it are not sailed and
    // their nodes stay at the start, making no progress; the front's ends keep moving nodes only.
    PrepareRouting(data, 0, 0, 0, 40 * 6000);
    data.Write("plan3.d", PlanText(4, 90, {"1200 10 0"}, 3, {}));
    host.land.push_back({-100, -100, 100, -1});
    IsochroneRouter r(&host);
    ASSERT_EQ(0, r.Setup());
    r.Compute();
    bool heldInFirst = false;
    for (IsochroneNode* n = r.List(1); n != nullptr; n = n->next)
        if (n->boatSpeed < 0.0001f) {
            heldInFirst = true;
            EXPECT_EQ(r.Root()->Position(), n->Position());
        }
    ASSERT_TRUE(heldInFirst);
    for (int k = 2; k <= r.ComputedCount(); ++k) {
        IsochroneNode* head = r.List(k);
        ASSERT_NE(nullptr, head);
        IsochroneNode* tail = head;
        while (tail->next != nullptr) tail = tail->next;
        EXPECT_GE(head->boatSpeed, 0.0001f) << k;
        EXPECT_GE(tail->boatSpeed, 0.0001f) << k;
        for (IsochroneNode* n = head; n != nullptr; n = n->next)
            if (n->parent != nullptr && !n->IsFiller() && n->boatSpeed < 0.0001f) {
                EXPECT_EQ(n->parent->Position(), n->Position()) << "a node held by land moved";
            }
    }
}

TEST_F(IsochroneRouterTest, MissingPlanIsReported) {
    PrepareRouting(data, 0, 0, 0, kDeg);
    IsochroneRouter r(&host);
    EXPECT_EQ(-1, r.Setup());
    EXPECT_EQ(std::vector<std::string>{"Error: use <Setup Plan> before <Do Isochrones>"}, ui.TakeTexts());
    // A folder in the plan's place is no plan either; reading it threw from the file stream and
    // ended the program. So did a grid file of the plan with a folder in its place.
    data.Write("plan3.d/kept", "kept");
    EXPECT_EQ(-1, r.Setup());
    EXPECT_EQ(std::vector<std::string>{"Error: use <Setup Plan> before <Do Isochrones>"},
              ui.TakeTexts());
    VPlnStpDoc doc;
    doc.Load();
    EXPECT_TRUE(doc.IsModified()) << "the defaults, to be written";
    EXPECT_FALSE(ReadCgf(data.Path() / "plan3.d").has_value());
}

TEST_F(IsochroneRouterTest, WindTableAcrossMidnightInterpolatesTheShortWay) {
    PrepareRouting(data, 0, 0, 0, kDeg);
    data.Write("plan3.d", PlanText(2, 90, {"2300 10 350", "0100 20 10"}, 3, {}));
    IsochroneRouter r(&host);
    ASSERT_EQ(0, r.Setup());
    const int32_t day = ParseDateText("1240615");
    vec w;
    r.WindAt(position(), day + 24 * 60, &w);  // midnight, between the two entries
    EXPECT_NEAR(15.0, w.Range(), 1e-3);
    EXPECT_NEAR(0.0, Normalise180(w.Bearing()), 1e-3);
    r.WindAt(position(), day, &w);
    EXPECT_NEAR(10.0, w.Range(), 1e-3);  // before the first entry: the first entry
    r.WindAt(position(), day + 3 * 1440, &w);
    EXPECT_NEAR(20.0, w.Range(), 1e-3);  // after the last: the last
}

TEST_F(IsochroneRouterTest, EmptyWindTableWithoutGridIsCalmAndSaysSo) {
    PrepareRouting(data, 0, 0, 0, kDeg);
    data.Write("plan3.d", PlanText(2, 90, {}, 3, {}));
    IsochroneRouter r(&host);
    ASSERT_EQ(0, r.Setup());
    const auto texts = ui.TakeTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("calm"));
    vec w;
    EXPECT_EQ(0, r.WindAt(position(), 0, &w));
    EXPECT_EQ(0.0f, w.Range());
    r.Compute();  // no progress, and no crash
    EXPECT_TRUE(r.RouteDrawn());
    const auto stopped = ui.TakeTexts();
    ASSERT_EQ(1u, stopped.size());
    EXPECT_NE(std::string::npos, stopped[0].find("calm"));
}

// A plan's wind file that does not load used to leave the route on the wind table without a
// word; one message now names the file and what the route uses instead.
TEST_F(IsochroneRouterTest, UnreadableWindFileIsToldOnceWithWhatTheRouteUsesInstead) {
    PrepareRouting(data, 0, 0, 0, kDeg);
    const auto file = data.Path() / "gone.cgf";
    const struct {
        std::vector<std::string> table;
        std::string then;
    } cases[] = {{{"1200 10 0"}, "using the wind table."}, {{}, "no wind table: the wind is taken as calm."}};
    for (const auto& c : cases) {
        data.Write("plan3.d", PlanText(2, 90, c.table, 3, {}, "windfile=" + file.string() + "\n"));
        IsochroneRouter r(&host);
        ASSERT_EQ(0, r.Setup()) << c.then;
        EXPECT_EQ(0, r.SourceFlags() & kSourceWindGrid) << c.then;
        EXPECT_EQ(std::vector<std::string>{"WARNING: cannot use wind grid " + file.string() + "\n" + c.then},
                  ui.TakeTexts());
    }
}

TEST_F(IsochroneRouterTest, CurrentSources) {
    PrepareRouting(data, 0, 0, 0, kDeg);
    struct Case {
        const char* name;
        std::string keys;
        int mode;
        int flags;
        std::vector<std::string> messages;
    } cases[] = {
        {"missing mode reads diamonds", "", -1, kSourceDiamonds, {}},
        {"server not loaded", "", 2, 0, {"Cannot use the Local Knowledge Current Server"}},
        {"current grid that does not load", "currfile=nothing.cgf\n", 1, kSourceDiamonds,
         {"WARNING: cannot use current grid\nusing diamonds."}},
        {"currfile outside mode 1 is ignored", "currfile=nothing.cgf\n", 0, kSourceDiamonds, {}},
        {"table", "", 3, 0, {}},
    };
    for (const auto& c : cases) {
        std::string plan = PlanText(2, 90, {"1200 10 0"}, c.mode, {}, c.keys);
        if (c.mode < 0) plan = "0\n1240615 1200 30 2\n090 05 5\n\n1\n1200 10 0\n";
        data.Write("plan3.d", plan);
        IsochroneRouter r(&host);
        ASSERT_EQ(0, r.Setup()) << c.name;
        EXPECT_EQ(c.flags, r.SourceFlags()) << c.name;
        EXPECT_EQ(c.messages, ui.TakeTexts()) << c.name;
    }
}

TEST_F(IsochroneRouterTest, BackwardPlanSwapsTheLegAndStartsAtTheArrival) {
    PrepareRouting(data, 0, 0, 0, kDeg);
    data.Write("plan3.d", PlanText(4, 90, {"1200 10 0"}, 3, {}, "routetofinish=1\n", -30));
    IsochroneRouter r(&host);
    ASSERT_EQ(0, r.Setup());
    EXPECT_TRUE(r.Reverse());
    EXPECT_FALSE(r.RoutesToFinish()) << "a backward plan does not route on to the finish";
    EXPECT_EQ(30, r.Step());
    EXPECT_EQ(kDeg, r.Start().Lon());
    EXPECT_EQ(0, r.Target().Lon());
    EXPECT_EQ(ParseDateText("1240615") + 12 * 60 + 4 * 30, r.StartTime());
    IsochroneNode n;
    r.FillEnvironment(&n, r.StartTime());
    EXPECT_NEAR(180.0, n.windDirection, 1e-3);
}

TEST_F(IsochroneRouterTest, RouteTextHasItsHeaderAndOneRowPerLeg) {
    PrepareRouting(data, 0, 0, 0, 0);  // the polar first: the target is two hours of it away
    const position target = position(0, 0) + vec(static_cast<float>(Polar(90) * 2.0), 90.0f);
    PrepareRouting(data, 0, 0, target.Lat(), target.Lon());
    data.Write("plan3.d", PlanText(10, 80, {"1200 10 0"}, 3, {}));
    IsochroneRouter r(&host);
    EXPECT_EQ("   time\tCD\tCR\tTWD\tTWS\tTWA\tTGA\tCse\tTrk\tVS\n", r.RouteText());  // before any route
    ASSERT_EQ(0, r.Setup());
    r.Compute();
    const auto lines = r.RouteLines();
    ASSERT_EQ(static_cast<std::size_t>(r.CountRoutePoints() - 1), lines.size());
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("15 12:00\t000\t 0.0\t000\t10.0\t -90\t-150\t090\t090\t 7.86", lines[0]);
    EXPECT_EQ(0, lines[3].rfind("15 13:30\t", 0)) << lines[3];
    const auto path = data.Path() / "route.txt";
    ASSERT_TRUE(r.SaveRoute(path));
    EXPECT_EQ(r.RouteText(), ReadFile(path));
    // The message names the file and why it cannot be written; a folder in its place stays.
    const struct {
        std::filesystem::path file;
        int error;
    } unwritable[] = {{data.Path() / "no such folder" / "route.txt", ENOENT},
                      {data.Path() / "kept", EISDIR}};
    data.Write("kept/file", "x");
    for (const auto& u : unwritable) {
        EXPECT_FALSE(r.SaveRoute(u.file));
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"cannot open file " + u.file.string() +
                                                           ": " + std::strerror(u.error)});
    }
    EXPECT_EQ(data.Read("kept/file"), "x");
}

TEST_F(IsochroneRouterTest, AllocationFailureEndsTheComputationKeepingEarlierFronts) {
    PrepareRouting(data, 0, 0, 0, 60 * 6000);
    data.Write("plan3.d", PlanText(10, 80, {"1200 10 0"}, 3, {}));
    IsochroneRouter r(&host);
    ASSERT_EQ(0, r.Setup());
    r.SetNodeLimit(120);
    r.Compute();
    EXPECT_EQ(std::vector<std::string>{"ERROR: no memory left"}, ui.TakeTexts());
    EXPECT_TRUE(r.RouteDrawn());
    EXPECT_LT(r.ComputedCount(), 10);
    for (int k = 1; k <= r.ComputedCount(); ++k) EXPECT_NE(nullptr, r.List(k)) << k;
    EXPECT_EQ(nullptr, r.List(r.ComputedCount() + 1));
}

TEST_F(IsochroneRouterTest, DisplayOptionsToggle) {
    IsochroneRouter r(&host);
    EXPECT_EQ(3, r.IsDisplayOptionOn(32868));
    r.ToggleDisplayOption(32868);
    EXPECT_EQ(0, r.IsDisplayOptionOn(32868));
    r.ToggleDisplayOption(32868);
    EXPECT_EQ(3, r.IsDisplayOptionOn(32868));
    r.ToggleDisplayOption(32885);
    EXPECT_EQ(0x40, r.IsDisplayOptionOn(32885));
    r.ToggleDisplayOption(12345);
    EXPECT_EQ(0x43, r.DisplayBits());
    EXPECT_EQ("", r.FormatVectorAt(position()));
}

// Below the polar's lowest wind speed (6 knots in the sample) the router sails that row's speed
// scaled down with the wind: a calm makes no progress. The first front's beam-reach node shows
// it; the polar table itself still holds its lowest row.
TEST_F(IsochroneRouterTest, CalmMakesNoProgressAndLightAirsSailInProportion) {
    PrepareRouting(data, 0, 0, 0, 60 * 6000);
    ASSERT_EQ(6.0f, g_navPolar.LowestWindSpeed());
    struct Case {
        float wind;
        double beamSpeed;
    } cases[] = {{0, 0}, {3, Polar(90, 6) / 2}, {6, Polar(90, 6)}, {10, Polar(90, 10)}};
    for (const auto& c : cases) {
        char entry[32];
        CSnprintf(entry, sizeof entry, "1200 %.1f 0", c.wind);
        data.Write("plan3.d", PlanText(1, 90, {entry}, 3, {}));
        IsochroneRouter r(&host);
        ASSERT_EQ(0, r.Setup()) << c.wind;
        r.Compute();
        const IsochroneNode* beam = nullptr;
        for (const IsochroneNode* n = r.List(1); n != nullptr; n = n->next)
            if (std::fabs(std::fabs(n->twa) - 90.0f) < 1e-3f) beam = n;
        ASSERT_NE(nullptr, beam) << c.wind;
        EXPECT_NEAR(c.beamSpeed, beam->boatSpeed, 1e-4) << c.wind;
        EXPECT_NEAR(c.beamSpeed / 2, (beam->Position() - r.Root()->Position()).Range(), 1e-3) << c.wind;
        if (c.wind < 6) {
            EXPECT_EQ(Polar(90, 6), Polar(90, c.wind)) << "the table holds its lowest row";
        }
        // Only the calm stops the route for good, and says so.
        EXPECT_EQ(c.wind == 0 ? 1u : 0u, ui.TakeTexts().size()) << c.wind;
    }
}

// Fronts that stop short of the mark used to end without a word: the route simply ended. The
// user is now told once why, and when and where the route ends; the partial route stays.
TEST_F(IsochroneRouterTest, RouteThatStopsShortOfTheMarkSaysWhyAndWhere) {
    const std::string start = "0000.0000N 00000.0000E";
    PrepareRouting(data, 0, 0, 0, 0);  // the polar, before it measures the passages
    const float sixHours = static_cast<float>(Polar(90) * 6.0);  // a beam reach of six hours
    ASSERT_GT(sixHours, 10.0f);
    struct Case {
        const char* name;
        float targetNm;
        int step;
        std::string wind;           ///< wind table entry, or empty for the grid of keys
        std::function<std::string()> keys;
        std::string why, when;
        int routePoints;            ///< the start and the nodes of the partial route
    } cases[] = {
        {"wind grid ending at 3 h of a 6 h passage", sixHours, 30, "",
         [&] { return WindGridFile(data, {kNoonUtc, kNoonUtc + 3 * 3600}, -1, 1, 2, -1, 10, 0); },
         "the wind data ends (no forecast this late)", "24/06/15 15:30:00", 8},
        {"wind grid starting an hour after the start", sixHours, 30, "",
         [&] { return WindGridFile(data, {kNoonUtc + 3600, kNoonUtc + 4 * 3600}, -1, 1, 2, -1, 10, 0); },
         "no wind data yet (the wind grid starts later)", "24/06/15 12:00:00", 1},
        {"wind grid ending east of the start", sixHours, 30, "",
         [&] { return WindGridFile(data, {kNoonUtc}, -1, 1, 0, -1, 10, 0); },
         "the wind data ends (outside the wind grid)", "24/06/15 12:30:00", 2},
        {"no wind data all round", sixHours, 30, "",
         [&] { return WindGridFile(data, {kNoonUtc}, -1, 1, 1, -1, 10, 0, [](int, int) { return true; }); },
         "no wind data", "24/06/15 12:00:00", 1},
        {"a calm", sixHours, 30, "1200 0 0", [] { return std::string(); }, "calm",
         "24/06/15 12:00:00", 1},
        {"a 600-minute step for a 10 NM passage", 10, 600, "1200 10 0", [] { return std::string(); },
         "the time step is longer than the whole passage", "24/06/15 12:00:00", 1},
    };
    for (const auto& c : cases) {
        const position target = position(0, 0) + vec(c.targetNm, 90.0f);
        PrepareRouting(data, 0, 0, target.Lat(), target.Lon());
        const std::vector<std::string> wind = c.wind.empty() ? std::vector<std::string>{"1200 10 0"}
                                                             : std::vector<std::string>{c.wind};
        data.Write("plan3.d", PlanText(16, 90, wind, 3, {}, c.keys(), c.step));
        IsochroneRouter r(&host);
        ASSERT_EQ(0, r.Setup()) << c.name;
        g_utcOffset = 0;
        r.Compute();
        ASSERT_TRUE(r.RouteDrawn()) << c.name;
        ASSERT_NE(nullptr, r.BestNode()) << c.name;
        EXPECT_EQ(c.routePoints, r.CountRoutePoints()) << c.name;
        position end = r.BestNode()->Position();
        const std::string when = IsochroneRouter::ClockText(r.TimeOf(r.BestList()));
        EXPECT_EQ(c.when, when) << c.name;
        if (c.routePoints == 1) {
            EXPECT_EQ(start, std::string(end.LatitudeText()) + " " + end.LongitudeText()) << c.name;
        }
        const auto messages = ui.TakeMessages();
        ASSERT_EQ(1u, messages.size()) << c.name;
        EXPECT_TRUE(messages[0].posted) << c.name;
        EXPECT_EQ("WARNING: the route stops short of the mark: " + c.why + "\nat " + when + ", " +
                      end.LatitudeText() + " " + end.LongitudeText(),
                  messages[0].text)
            << c.name;
    }
}

namespace {

// Where the straight line between the centres of two window pixels passes through the inside of
// a box of the mask, as the part of the line from a to b (0 to 1); nullopt when it does not (a
// line that only touches a box's corner or edge does not).
std::optional<std::pair<double, double>> LineInBox(const IsochroneNode& a, const IsochroneNode& b,
                                                   const MaskHost::Box& box) {
    const double x0 = a.screenX + 0.5, y0 = a.screenY + 0.5, dx = b.screenX - a.screenX, dy = b.screenY - a.screenY;
    const double e = 1e-6;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - (box.left + e), (box.right - e) - x0, y0 - (box.top + e), (box.bottom - e) - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair(t0, t1);
}

// Whether the line from a to b passes through a box of the mask; from the start, beyond the
// start's own pixel, which its legs leave out.
bool LineMeetsBox(const IsochroneNode& a, const IsochroneNode& b, const MaskHost::Box& box,
                  bool fromStart) {
    const auto in = LineInBox(a, b, box);
    if (!in || !fromStart) return in.has_value();
    const auto own = LineInBox(a, b, {a.screenX, a.screenY, a.screenX + 1, a.screenY + 1});
    return !own || in->second > own->second + 1e-9;
}

// Lines from a node to its parent that pass through the land of the mask, over every front: the
// legs sailed, the hops along a front to a filler, which a route through the filler passes along,
// and the line from a filler to its node's parent in the previous front, which becomes a leg of
// the route when a change of mark cuts the front before that node (the filler then takes the
// node's parent as its own).
std::vector<std::string> LinesOverLand(const IsochroneRouter& r, const MaskHost& host) {
    std::vector<std::string> found;
    const auto check = [&](int k, const IsochroneNode& from, const IsochroneNode& to) {
        for (const MaskHost::Box& b : host.land)
            if (LineMeetsBox(from, to, b, &from == r.Root())) {
                found.push_back("front " + std::to_string(k) + ": (" + std::to_string(from.screenX) + "," +
                                std::to_string(from.screenY) + ") to (" + std::to_string(to.screenX) + "," +
                                std::to_string(to.screenY) + ")");
                return;
            }
    };
    for (int k = 1; k <= r.ComputedCount(); ++k)
        for (const IsochroneNode* n = r.List(k); n != nullptr; n = n->next) {
            if (n->parent == nullptr) continue;
            check(k, *n->parent, *n);
            if (!n->IsFiller()) continue;
            const IsochroneNode* q = n->parent;
            while (q->IsFiller()) q = q->parent;
            if (q->parent != nullptr) check(k, *q->parent, *n);
        }
    return found;
}

// Positions in whole minutes of latitude and longitude, as the mask's pixels count them: pixel
// (lon, -lat) holds the minute from lat to lat + 1 and from lon to lon + 1.
position AtMinutes(int lat, int lon) { return position(lat * 6000 + 3000, lon * 6000 + 3000); }

// A waypoint file of the marks and the route through them in that order, each rounded to port
// (0) or starboard (1).
void WriteRoute(const TempDataFolder& data, const std::vector<position>& marks, int rounding = 0) {
    std::string waypoints = "Area\n", route;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        position p = marks[i];
        const std::string name = "Mark" + std::to_string(i);
        waypoints += " " + std::to_string(i + 1) + " " + name + " M " + p.LatitudeText() + " " +
                     p.LongitudeText() + "\n";
        route += "  " + std::to_string(rounding) + " " + std::to_string(i) + " Area " + name + "\n";
    }
    data.Write("j_way01.d", waypoints);
    data.Write("selseq.d", route);
    g_waypointStore.SetPaths(data.Path(), data.Path());
    g_waypointStore.Load();
}

// The route's node nearest a position (nautical miles).
float RouteClosestTo(const IsochroneRouter& r, const position& p) {
    float closest = 1e9f;
    for (const IsochroneNode* n = r.BestNode(); n != nullptr; n = n->parent)
        closest = std::min(closest, (n->Position() - p).Range());
    return closest;
}

// A belt of islets of one pixel, every three pixels, north of the start at (600, -600).
std::vector<MaskHost::Box> IsletBelt() {
    std::vector<MaskHost::Box> islets;
    for (int x = 596; x <= 606; x += 3)
        for (int y = -614; y <= -603; y += 3)
            islets.push_back({x + (y / 3) % 2, y, x + (y / 3) % 2 + 1, y + 1});
    return islets;
}

// Land box of w x w pixels centred on the pixel (x, y).
MaskHost::Box Islet(int x, int y, int w) {
    return {x - w / 2, y - w / 2, x - w / 2 + w, y - w / 2 + w};
}

}  // namespace

// Land used to be looked for only under each parent node, so a step longer than an island
// jumped it: a route ran straight through an islet 2 NM wide, fronts crossed a belt of islets,
// and fronts reached a mark inside a ring of land. A leg is now sailed only where the picture
// shows water all along it, in the first fan too, forward and backward; where land bars every
// way to the mark the route stops short and says so once. That test in turn kept a start on a
// pixel of land from sailing at all, told of land in the way to a mark on an islet or a point of
// land (every line to it crosses the land it stands on), and left a mark on the way to the
// finish "reached" across land.
TEST_F(IsochroneRouterTest, LegsJumpedLandSmallerThanAStep) {
    // The scene lies off 10 N 10 E, a pixel a minute; the start at (600, 600), a 30-minute step
    // of 3 to 4 NM.
    const std::vector<MaskHost::Box> islets = IsletBelt();
    // A ring of land one pixel wide round the pixel (x, y), three pixels out.
    const auto ring = [](int x, int y) {
        return std::vector<MaskHost::Box>{
            {x - 3, y - 4, x + 4, y - 3}, {x - 3, y + 3, x + 4, y + 4}, {x - 3, y - 3, x - 2, y + 3}, {x + 3, y - 3, x + 4, y + 3}};
    };
    struct Case {
        const char* name;
        std::vector<MaskHost::Box> land;
        position mark;
        bool reached;
        std::optional<position> via = std::nullopt;  ///< a mark on the way, routing to the finish
    } cases[] = {
        {"a reach past an islet of 2 NM", {{610, -601, 612, -599}}, AtMinutes(600, 637), true},
        {"a beat through many islets", islets, AtMinutes(616, 600), true},
        {"a mark inside a ring of land", ring(636, -600), AtMinutes(600, 636), false},
        {"a start inside a ring of land", ring(600, -600), AtMinutes(600, 637), false},
        {"a start on a pixel of land", {Islet(600, -600, 1)}, AtMinutes(600, 637), true},
        {"a mark on an islet of 3 pixels", {Islet(636, -600, 3)}, AtMinutes(600, 636), true},
        {"a mark on an islet of 5 pixels", {Islet(636, -600, 5)}, AtMinutes(600, 636), true},
        {"a mark on a point of land longer than its land is looked for", {{635, -601, 1300, -598}},
         AtMinutes(600, 636), true},
        {"a ring round the mark on the way", ring(620, -600), AtMinutes(600, 640), false,
         AtMinutes(600, 620)},
        {"the mark on the way on an islet", {Islet(620, -600, 3)}, AtMinutes(600, 640), true,
         AtMinutes(600, 620)},
    };
    for (const auto& c : cases)
        for (const bool backward : {false, true}) {
            // A backward plan does not route on to the finish.
            if (backward && c.via) continue;
            const std::string name = std::string(c.name) + (backward ? ", backward" : "");
            const position start = AtMinutes(600, 600);
            // Backward the plan starts at the mark and its wind turns: the fronts grow from the
            // same start in the same wind.
            if (backward) PrepareRouting(data, c.mark.Lat(), c.mark.Lon(), start.Lat(), start.Lon());
            else PrepareRouting(data, start.Lat(), start.Lon(), c.mark.Lat(), c.mark.Lon());
            g_waypointStore.Close();
            if (c.via) {
                WriteRoute(data, {*c.via, c.mark});
                g_waypointStore.GetRouteStep(0, g_navWaypoint);
            }
            data.Write("plan3.d",
                       PlanText(40, backward ? 270 : 90, {backward ? "1200 10 180" : "1200 10 0"},
                                3, {}, c.via ? "routetofinish=1\n" : "", backward ? -30 : 30));
            host.land = c.land;
            IsochroneRouter r(&host);
            ASSERT_EQ(0, r.Setup()) << name;
            ASSERT_EQ(backward, r.Reverse()) << name;
            ASSERT_EQ(start, r.Start()) << name;
            r.Compute();
            ASSERT_TRUE(r.RouteDrawn()) << name;
            EXPECT_EQ(std::vector<std::string>{}, LinesOverLand(r, host)) << name;
            const IsochroneNode* end = r.BestNode();
            ASSERT_NE(nullptr, end) << name;
            const auto messages = ui.TakeMessages();
            if (c.reached) {
                EXPECT_EQ(0u, messages.size()) << name;
                EXPECT_EQ(c.mark, r.Target()) << name;
                EXPECT_LT((end->Position() - r.Target()).Range(), r.ReferenceStepDistance()) << name;
                if (c.via) {
                    EXPECT_LT(RouteClosestTo(r, *c.via), r.ReferenceStepDistance()) << name;
                }
                continue;
            }
            // The route stops short at the mark that land hides, measured to it, and names it when
            // it routes to the finish.
            EXPECT_EQ(c.via.value_or(c.mark), r.Target()) << name;
            ASSERT_EQ(1u, messages.size()) << name;
            position at = end->Position();
            EXPECT_EQ(std::string("WARNING: the route stops short of the mark") +
                          (c.via ? " Mark0" : "") + ": land in the way\nat " +
                          IsochroneRouter::ClockText(r.TimeOf(r.BestList())) + ", " +
                          at.LatitudeText() + " " + at.LongitudeText(),
                      messages[0].text)
                << name;
        }
}

// A host that tells the window pixels of its land picture spares the router every land test off
// them (a leg or a line to the mark that runs off the picture is walked only where it is on it,
// and the mark's land is looked for only on it), and the fronts, the route and what the user is
// told stay those of a host that does not tell.
TEST_F(IsochroneRouterTest, LandPictureBoundsSpareTheLandTestsOffItAndChangeNoRoute) {
    // Like MaskHost, but without telling where its picture ends.
    class UntoldPicture : public MaskHost {
    public:
        std::optional<PixelRect> LandPictureRect() override { return std::nullopt; }
    };
    const std::vector<MaskHost::Box> islets = IsletBelt();
    const struct {
        const char* name;
        std::vector<MaskHost::Box> land;
        position mark;
        PixelRect picture;
    } cases[] = {
        {"a beat through islets, the picture's edge among them", islets, AtMinutes(616, 600),
         {590, -640, 604, -590}},
        {"a mark on a point of land that runs off the picture", {{635, -601, 1300, -598}},
         AtMinutes(600, 636), {560, -620, 640, -580}},
        {"a mark off the picture", islets, AtMinutes(616, 600), {560, -612, 640, -560}},
    };
    for (const auto& c : cases) {
        struct Run {
            std::vector<std::vector<std::pair<position, float>>> fronts;
            position end;
            std::vector<std::string> texts;
        };
        const auto run = [&](MaskHost& chart) {
            const position start = AtMinutes(600, 600);
            PrepareRouting(data, start.Lat(), start.Lon(), c.mark.Lat(), c.mark.Lon());
            data.Write("plan3.d", PlanText(40, 90, {"1200 10 0"}, 3, {}));
            chart.land = c.land;
            chart.picture = c.picture;
            IsochroneRouter r(&chart);
            EXPECT_EQ(0, r.Setup()) << c.name;
            r.Compute();
            Run out;
            for (int k = 1; k <= r.ComputedCount(); ++k) {
                out.fronts.emplace_back();
                for (const IsochroneNode* n = r.List(k); n != nullptr; n = n->next)
                    out.fronts.back().emplace_back(n->Position(), n->boatSpeed);
            }
            if (r.BestNode() != nullptr) out.end = r.BestNode()->Position();
            out.texts = ui.TakeTexts();
            return out;
        };
        UntoldPicture untold;
        MaskHost told;
        const Run expected = run(untold), got = run(told);
        ASSERT_GT(expected.fronts.size(), 2u) << c.name;
        EXPECT_EQ(expected.fronts, got.fronts) << c.name;
        EXPECT_EQ(expected.end, got.end) << c.name;
        EXPECT_EQ(expected.texts, got.texts) << c.name;
        EXPECT_GT(untold.offPicture, 0) << c.name;
        EXPECT_EQ(0, told.offPicture) << c.name;
    }
}

namespace {

// The best speed made good along a course (degrees off the wind's direction) in 10 knots of
// wind, from the polar alone: on one heading, or on two (tacks or gybes) sailed in turn. That is
// how far the hull of the polar's points reaches along the course.
double BestSpeedAlong(double offWindDeg) {
    std::vector<std::pair<double, double>> points;
    for (int i = -360; i < 360; ++i) {
        const double a = i / 2.0, v = Polar(static_cast<float>(std::fabs(a)));
        points.emplace_back(v * std::cos(a / kRad), v * std::sin(a / kRad));
    }
    const double ux = std::cos(offWindDeg / kRad), uy = std::sin(offWindDeg / kRad);
    double best = 0;
    for (const auto& [x1, y1] : points)
        for (const auto& [x2, y2] : points) {
            // Where the line between the two points crosses the course's line.
            const double s1 = ux * y1 - uy * x1, s2 = ux * y2 - uy * x2;
            if (s1 * s2 > 0 || s1 == s2) continue;
            const double f = s1 / (s1 - s2);
            best = std::max(best, (x1 + f * (x2 - x1)) * ux + (y1 + f * (y2 - y1)) * uy);
        }
    return best;
}

// The best time of the legs from the start through the marks in the wind of 10 knots from the
// north (minutes).
double LegsMinutes(const position& start, const std::vector<position>& marks) {
    double minutes = 0;
    position from = start;
    for (const position& to : marks) {
        const vec leg = to - from;
        minutes += leg.Range() / BestSpeedAlong(leg.Bearing()) * 60.0;
        from = to;
    }
    return minutes;
}

// How far the boat sails in a step at its best polar speed in that wind (nautical miles).
double StepRun(int stepMinutes) {
    double fastest = 0;
    for (float a = 0; a <= 180; a += 0.5f) fastest = std::max<double>(fastest, Polar(a));
    return fastest * stepMinutes / 60.0;
}

}  // namespace

// Routing to the finish used to go on from the node nearest each mark with every node of the
// front on the rounding side, boats that never came near the mark among them, and ended at the
// node of all fronts nearest the finish: a course through the windward mark twice ended at its
// first passing, fronts after a change of mark collapsed, and routes cut marks by more than a
// step. Each leg now starts again from the route's arrival at its mark: the route passes every
// mark in turn within a step's run and ends at the finish, in about the sum of the legs' best
// times, and its table has a row a step from the start to the finish.
TEST_F(IsochroneRouterTest, RouteToFinishRoundsEveryMarkInOrderAndEndsAtTheFinish) {
    PrepareRouting(data, 0, 0, 0, 0);  // the polar, before it measures the legs
    const position start(0, 0);
    const position windward = start + vec(1.5f, 0.0f);
    const position leeward = start + vec(0.3f, 180.0f);
    const position reach = windward + vec(1.2f, 120.0f);
    const struct {
        const char* name;
        std::vector<position> marks;
    } courses[] = {
        {"windward, leeward, windward", {windward, leeward, windward}},
        {"a triangle with a reach", {windward, reach, leeward}},
    };
    for (const auto& course : courses)
        for (const int rounding : {0, 1})
            for (const int step : {1, 2, 5}) {
                const std::string name = std::string(course.name) +
                                         (rounding ? ", to starboard" : ", to port") + ", " +
                                         std::to_string(step) + "-minute steps";
                const double legs = LegsMinutes(start, course.marks);
                PrepareRouting(data, start.Lat(), start.Lon(), windward.Lat(), windward.Lon());
                g_waypointStore.Close();
                WriteRoute(data, course.marks, rounding);
                g_waypointStore.GetRouteStep(0, g_navWaypoint);
                const int steps = static_cast<int>(legs * 1.5 / step) + 10;
                data.Write("plan3.d",
                           PlanText(steps, 0, {"1200 10 0"}, 3, {}, "routetofinish=1\n", step));
                IsochroneRouter r(&host);
                ASSERT_EQ(0, r.Setup()) << name;
                r.Compute();
                ASSERT_NE(nullptr, r.BestNode()) << name;
                EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{}) << name;

                const double run = StepRun(step);
                const std::vector<double> approaches =
                    ApproachesInOrder(RoutePositions(r), course.marks);
                ASSERT_EQ(course.marks.size(), approaches.size()) << name;
                for (const double nm : approaches)
                    EXPECT_LE(nm, run) << name << ": nearest approaches " << ListText(approaches)
                                       << " NM, a step's run " << run;
                const double miss = (r.BestNode()->Position() - course.marks.back()).Range();
                EXPECT_LE(miss, run)
                    << name << ": the route ends " << miss << " NM from the finish";
                EXPECT_EQ(course.marks.back(), r.Target()) << name;

                const double minutes = r.BestList() * static_cast<double>(step);
                const double slack = 2.0 * step * static_cast<double>(course.marks.size());
                EXPECT_LE(minutes, legs * 1.03 + slack) << name << ": the legs' best " << legs;
                EXPECT_GE(minutes, legs - slack) << name << ": the legs' best " << legs;

                // The route's table: a row a step, from the start to the finish.
                const std::vector<RouteRow> rows = r.RouteRows();
                ASSERT_EQ(static_cast<std::size_t>(r.BestList()), rows.size()) << name;
                for (std::size_t i = 0; i < rows.size(); ++i)
                    EXPECT_EQ(12 * 60 + static_cast<int>(i) * step,
                              rows[i].hour * 60 + rows[i].minute)
                        << name << ", row " << i;
            }
}

// An islet between two marks of the course: the route goes round it and still passes each mark.
TEST_F(IsochroneRouterTest, RouteToFinishGoesRoundAnIsletBetweenTwoMarks) {
    // A pixel a minute off 10 N 10 E: a reach of 20 NM to the first mark, and 20 NM on to the
    // finish past an islet of 3 NM on the line between them.
    const position start = AtMinutes(600, 600);
    const std::vector<position> marks = {AtMinutes(600, 620), AtMinutes(600, 640)};
    for (const int rounding : {0, 1}) {
        const std::string name = rounding ? "to starboard" : "to port";
        PrepareRouting(data, start.Lat(), start.Lon(), marks[0].Lat(), marks[0].Lon());
        g_waypointStore.Close();
        WriteRoute(data, marks, rounding);
        g_waypointStore.GetRouteStep(0, g_navWaypoint);
        data.Write("plan3.d", PlanText(40, 90, {"1200 10 0"}, 3, {}, "routetofinish=1\n"));
        host.land = {Islet(630, -600, 3)};
        IsochroneRouter r(&host);
        ASSERT_EQ(0, r.Setup()) << name;
        r.Compute();
        ASSERT_NE(nullptr, r.BestNode()) << name;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{}) << name;
        EXPECT_EQ(std::vector<std::string>{}, LinesOverLand(r, host)) << name;
        const double run = StepRun(30);
        const std::vector<double> approaches = ApproachesInOrder(RoutePositions(r), marks);
        for (const double nm : approaches)
            EXPECT_LE(nm, run) << name << ": nearest approaches " << ListText(approaches) << " NM";
        EXPECT_LE((r.BestNode()->Position() - marks.back()).Range(), run) << name;
        // Round the islet: no node of the route on the straight line between the marks, inside
        // the islet's reach.
        bool round = false;
        for (const position& p : RoutePositions(r)) {
            const vec off = p - marks[0];
            if (off.Range() > 5 && (p - marks[1]).Range() > 5)
                round |= std::fabs(p.Lat() - marks[0].Lat()) > 6000;
        }
        EXPECT_TRUE(round) << name;
    }
}

// A route to the finish that cannot get there stops where it got to, and one message names the
// mark (or the finish) it stopped short of and why.
TEST_F(IsochroneRouterTest, RouteToFinishThatStopsShortNamesTheMarkAndWhy) {
    PrepareRouting(data, 0, 0, 0, 0);
    const position start(0, 0);
    const position windward = start + vec(1.5f, 0.0f);
    const position leeward = start + vec(0.3f, 180.0f);
    const std::vector<position> course = {windward, leeward, windward};
    const double toWindward = LegsMinutes(start, {windward});
    const double toLeeward = LegsMinutes(start, {windward, leeward});
    const struct {
        const char* name;
        int step, steps;
        const char* mark;  ///< the mark named
        const char* why;
        std::size_t passed;  ///< the marks the route passes
    } cases[] = {
        {"steps for the first leg only", 2, static_cast<int>(toWindward / 2) + 3, "the mark Mark1",
         "too few steps", 1},
        {"steps for two legs of three", 2, static_cast<int>(toLeeward / 2) + 3, "the finish Mark2",
         "too few steps", 2},
        {"a step longer than the whole course", 600, 4, "the finish Mark2",
         "the time step is longer than the whole passage", 3},
    };
    for (const auto& c : cases) {
        PrepareRouting(data, start.Lat(), start.Lon(), windward.Lat(), windward.Lon());
        g_waypointStore.Close();
        WriteRoute(data, course);
        g_waypointStore.GetRouteStep(0, g_navWaypoint);
        data.Write("plan3.d",
                   PlanText(c.steps, 0, {"1200 10 0"}, 3, {}, "routetofinish=1\n", c.step));
        IsochroneRouter r(&host);
        ASSERT_EQ(0, r.Setup()) << c.name;
        g_utcOffset = 0;
        r.Compute();
        ASSERT_NE(nullptr, r.BestNode()) << c.name;
        const double run = StepRun(c.step);
        // The marks it passes, in turn.
        const std::vector<position> passed(course.begin(),
                                           course.begin() + static_cast<long>(c.passed));
        const std::vector<double> approaches = ApproachesInOrder(RoutePositions(r), passed);
        for (const double nm : approaches)
            EXPECT_LE(nm, run) << c.name << ": nearest approaches " << ListText(approaches);
        const auto messages = ui.TakeMessages();
        ASSERT_EQ(1u, messages.size()) << c.name;
        position end = r.BestNode()->Position();
        EXPECT_EQ(std::string("WARNING: the route stops short of ") + c.mark + ": " + c.why +
                      "\nat " + IsochroneRouter::ClockText(r.TimeOf(r.BestList())) + ", " +
                      end.LatitudeText() + " " + end.LongitudeText(),
                  messages[0].text)
            << c.name;
    }
}
