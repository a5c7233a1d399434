#pragma once
// The isochrone router: the fastest route from a start point toward a target mark through wind
// and current that change with place and time. Isochrone k is the front of positions the boat
// can reach k steps after the start time: isochrone 1 comes from a fan of headings out of the
// start point, every later one from the previous front, each node sailing on at the true wind
// angle that makes best speed toward the front's outward normal. Fronts are cleaned after each
// step (crossing and backward nodes pruned, gaps filled, stopped ends trimmed); the computation
// stops when the target lies between two successive fronts, when the steps are used up or when a
// front collapses. The node of all fronts nearest the target ends the optimum route, read back
// through the parent links.
//
// Routing to the finish, the route sails the course mark after mark: once the fronts of a leg
// have passed its mark (enclosed it, or come no nearer to it within a step's run), the route's
// arrival there is the leg's node nearest the mark, the fronts after that node are dropped, and
// the next leg starts from it with a fan toward the next mark. The route then ends at the last
// leg's node nearest the finish.
//
// Times are local clock minutes since 1900-01-01 00:00 (DateToMinutes); grid times are compared
// as seconds since 1970 (minutes x 60 - 2,208,988,800, in 64 bits). Positions are 1/360000
// degree, speeds knots, directions degrees true. Wind directions are where the wind comes from,
// current sets where the water goes.
//
// The router is logic: what it needs of the chart (window points of positions, the land test
// on the chart picture, drawing a finished front or the route) comes through RouterHost. A leg
// from a node to the next is sailed only where the picture shows water at every pixel of its
// straight line (the start's own pixel left out, so that a start drawn on the shore sails off
// it); the route ends at the node nearest the mark that has the mark in sight, and the land the
// mark stands on counts as the mark.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GribGrid.h"
#include "Position.h"
#include "Solvers.h"
#include "Vec.h"
#include "Waypoint.h"

/// One node of an isochrone.
struct IsochroneNode {
    int32_t lat = 0;
    int32_t lon = 0;
    /// The node of the previous isochrone it was reached from (null for the root); a filler's
    /// parent is the node before it in its own isochrone.
    IsochroneNode* parent = nullptr;
    IsochroneNode* next = nullptr;  ///< next node of the same isochrone
    int16_t screenX = 0, screenY = 0;
    float windSpeed = 0, windDirection = 0;  ///< wind over the water at the isochrone's time
    float currentRate = 0, currentSet = 0;
    float boatSpeed = 0;       ///< knots on the leg from the parent; -1 in a filler
    float heading = 0;         ///< degrees true steered on that leg
    float courseOverGround = 0;
    float twa = 0;             ///< signed true wind angle
    float optimumAngle = 0;    ///< beat angle below 90 degrees, else run angle, signed like twa
    /// kGridOk while the node's wind is known; else why the wind grid had none there at the
    /// isochrone's time (kGridBeforeFirst, kGridAfterLast, kGridOutside, kGridNoData). A node
    /// without wind makes no progress: it neither sails nor drifts.
    int16_t windStatus = kGridOk;

    position Position() const { return position(lat, lon); }
    /// Filler hop: this node's parent is the node just before it in the same front.
    bool IsFiller() const { return parent != nullptr && parent->next == this; }
};

/// An entry of the wind or current table.
struct VectorTableEntry {
    int32_t time = 0;       ///< minutes since 1900
    float speed = 0;        ///< knots
    float direction = 0;    ///< degrees true
};

/// One row of the optimum route (a leg from q to p).
struct RouteRow {
    int day = 0, hour = 0, minute = 0;   ///< start of the leg, local clock
    float currentSet = 0, currentRate = 0, windDirection = 0, windSpeed = 0;  ///< at q
    float twa = 0, optimumAngle = 0, heading = 0, courseOverGround = 0, boatSpeed = 0;  ///< of p
};

/// Window pixels from left to right - 1 and from top to bottom - 1.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

