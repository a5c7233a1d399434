// The router's set-up from "plan3.d", its wind and current lookups, its display options and
// the route output. The computation itself is in IsochroneCompute.cpp.
#include "IsochroneRouter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "CurrentServer.h"
#include "DataFolder.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "PlanFile.h"
#include "Position.h"
#include "SplineTables.h"
#include "TideTables.h"
#include "UiServices.h"
#include "VectorFiles.h"
#include "WaypointStore.h"
#include "WholeFile.h"

namespace {

using geo::kRadiansPerDegree;
// The offset between the 1900 and 1970 epochs in seconds: 25,567 days of 86,400 seconds.
constexpr int64_t kSeconds1900To1970 = 2208988800LL;

// Planning minutes as grid seconds, in 64 bits: the same as the 32-bit sum for every date up to
// 2038, and no overflow after it.
int64_t GridSeconds(int32_t minutes) { return static_cast<int64_t>(minutes) * 60 - kSeconds1900To1970; }

// Turns a speed and a direction (degrees clockwise from north) into north and east components. For
// example, 2 knots at 90 degrees gives about (0, 2). The pair goes back into a vec, whose first
// value the callers read with Range() and whose second with Bearing().
vec Components(float speed, float direction) {
    const double a = direction * kRadiansPerDegree;
    return vec(static_cast<float>(speed * std::cos(a)), static_cast<float>(speed * std::sin(a)));
}

// Table entry times: the day counter starts at 0 and the previous time-of-day at -1; a time
// of day smaller than the one before moves to the next day.
std::vector<VectorTableEntry> TableOf(const std::vector<PlanTableEntry>& entries, int32_t startDay) {
    std::vector<VectorTableEntry> out;
    int32_t day = 0, previous = -1;
    for (const auto& e : entries) {
        const int minutes = ParseTimeText(e.time);
        // Example: entries at 23:00 and then 01:00 give startDay + 1380 and startDay + 1440 + 60,
        // so a table crossing midnight keeps rising.
        if (minutes < previous) ++day;
        VectorTableEntry v;
        v.time = day * 1440 + startDay + minutes;
        day += minutes / 1440;
        previous = minutes % 1440;
        v.speed = e.speed;
        // Plan directions are magnetic; the table holds them true, as every lookup expects.
        v.direction = MagneticToTrue(e.direction);
        out.push_back(v);
    }
    return out;
}

// The table at a time: the end entries hold before the first and after the last; between two
// entries speed and direction run linearly (the direction the short way round).
vec TableAt(const std::vector<VectorTableEntry>& table, int32_t time) {
    // The table must not be empty: every caller checks that before calling.
    if (time < table.front().time) return vec(table.front().speed, table.front().direction);
    if (time >= table.back().time) return vec(table.back().speed, table.back().direction);
    std::size_t k = 0;
    while (table[k].time <= time) ++k;
    const VectorTableEntry& j = table[k - 1];
    const VectorTableEntry& e = table[k];
    // Two entries with the same time (or out of order) would divide by zero below; the earlier
    // entry is used instead.
    if (j.time >= e.time) return vec(j.speed, j.direction);
    const float f = static_cast<float>(time - j.time) / static_cast<float>(e.time - j.time);
    const float speed = j.speed + (e.speed - j.speed) * f;
    const float delta = e.direction - j.direction;
    const float g = (delta - std::floor((delta + 180.0f) / 360.0f) * 360.0f) * f + j.direction;
    return vec(speed, g - std::floor(g / 360.0f) * 360.0f);
}

// A grid file of the plan: its full path, or a name within the data folder.
std::filesystem::path PlanPath(const std::string& name) {
    const std::filesystem::path p(name);
    // Relative names are looked up only in the data folder, never in the working directory.
    return p.is_absolute() ? p : DataFile(name);
}

// A file that cannot be read (a folder in its place) counts as missing.
std::string ReadText(const std::filesystem::path& path, bool* found) {
    std::optional<std::string> text = ReadWholeFile(path);
    *found = text.has_value();
    return std::move(text).value_or(std::string());
}

}  // namespace

float Normalise180(float deg) {
    // fmod keeps the sign of its first argument, so negative input needs the +360 below. Example:
    // -190 gives -10, then 350, then 170.
    float d = std::fmod(deg + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    d -= 180.0f;
    // Float rounding of d + 360 can land exactly on 360, which would give 180 and fall outside the
    // half-open range.
    return d >= 180.0f ? d - 360.0f : d;
}

float Normalise360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative d plus 360 can round to 360.0f; that case is folded to 0.
    return d >= 360.0f ? 0.0f : d;
}

IsochroneRouter::IsochroneRouter(RouterHost* host) : m_host(host) {}

// Frees every node still held by the lists.
IsochroneRouter::~IsochroneRouter() { Clear(); }

// ---------------------------------------------------------------- set-up

int IsochroneRouter::Setup() {
    // Working values are reset before the plan is read, so a second Setup starts from the same
    // polar state.
    m_windSpeed = 15.0f;
    m_chosenAngle = 40.0f;
    m_twa = 40.0f;
    // ReadPlan has already shown its own message on failure.
    if (ReadPlan(false) != 0) return -1;
    LoadVectorColours();
    if ((m_sources & kSourceServer) != 0 && g_currentServerEntry.load() == nullptr) {
        Ui().MessageBox("Cannot use the Local Knowledge Current Server", MB_OK);
        // Dropping the server flag leaves no current source, and ReadPlan has already cleared the
        // table, so CurrentAt returns zero current.
        m_sources &= ~kSourceServer;
    }
    // A wind file of the plan that does not load leaves the route on the wind table, which the
    // user, who chose the file, should know; without a grid and without a table there is no
    // wind to plan with: the router sails in a calm.
    if (!m_windFileRefused.empty())
        Ui().MessageBox("WARNING: cannot use wind grid " + m_windFileRefused +
                            (m_windTable.empty() ? "\nno wind table: the wind is taken as calm."
                                                 : "\nusing the wind table."),
                        MB_OK | MB_ICONWARNING);
    else if ((m_sources & kSourceWindGrid) == 0 && m_windTable.empty())
        Ui().MessageBox("WARNING: no wind table and no wind grid\nthe wind is taken as calm.",
                        MB_OK | MB_ICONWARNING);
    return 0;
}

int IsochroneRouter::ReadPlanHead() { return ReadPlan(true); }