/// What the router asks of the chart it plans on.
class RouterHost {
public:
    virtual ~RouterHost() = default;
    /// Window pixel of a position.
    virtual void ToScreen(const position& p, int* x, int* y) = 0;
    /// True when the chart picture shows land at the window pixel; false outside the view's
    /// client area or without a picture.
    virtual bool IsLandAt(int x, int y) { (void)x, (void)y; return false; }
    /// The window pixels outside which IsLandAt is always false (read between BeginLandTest and
    /// EndLandTest), so that the router walks no line beyond them; nullopt when unbounded.
    virtual std::optional<PixelRect> LandPictureRect() { return std::nullopt; }
    /// The land picture is read between these two calls.
    virtual void BeginLandTest() {}
    virtual void EndLandTest() {}
    /// Isochrone k is complete.
    virtual void FrontDone(int k) { (void)k; }
    /// Isochrone k, done before, is about to be dropped: routing to the finish, the fronts that
    /// sailed on past the route's arrival at a mark make way for the next leg's.
    virtual void FrontDropped(int k) { (void)k; }
    /// The best node was found (the route can be drawn).
    virtual void RouteFound() {}
};

/// A piece of land of the chart picture: the land pixels 4-connected to one pixel, within a box,
/// as a bitmap.
class LandRegion {
public:
    /// The land connected to the pixel (x, y) through host.IsLandAt, found within box; empty when
    /// that pixel is water or off the box.
    void Fill(RouterHost& host, int x, int y, const PixelRect& box);
    void Clear();
    bool Contains(int x, int y) const;

private:
    /// The bit of a pixel of the box.
    std::size_t Index(int x, int y) const;
    bool Test(std::size_t i) const { return (m_bits[i / 64] >> (i % 64) & 1u) != 0; }
    void Set(std::size_t i) { m_bits[i / 64] |= uint64_t{1} << (i % 64); }

    PixelRect m_box;
    std::vector<uint64_t> m_bits;  ///< a bit a pixel of the box, row after row
};

/// Source flags of the router.
enum RouterSources : int {
    kSourceDiamonds = 1,
    kSourceServer = 2,
    kSourceCurrentGrid = 4,
    kSourceWindGrid = 8,
};

/// Display bits of the router and the commands that toggle them.
enum RouterDisplay : int {
    kShowFronts = 1,
    kShowLinks = 2,
    kShowCurrent = 4,
    kShowWind = 8,
    kShowAnimation = 0x40,
    kEditGribs = 0x80,
};

class IsochroneRouter {
public:
    explicit IsochroneRouter(RouterHost* host);
    ~IsochroneRouter();
    IsochroneRouter(const IsochroneRouter&) = delete;
    IsochroneRouter& operator=(const IsochroneRouter&) = delete;

    // ---- set-up (plan3.d, wind and current)
    /// Reads the plan and the vector colours: 0 ready, -1 failed (a message was shown).
    int Setup();
    /// Re-reads the leg, date, time, step and steps; -1 when the plan is missing.
    int ReadPlanHead();
    /// Frees every node, the tables and the grids.
    void Clear();
    /// Wind at a place and time (minutes since 1900): (speed, direction from) and 0, or
    /// (1e-6, 0) and 1 where the wind grid has no value (outside it in place or time, or no
    /// data there).
    int WindAt(const position& at, int32_t minutes, vec* wind) const;
    /// Current at a place and time as north and east components (knots); (0, 0) without one,
    /// also where the current grid has no data (the land and the coast of a coastal grid).
    vec CurrentAt(const position& at, int32_t minutes) const;
    /// Stores the wind over the water and the current at the node. Where the wind grid has no
    /// wind the node keeps the calm (1e-6 knots from 0) and the reason (windStatus); the
    /// current is stored all the same.
    void FillEnvironment(IsochroneNode* node, int32_t minutes) const;
    /// The wind speed of the polar lookups; sets the beat and run angles for it.
    void SetWindSpeed(float knots);
    /// The boat speed (knots) the router sails at a true wind angle (degrees) in the wind of
    /// SetWindSpeed: the navigation polar's, and below its lowest wind speed that row's speed
    /// scaled down in proportion to the wind, so that a calm makes no progress.
    float PolarSpeed(float twaDeg) const;