int IsochroneRouter::ReadPlan(bool headOnly) {
    bool found = false;
    const std::string text = ReadText(DataFile("plan3.d"), &found);
    if (!found) {
        Ui().MessageBox("Error: use <Setup Plan> before <Do Isochrones>", MB_OK | MB_ICONWARNING);
        return -1;
    }
    const PlanFile plan = ParsePlanFile(text);

    // The leg: the target is the mark leg offset route steps after the active waypoint.
    m_target = g_navWaypoint;
    m_target.LoadNext();
    m_target.LoadPrevious();
    // Both walks are capped at 10000 steps, so an absurd leg offset cannot loop for long.
    for (int i = 0; i < plan.legOffset && i < 10000; ++i) m_target.LoadNext();
    for (int i = 0; i < -plan.legOffset && i < 10000; ++i) m_target.LoadPrevious();
    m_finish = m_target;
    // A non-zero offset starts at the mark before the target. An offset of 0 starts at the boat's
    // current position, or at a default Waypoint when no position is known.
    if (plan.legOffset != 0) {
        m_start = m_target;
        m_start.LoadPrevious();
    } else {
        const fineposition* boat = g_currentPosition.load();
        m_start = Waypoint();
        if (boat != nullptr) {
            m_start.SetLat(boat->Lat());
            m_start.SetLon(boat->Lon());
        }
    }
    const int32_t startDay = ParseDateText(plan.date);
    m_step = plan.step;
    // Steps are kept within [0, 100000]; the lists are sized from this value.
    m_steps = plan.steps < 0 ? 0 : std::min(plan.steps, 100000);
    m_reverse = false;
    // A negative step plans backward: start and target swap, the fronts grow out of the target,
    // and routing to the finish is switched off.
    if (m_step < 0) {
        m_routeToFinish = 0;
        m_reverse = true;
        // Negating INT32_MIN would overflow, so it becomes INT32_MAX instead.
        m_step = m_step == INT32_MIN ? INT32_MAX : -m_step;
        std::swap(m_start, m_target);
        m_finish = m_target;
    }
    // A step of 0 would make every isochrone the same moment.
    if (m_step == 0) m_step = 1;
    // The head-only read returns before the start time, lists, tables and grids are touched.
    if (headOnly) {
        FindFinish();
        return 0;
    }

    // Backward, the start time moves to the end of the plan. Example: 10 steps of 30 minutes start
    // the fronts 300 minutes later, and TimeOf then counts back.
    const int64_t start = static_cast<int64_t>(startDay) + ParseTimeText(plan.time) +
                          (m_reverse ? static_cast<int64_t>(m_steps) * m_step : 0);
    // The 64-bit sum is clamped to half the int32 range.
    m_startTime = static_cast<int32_t>(std::clamp<int64_t>(start, INT32_MIN / 2, INT32_MAX / 2));

    ResetLists(m_steps);
    // A failure while making the root ends the read.
    if (m_failed) return -1;

    m_firstHeading = MagneticToTrue(plan.firstHeading);
    // Backward, the fan of headings is turned round by 180 degrees.
    if (m_reverse) m_firstHeading = Normalise360(m_firstHeading + 180.0f);
    m_headingIncrement = plan.headingIncrement;
    m_headingCount = plan.headingCount;

    m_windTable = TableOf(plan.wind, startDay);
    m_sources = kSourceDiamonds;
    if (plan.currentMode) {
        switch (*plan.currentMode) {
        case 0: m_sources = kSourceDiamonds; break;
        case 1: m_sources = kSourceCurrentGrid; break;
        case 2: m_sources = kSourceServer; break;
        case 3: m_sources = 0; break;
        default: m_sources = kSourceDiamonds; break;
        }
    }
    m_currentTable.clear();
    if (!plan.current.empty()) m_currentTable = TableOf(plan.current, startDay);
    // The table is used only when no other current source is chosen.
    if ((m_sources & (kSourceDiamonds | kSourceServer | kSourceCurrentGrid)) != 0) m_currentTable.clear();

    m_windFileRefused.clear();
    if (plan.windFile && !plan.windFile->empty()) {
        auto grid = std::make_unique<GribGrid>();
        const std::filesystem::path path = PlanPath(*plan.windFile);
        // Load reports success as 1; any other result keeps the old grid and records the path for
        // Setup's warning.
        if (grid->Load(path) == 1) {
            m_windGrid = std::move(grid);
            m_sources |= kSourceWindGrid;
        } else {
            m_windFileRefused = path.string();
        }
    }
    // A current file is read only in current-grid mode; if it fails to load, the router falls back
    // to diamonds.
    if (plan.currentFile && (m_sources & kSourceCurrentGrid) != 0) {
        auto grid = std::make_unique<GribGrid>();
        if (grid->Load(PlanPath(*plan.currentFile)) == 1) {
            m_currentGrid = std::move(grid);
        } else {
            m_sources = (m_sources & ~kSourceCurrentGrid) | kSourceDiamonds;
            Ui().MessageBox("WARNING: cannot use current grid\nusing diamonds.", MB_OK);
        }
    }
    if (plan.routeToFinish && !m_reverse) m_routeToFinish = *plan.routeToFinish;
    FindFinish();
    m_currentScale = 20.0f;
    m_windScale = 2.0f;
    return 0;
}

// Routing to the finish, the finish is the route's last mark; else the leg's target.
void IsochroneRouter::FindFinish() {
    // The finish becomes the last step of the stored route; the leg's target stays as it was.
    if (m_routeToFinish != 0 && !m_reverse)
        g_waypointStore.GetRouteStep(g_waypointStore.RouteStepCount() - 1, m_finish);
}

void IsochroneRouter::ResetLists(int steps) {
    for (int k = 0; k < static_cast<int>(m_heads.size()); ++k) FreeList(k);
    // There is one slot per isochrone plus slot 0, which holds the root alone.
    m_heads.assign(static_cast<std::size_t>(steps) + 1, nullptr);
    m_tails.assign(static_cast<std::size_t>(steps) + 1, nullptr);
    m_best = nullptr;
    m_bestList = 0;
    m_routeDrawn = 0;
    m_computedCount = 0;
    m_failed = false;
    IsochroneNode* root = NewNode();
    // Without a root, every list stays empty.
    if (root == nullptr) return;
    root->lat = m_start.Lat();
    root->lon = WrapLongitude(m_start.Lon());
    m_heads[0] = m_tails[0] = root;
    m_pruningRoot = root;
}

void IsochroneRouter::Clear() {
    for (int k = 0; k < static_cast<int>(m_heads.size()); ++k) FreeList(k);
    m_heads.clear();
    m_tails.clear();
    m_windTable.clear();
    m_currentTable.clear();
    m_windGrid.reset();
    m_currentGrid.reset();
    m_best = nullptr;
    m_pruningRoot = nullptr;
    m_routeDrawn = 0;
    m_computedCount = 0;
}

// ---------------------------------------------------------------- wind and current

int IsochroneRouter::WindAt(const position& at, int32_t minutes, vec* wind) const {
    // Any grid status other than kGridOk is reported as 1.
    return WindStatusAt(at, minutes, wind) == kGridOk ? 0 : 1;
}

// The wind and the grid's status; where the grid has no wind, the calm (1e-6, 0).
int IsochroneRouter::WindStatusAt(const position& at, int32_t minutes, vec* wind) const {
    // A loaded wind grid takes precedence over the wind table.
    if ((m_sources & kSourceWindGrid) != 0 && m_windGrid) {
        vec v;
        const int status = m_windGrid->ValueAt(GridSeconds(minutes), at.Lon(), at.Lat(), &v);
        *wind = status == kGridOk ? v : vec(1e-6f, 0.0f);
        return status;
    }
    *wind = m_windTable.empty() ? vec(0.0f, 0.0f) : TableAt(m_windTable, minutes);
    return kGridOk;
}

vec IsochroneRouter::CurrentAt(const position& at, int32_t minutes) const {
    // The sources are tried in a fixed order: diamonds, server, grid, then table. ReadPlan sets at
    // most one of them.
    if ((m_sources & kSourceDiamonds) != 0) {
        float out[2] = {0, 0};
        // The tidal stream's two values are returned as they come, without the conversion the grid
        // and the table get.
        if (TidalStreamAt(minutes, at.Lon(), at.Lat(), out) == 0) return vec(out[0], out[1]);
        return vec();
    }
    if ((m_sources & kSourceServer) != 0) {
        vec c;
        if (GetCurrentFromServer(minutes, at.Lon(), at.Lat(), &c) == 0) return c;
        return vec();
    }
    if ((m_sources & kSourceCurrentGrid) != 0) {
        vec v;
        if (m_currentGrid && m_currentGrid->ValueAt(GridSeconds(minutes), at.Lon(), at.Lat(), &v) == kGridOk)
            return Components(v.Range(), v.Bearing());
        return vec();
    }
    if (m_currentTable.empty()) return vec();
    const vec v = TableAt(m_currentTable, minutes);
    return Components(v.Range(), v.Bearing());
}