    // ---- computation
    /// Runs the whole computation on a set-up router; 1.
    int Compute();
    /// Frees every node but the root and computes again (the wind grid changed).
    void Recompute();
    /// Nodes on the optimum route from the best node back to the root, filler hops not counted.
    int CountRoutePoints() const;
    /// The isochrone that holds the best node (0: the route ends at the start).
    int BestList() const { return m_bestList; }
    /// Local clock minutes as "%y/%m/%d %H:%M:%S", the time text of the router and its animation.
    static std::string ClockText(int64_t minutes);
    /// The route's legs, earliest first (empty until the route is found).
    std::vector<RouteRow> RouteRows() const;
    /// RouteRows formatted "%02d %02ld:%02ld\t%03.0f\t%4.1f\t..." (directions magnetic).
    std::vector<std::string> RouteLines() const;
    /// The headings of the route text's columns, between tabs.
    static constexpr char kRouteHeadings[] = "   time\tCD\tCR\tTWD\tTWS\tTWA\tTGA\tCse\tTrk\tVS";
    /// The route text: the headings' line, then the rows.
    std::string RouteText() const;
    /// Writes the route text; nothing before the route is found. "cannot open file <path>: <the
    /// system's reason>" when the file cannot be written (false then, the old file as it was).
    bool SaveRoute(const std::filesystem::path& path) const;

    // ---- display options
    void ToggleDisplayOption(int command);
    int IsDisplayOptionOn(int command) const;
    int DisplayBits() const { return m_display; }
    void SetDisplayBits(int bits) { m_display = static_cast<int16_t>(bits); }
    /// The wind grid's value of the selected record at a position, "%03.0f° %3.0fk"; empty
    /// while no record is selected.
    std::string FormatVectorAt(const position& at) const;
    int SelectedRecord() const { return m_selectedRecord; }
    void SetSelectedRecord(int record) { m_selectedRecord = record; }

    // ---- what the layer and the animation read
    IsochroneNode* List(int k) const;
    IsochroneNode* Root() const { return List(0); }
    int Steps() const { return m_steps; }
    int ComputedCount() const { return m_computedCount; }
    int32_t StartTime() const { return m_startTime; }
    int32_t Step() const { return m_step; }
    /// Minutes of isochrone k.
    int32_t TimeOf(int k) const { return m_startTime + (m_reverse ? -k : k) * m_step; }
    bool Reverse() const { return m_reverse; }
    int SourceFlags() const { return m_sources; }
    const GribGrid* WindGrid() const { return m_windGrid.get(); }
    GribGrid* WindGrid() { return m_windGrid.get(); }
    const IsochroneNode* BestNode() const { return m_best; }
    bool RouteDrawn() const { return m_routeDrawn != 0; }
    const Waypoint& Start() const { return m_start; }
    /// The mark the fronts head for: the leg's end, or, routing to the finish, the mark the
    /// route has come to (the finish once the route has passed every mark before it).
    const Waypoint& Target() const { return m_target; }
    /// The route's last mark: the finish when routing to it, else the leg's end.
    const Waypoint& Finish() const { return m_finish; }
    bool RoutesToFinish() const { return m_routeToFinish != 0; }
    float ReferenceStepDistance() const { return m_referenceStep; }
    float BeatAngle() const { return m_beatAngle; }
    float RunAngle() const { return m_runAngle; }
    float CurrentVectorScale() const { return m_currentScale; }
    float WindVectorScale() const { return m_windScale; }
    /// Tests: at most this many nodes can be made (an allocation failure after that).
    void SetNodeLimit(long limit) { m_nodeLimit = limit; }

private:
    int ReadPlan(bool headOnly);
    void FindFinish();
    void ResetLists(int steps);
    IsochroneNode* NewNode();
    void FreeNode(IsochroneNode* node);
    void FreeList(int k);
    void ProjectNode(IsochroneNode* node);
    /// How the computation ended.
    enum class RouteEnd { kStepsRunOut, kReached, kCollapsed, kLandBarsTheMark };
    /// A node that may end a leg, its distance from the mark and its isochrone.
    struct Candidate {
        float range;
        int list;
        IsochroneNode* node;
    };
    void Fan(IsochroneNode* from, int k, bool planHeadings);
    int Step(int k, float* winding);
    void Expand(IsochroneNode* parent, bool atHead, float* heading);
    void ExpandVmg(IsochroneNode* parent, bool atHead, float* heading, int side);
    void PlaceNode(IsochroneNode* node, IsochroneNode* parent, float signedAngle, float distance,
                   bool drift);
    void InsertGroup(int k, bool atHead, IsochroneNode* first, IsochroneNode* second,
                     bool secondBefore);
    float BestAngle() const;
    void Prune(int k);
    void Densify(int k);
    void TrimEnds(int k);
    int CheckEnclosure(int k, float* winding, const IsochroneNode* legStart = nullptr) const;
    bool MarkOnTheWay() const;
    std::vector<Candidate> LegCandidates(int k) const;
    IsochroneNode* ArrivalAtMark(int k, int* list);
    void PassMark(IsochroneNode* arrival, int j, int k);
    int StartNextLeg(IsochroneNode* arrival, int j, float* winding);
    void BeginLeg();
    bool ApproachPassed(int k);
    float StepRun(float windKnots);
    void FindMarkLand();
    bool MarkInSight(const IsochroneNode* n) const;
    bool LandAt(int x, int y) const;
    bool LandAlong(int x0, int y0, int x1, int y1, bool firstToo) const;
    void FindBestNode();
    void ReportShortRoute(RouteEnd end, bool firstStep) const;
    int WindStatusAt(const position& at, int32_t minutes, vec* wind) const;
    bool RemoveAfter(int k, IsochroneNode* previous);
    void Fail();