void IsochroneRouter::FillEnvironment(IsochroneNode* node, int32_t minutes) const {
    const position at = node->Position();
    vec wind;
    node->windStatus = static_cast<int16_t>(WindStatusAt(at, minutes, &wind));
    const vec c = CurrentAt(at, minutes);
    // With wind as a from-direction and current as a set, adding the components gives the wind
    // over the water. Example: 10 knots from 0 with 2 knots setting 180 gives (8, 0), which is 8
    // knots from 0.
    const vec w = Components(wind.Range(), wind.Bearing());
    // Without wind there is no wind over the water to make: the calm stays as it is.
    const bool known = node->windStatus == kGridOk;
    // Without known wind the current is not added, so the calm of 1e-6 knots is kept.
    const double north = w.Range() + (known ? c.Range() : 0.0f);
    const double east = w.Bearing() + (known ? c.Bearing() : 0.0f);
    // Backward, every stored direction is turned by 180 degrees.
    const float turn = m_reverse ? 180.0f : 0.0f;
    node->windSpeed = static_cast<float>(std::hypot(north, east));
    node->windDirection = Normalise360(static_cast<float>(std::atan2(east, north) / kRadiansPerDegree) + turn);
    node->currentRate = static_cast<float>(std::hypot(c.Range(), c.Bearing()));
    node->currentSet = Normalise360(
        static_cast<float>(std::atan2(c.Bearing(), c.Range()) / kRadiansPerDegree) + turn);
}

void IsochroneRouter::SetWindSpeed(float knots) {
    m_windSpeed = knots;
    float value = 0;
    // Mode 1 gives the beat angle and mode 0 the run angle; the optimum value itself is discarded.
    g_navPolar.OptimumAt(1, knots, &m_beatAngle, &value);
    g_navPolar.OptimumAt(0, knots, &m_runAngle, &value);
    // The polar holds its lowest row below that row's wind: the router sails slower in
    // proportion, down to no progress at all in a calm.
    const float lowest = g_navPolar.LowestWindSpeed();
    // Example: a lowest polar row of 4 knots and a wind of 2 knots give a factor of 0.5; a
    // negative wind gives 0.
    m_speedFactor = knots < lowest ? std::max(knots, 0.0f) / lowest : 1.0f;
}

float IsochroneRouter::PolarSpeed(float twaDeg) const {
    return g_navPolar.ValueAt(twaDeg, m_windSpeed) * m_speedFactor;
}

// ---------------------------------------------------------------- display options

namespace {
int BitOf(int command) {
    switch (command) {
    case 32866: return kShowCurrent;
    case 32867: return kShowWind;
    // This one command toggles the fronts and the links together.
    case 32868: return kShowFronts | kShowLinks;
    case 32885: return kShowAnimation;
    case 32893: return kEditGribs;
    // An unknown command maps to no bit: toggling does nothing and the query returns 0.
    default: return 0;
    }
}
}  // namespace

void IsochroneRouter::ToggleDisplayOption(int command) {
    // Example: with fronts shown and links hidden (1), toggling fronts and links (3) gives 2, so
    // the two swap.
    m_display = static_cast<int16_t>(m_display ^ BitOf(command));
}

// Returns the bits that are set, not a bool; for the combined command it is non-zero when either
// is on.
int IsochroneRouter::IsDisplayOptionOn(int command) const { return m_display & BitOf(command); }

std::string IsochroneRouter::FormatVectorAt(const position& at) const {
    if (m_selectedRecord < 0 || !m_windGrid) return {};
    const vec v = m_windGrid->ValueAtRecord(m_selectedRecord, at);
    // A grid point without data shows "-" rather than numbers.
    if (!HasData(v)) return "-";
    char text[40];
    CSnprintf(text, sizeof text, "%03.0f\xC2\xB0 %3.0fk", v.Bearing(), v.Range());
    return text;
}

// ---------------------------------------------------------------- route output

std::string IsochroneRouter::ClockText(int64_t minutes) {
    // Local clock minutes are counted as if they were UTC: no zone is applied again.
    const std::time_t seconds = static_cast<std::time_t>((minutes - kMinutes1900To1970) * 60);
    std::tm tm{};
    // gmtime_r is used because the minutes are already local clock time.
    gmtime_r(&seconds, &tm);
    char text[21] = {};
    // If strftime fails, the text is left empty.
    if (std::strftime(text, sizeof text, "%y/%m/%d %H:%M:%S", &tm) == 0) text[0] = 0;
    return text;
}

int IsochroneRouter::CountRoutePoints() const {
    int n = 0;
    for (const IsochroneNode* p = m_best; p != nullptr; p = p->parent)
        if (!p->IsFiller()) ++n;
    return n;
}

std::vector<RouteRow> IsochroneRouter::RouteRows() const {
    std::vector<RouteRow> rows;
    if (m_routeDrawn == 0 || m_best == nullptr) return rows;
    const int n = CountRoutePoints();
    const IsochroneNode* p = m_best;
    const float turn = m_reverse ? 180.0f : 0.0f;
    const auto mag = [turn](float deg) { return TrueToMagnetic(Normalise360(deg + turn)); };
    // Each pass makes one row, for the leg from q to p; inserting at the front puts the earliest
    // leg first.
    for (int k = n - 1; k >= 1 && p != nullptr; --k) {
        const IsochroneNode* q = p->parent;
        // While p is a filler, step back along its own front to the node that was actually sailed
        // to from the previous isochrone.
        while (q != nullptr && q->next == p) {
            p = q;
            q = q->parent;
        }
        if (q == nullptr) break;
        // This is the leg's start time, isochrone k - 1. Example: a start of 600 with a step of 30
        // and k = 3 gives 660.
        const int64_t t = static_cast<int64_t>(m_startTime) + (m_reverse ? -1 : 1) * static_cast<int64_t>(k - 1) * m_step;
        const std::time_t seconds = static_cast<std::time_t>((t - kMinutes1900To1970) * 60);
        std::tm tm{};
        gmtime_r(&seconds, &tm);
        RouteRow r;
        r.day = tm.tm_mday;
        r.hour = tm.tm_hour;
        r.minute = tm.tm_min;
        // The wind and current are taken at q, the leg's start; the sailing values are p's, from
        // the leg that reached it.
        r.currentSet = mag(q->currentSet);
        r.currentRate = q->currentRate;
        r.windDirection = mag(q->windDirection);
        r.windSpeed = q->windSpeed;
        // TWA and the optimum angle are relative angles, so they are not turned or made magnetic.
        r.twa = p->twa;
        r.optimumAngle = p->optimumAngle;
        r.heading = mag(p->heading);
        r.courseOverGround = mag(p->courseOverGround);
        r.boatSpeed = p->boatSpeed;
        rows.insert(rows.begin(), r);
        p = q;
    }
    return rows;
}

std::vector<std::string> IsochroneRouter::RouteLines() const {
    std::vector<std::string> lines;
    char line[160];
    for (const RouteRow& r : RouteRows()) {
        CSnprintf(line, sizeof line,
                  "%02d %02ld:%02ld\t%03.0f\t%4.1f\t%03.0f\t%4.1f\t%4.0f\t%4.0f\t%03.0f\t%03.0f\t%5.2f",
                  r.day, static_cast<long>(r.hour), static_cast<long>(r.minute), r.currentSet,
                  r.currentRate, r.windDirection, r.windSpeed, r.twa, r.optimumAngle, r.heading,
                  r.courseOverGround, r.boatSpeed);
        lines.emplace_back(line);
    }
    return lines;
}

std::string IsochroneRouter::RouteText() const {
    std::string text = std::string(kRouteHeadings) + "\n";
    for (const auto& l : RouteLines()) text += l + "\n";
    return text;
}

bool IsochroneRouter::SaveRoute(const std::filesystem::path& path) const {
    // Before a route is found, nothing is written and no message is shown.
    if (m_routeDrawn == 0) return false;
    std::string why;
    if (!WriteFileAtomically(path, RouteText(), &why)) {
        Ui().MessageBox("cannot open file " + path.string() + ": " + why, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}