    RouterHost* m_host;
    int m_sources = 0;
    int16_t m_display = 3;
    Waypoint m_start, m_target, m_finish;
    int32_t m_startTime = 0;
    int32_t m_step = 30;
    int32_t m_steps = 0;
    float m_firstHeading = 0, m_headingIncrement = 5;
    int32_t m_headingCount = 0;
    std::vector<VectorTableEntry> m_windTable;
    std::vector<VectorTableEntry> m_currentTable;
    std::unique_ptr<GribGrid> m_windGrid;
    std::unique_ptr<GribGrid> m_currentGrid;
    std::string m_windFileRefused;  ///< the plan's wind file that did not load as a grid
    int32_t m_routeToFinish = 0;
    bool m_reverse = false;
    std::vector<IsochroneNode*> m_heads;
    std::vector<IsochroneNode*> m_tails;
    /// The start of the leg being sailed: the root, or the route's arrival at the last mark
    /// passed on the way to the finish; the pruning measures bearings from it.
    IsochroneNode* m_pruningRoot = nullptr;
    int m_legList = 0;           ///< the isochrone that holds it
    float m_legNearest = 0;      ///< the leg's nearest approach to its mark so far (NM)
    float m_legNearestWind = 0;  ///< the wind speed there (knots)
    float m_referenceStep = 0;
    IsochroneNode* m_best = nullptr;
    int m_bestList = 0;
    bool m_markHidden = false;  ///< no node of the fronts has the mark in sight
    std::optional<PixelRect> m_landPicture;  ///< the host's during a computation
    IsochroneNode m_markPoint;  ///< the mark's window pixel, found with its land
    LandRegion m_markLand;  ///< the land the mark stands on (empty when it is in the water)
    int32_t m_routeDrawn = 0;
    int32_t m_computedCount = 0;
    float m_currentScale = 20.0f, m_windScale = 2.0f;
    float m_beatAngle = 40.0f, m_runAngle = 150.0f;
    float m_chosenAngle = 40.0f;
    float m_windSpeed = 15.0f;  ///< wind speed of the polar lookups
    float m_speedFactor = 1.0f; ///< m_windSpeed over the polar's lowest wind speed, at most 1
    float m_twa = 40.0f;        ///< working true wind angle of the minimiser
    int16_t m_lastTackSide = 0;
    int m_currentList = 1;      ///< the isochrone being made
    int m_landStops = 0;        ///< nodes of the isochrone being made that land kept from sailing
    int m_selectedRecord = -1;
    long m_nodeLimit = -1;
    long m_nodesMade = 0;
    bool m_failed = false;
    BracketMinimiser m_work;
};

/// (a - b) brought into [-180, 180).
float Normalise180(float deg);
/// deg brought into [0, 360).
float Normalise360(float deg);
