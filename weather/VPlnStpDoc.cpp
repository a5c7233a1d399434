/*
 * Holds the router plan behind the plan dialogs. Load fills the document from plan3.d, or from
 * defaults and the clock when the file cannot be read. Save writes it back through ToPlanFile and
 * FormatPlanFile, but only while m_modified is set. ComputeLeg derives the leg's range and bearing
 * from the route and the boat. The suggestion methods time the leg, and optionally the rest of the
 * route, on the polar with the current wind variables, and turn that time into a time step and
 * step count. List editing acts on whichever table EditWindList or EditCurrentList chose last.
 */
#include "VPlnStpDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "AtomicFile.h"
#include "Clock.h"
#include "CNumbers.h"
#include "CurrentServer.h"
#include "DataFolder.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "SplineTables.h"
#include "StringTable.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableAccess.h"
#include "WaypointStore.h"
#include "WholeFile.h"

namespace {

const StringRegistrar kStrings{
    {630, "new plan"},
    {631, "new data"},
    {632, "enter time [dd]hhmm?"},
    {633, "enter speed?"},
    {634, "enter direction?"},
};

// With showCurrent the value being edited follows the prompt, as in "enter speed?  12.5" for a
// speed of 12.5.
std::string Prompt(int text, bool showCurrent, const std::string& value) {
    return showCurrent ? LoadString(text) + " " + value : LoadString(text);
}

// A keypad value read as one number, with a point or a comma before its decimals.
bool AskFloat(const std::string& prompt, float* value) {
    const auto entry = Ui().AskNumber(prompt);
    // When there is no entry, or ReadTypedFloat cannot read it, *value stays unchanged and the
    // result is false.
    const std::optional<float> v = entry ? ReadTypedFloat(*entry) : std::nullopt;
    if (!v) return false;
    *value = *v;
    return true;
}

std::string Formatted(const char* format, float value) {
    char t[64];
    CSnprintf(t, sizeof t, format, value);
    return t;
}
std::tm LocalNow() {
    const std::time_t now =
        std::chrono::system_clock::to_time_t(GetClock().WallNow());
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

// fmod keeps the sign of d, so -15 stays -15 and then becomes 345; the last test sends a sum that
// rounds up to 360.0f, such as a tiny negative plus 360, back to 0.
float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

// Hours to sail a leg of rangeNm on bearingDeg (true) in w knots of wind from d: its true wind
// angle on the polar, or, closer to the wind than the beat or deeper than the run, the beat's or
// the run's speed made good along it. None when the polar gives no speed there.
std::optional<double> LegHours(float rangeNm, float bearingDeg, float w, float d) {
    // a is the wind's angle off the leg, from 0 to 180: remainder folds the difference into [-180,
    // 180], so wind from 350 on bearing 10 gives 20.
    const float a = std::fabs(std::remainder(d - bearingDeg, 360.0f));
    float b = 0, v = 0, speed = 0;
    const float rad = 57.29578f;
    if (a < 90.0f) {
        g_navPolar.OptimumAt(1, w, &b, &v);
        // An angle wider than the optimum b is sailed on the polar; a narrower one is sailed at
        // v*cos(b)/cos(a). For example, b = 40 at 6 knots with a = 30 gives 6*0.766/0.866, about
        // 5.3 knots.
        speed = b < a ? g_navPolar.ValueAt(a, w) : v * std::cos(b / rad) / std::cos(a / rad);
    } else {
        g_navPolar.OptimumAt(0, w, &b, &v);
        // Here a deeper angle than b is scaled instead; both cosines are negative past 90, so the
        // ratio stays positive.
        speed = b > a ? g_navPolar.ValueAt(a, w) : v * std::cos(b / rad) / std::cos(a / rad);
    }
    // The negated test also rejects NaN, so the division always has a positive finite divisor.
    if (!(speed > 0.0f) || !std::isfinite(speed)) return std::nullopt;
    return rangeNm / speed;
}

// Steps of stepMin minutes for a passage of hours, the step that starts it included.
int StepsFor(double hours, int stepMin) {
    // For example, 5 hours at 30-minute steps gives 10 + 1 = 11 steps; the cap keeps the int cast
    // in range.
    return static_cast<int>(std::min(hours * 60.0 / static_cast<double>(stepMin) + 1.0, 1e6));
}

PlanEntry EntryOf(const PlanTableEntry& e) {
    PlanEntry p;
    p.time = e.time.substr(0, 15);
    p.speed = e.speed;
    p.direction = e.direction;
    return p;
}
}  // namespace

bool IsCurrentServerLoaded() { return g_currentServerEntry.load() != nullptr; }

std::string PlanEntry::SpeedText() const {
    char t[32];
    CSnprintf(t, sizeof t, "%5.1f", speed);
    return t;
}

std::string PlanEntry::DirectionText() const {
    char t[32];
    CSnprintf(t, sizeof t, "%5.0f", direction);
    return t;
}

bool PlanEntry::EditTime(bool showCurrent) {
    const auto entry = Ui().AskNumber(Prompt(632, showCurrent, time));
    if (!entry || entry->empty()) return false;
    // Only the first six characters are kept, the longest (ddhhmm) form that ParseTimeText reads;
    // an empty entry leaves the time as it was.
    time = entry->substr(0, 6);
    return true;
}

bool PlanEntry::EditSpeed(bool showCurrent) {
    return AskFloat(Prompt(633, showCurrent, Formatted("%5.1f", speed)), &speed);
}

bool PlanEntry::EditDirection(bool showCurrent) {
    return AskFloat(Prompt(634, showCurrent, Formatted("%5.0f", direction)), &direction);
}

long long SuggestedTimeStep(long long tenth) {
    // Returns the largest listed step not above tenth, with 1 as the floor: 25 gives 20 and 0
    // gives 1. From 1440 up it returns whole days rounded up, so 3000 gives (2+1)*1440 = 4320.
    static const int kSteps[] = {1, 5, 10, 15, 20, 30, 60, 120, 480, 720, 1440};
    for (std::size_t i = 0; i < std::size(kSteps); ++i)
        if (kSteps[i] > tenth) return i == 0 ? 1 : kSteps[i - 1];
    return (tenth / 1440 + 1) * 1440;
}

void VPlnStpDoc::Load() {
    // A file that cannot be read (a folder in its place) is no plan, as a missing one.
    const auto text = ReadWholeFile(DataFile("plan3.d"));
    if (!text) {
        // These defaults apply when no plan can be read; m_modified is set so that the next Save
        // writes them out.
        legOffset = 0;
        start = LocalNow();
        timeStep = 30;
        steps = 10;
        fanDirection = 200;
        fanStep = 5;
        fanSteps = 5;
        windTable = {PlanEntry{"1200", 10.0f, 200.0f}};
        currentTable.clear();
        currentMode = kDiamonds;
        windFile.clear();
        currentFile.clear();
        routeToFinish = 0;
        m_modified = true;
        ComputeLeg();
        return;
    }
    const PlanFile plan = ParsePlanFile(*text);
    legOffset = plan.legOffset;
    // The yyymmdd digits count years since 1900, which is tm_year's own base: 1240315 gives the
    // 15th of March with tm_year 124.
    const long d = std::strtol(plan.date.c_str(), nullptr, 10);
    start = std::tm{};
    start.tm_mday = static_cast<int>(d % 100);
    start.tm_mon = static_cast<int>((d / 100) % 100) - 1;
    start.tm_year = static_cast<int>(std::clamp(d / 10000, 0L, 1000L));
    // The time is read as one number, so 1230 gives 12:30; with a day prefix, 11230 gives tm_hour
    // 112.
    const long t = std::strtol(plan.time.c_str(), nullptr, 10);
    start.tm_min = static_cast<int>(t % 100);
    start.tm_hour = static_cast<int>(t / 100);
    timeStep = plan.step;
    steps = plan.steps;
    fanDirection = Wrap360(plan.firstHeading);
    fanStep = plan.headingIncrement;
    fanSteps = plan.headingCount;
    windTable.clear();
    for (const auto& e : plan.wind) windTable.push_back(EntryOf(e));
    currentTable.clear();
    for (const auto& e : plan.current) currentTable.push_back(EntryOf(e));
    currentMode = plan.currentMode.value_or(kDiamonds);
    // A server mode falls back to diamonds when no current server is loaded, and grid mode does
    // the same below when no current file is named.
    if (currentMode == kServer && !IsCurrentServerLoaded()) currentMode = kDiamonds;
    windFile = plan.windFile.value_or("");
    currentFile = plan.currentFile.value_or("");
    routeToFinish = plan.routeToFinish.value_or(0);
    if (currentMode == kGrid && currentFile.empty()) currentMode = kDiamonds;
    m_modified = false;
    ComputeLeg();
}

PlanFile VPlnStpDoc::ToPlanFile(int useWindTable) const {
    PlanFile plan;
    plan.legOffset = legOffset;
    char text[64];
    // This writes the same yyymmdd form that Load reads: tm_year 124, tm_mon 2 and tm_mday 15 give
    // "1240315".
    CSnprintf(text, sizeof text, "%03d%02d%02d", start.tm_year, start.tm_mon + 1, start.tm_mday);
    plan.date = text;
    CSnprintf(text, sizeof text, "%02d%02d", start.tm_hour, start.tm_min);
    plan.time = text;
    plan.step = timeStep;
    plan.steps = steps;
    plan.firstHeading = fanDirection;
    plan.headingIncrement = fanStep;
    plan.headingCount = fanSteps;
    for (const auto& e : windTable) plan.wind.push_back({e.time, e.speed, e.direction});
    plan.currentMode = currentMode;
    for (const auto& e : currentTable) plan.current.push_back({e.time, e.speed, e.direction});
    // The wind file is passed only when useWindTable is 0; the current file is always passed, and
    // FormatPlanFile writes it only in mode 1.
    if (useWindTable == 0 && !windFile.empty()) plan.windFile = windFile;
    if (!currentFile.empty()) plan.currentFile = currentFile;
    if (routeToFinish != 0) plan.routeToFinish = 1;
    return plan;
}

bool VPlnStpDoc::Save(int useWindTable, int mode, std::string* why) {
    // When nothing has set m_modified, the call returns true without writing and without storing
    // the mode.
    if (!m_modified) return true;
    currentMode = mode;
    // A failed write leaves m_modified set, so a later Save writes again.
    if (!WriteFileAtomically(DataFile("plan3.d"), FormatPlanFile(ToPlanFile(useWindTable)), why))
        return false;
    m_modified = false;
    return true;
}

void VPlnStpDoc::StartFromNow() {
    legOffset = 0;
    start = LocalNow();
    char text[16];
    CSnprintf(text, sizeof text, "%02d%02d", start.tm_hour, start.tm_min);
    // The new entry's speed and direction come from variables 11 and 10, the same ones LegHours
    // receives as wind speed and direction; m_modified is not set here.
    windTable.insert(windTable.begin(), PlanEntry{text, VariableValue(11), VariableValue(10)});
}

void VPlnStpDoc::ComputeLeg() {
    const int a = g_navWaypoint.GetRouteIndex();
    const int n = g_waypointStore.RouteStepCount();
    // No step ahead of the active waypoint leaves the offset as it is.
    if (n - a > 0) legOffset = ((legOffset % (n - a)) + (n - a)) % (n - a);
    // Without a route the leg runs to the active waypoint itself.
    if (!g_waypointStore.GetRouteStep(a + legOffset, legEnd)) legEnd = g_navWaypoint;
    position legStart;
    if (legOffset == 0) {
        // Without a known boat position, legStart keeps its default value.
        if (const fineposition* boat = g_currentPosition.load()) legStart = position(boat->Lat(), boat->Lon());
    } else {
        // LoadPrevious acts on a copy, so legEnd itself is left as it is.
        Waypoint before = legEnd;
        before.LoadPrevious();
        legStart = before;
    }
    const vec leg = legEnd - legStart;
    legRange = leg.Range();
    legBearing = leg.Bearing();
}

std::optional<double> VPlnStpDoc::PassageHours() const {
    const float w = VariableValue(11), d = VariableValue(10);
    const auto first = LegHours(legRange, legBearing, w, d);
    if (!first || routeToFinish == 0) return first;
    // On to the finish: every later mark of the route in turn, each leg timed as the first.
    double hours = *first;
    Waypoint from = legEnd, to;
    for (int s = legEnd.GetRouteIndex() + 1; s < g_waypointStore.RouteStepCount(); ++s) {
        if (!g_waypointStore.GetRouteStep(s, to)) break;
        const vec leg = to - from;
        const auto h = LegHours(leg.Range(), leg.Bearing(), w, d);
        // A leg the polar cannot time leaves the course untimed: the leg's own time stands.
        if (!h) return first;
        hours += *h;
        from = to;
    }
    return hours;
}

void VPlnStpDoc::SuggestSteps() {
    ComputeLeg();
    const float w = VariableValue(11), d = VariableValue(10);
    // Without a speed to sail the leg there is nothing to suggest.
    const auto legHours = LegHours(legRange, legBearing, w, d);
    if (!legHours) return;
    // A leg of more than a few years has no step worth suggesting beyond whole days.
    const long long tenth = static_cast<long long>(std::min(*legHours * 60.0 / 10.0, 1e9));
    const long long step = SuggestedTimeStep(tenth);
    // The cap keeps the int cast in range for the day multiples that SuggestedTimeStep returns
    // beyond its list.
    timeStep = static_cast<int>(std::min<long long>(step, 1 << 30));
    // The count covers the passage to the finish when routeToFinish is set and every later leg can
    // be timed; otherwise it covers the leg alone.
    steps = StepsFor(PassageHours().value_or(*legHours), timeStep);
    // A bearing of 10 gives a first heading of 355.
    fanDirection = Wrap360(legBearing - 15.0f);
    fanStep = 5.0f;
    fanSteps = 10;
}

void VPlnStpDoc::SuggestStepCount() {
    // A backward plan sails the leg alone whatever the switch says.
    if (timeStep <= 0) return;
    ComputeLeg();
    if (const auto hours = PassageHours()) steps = StepsFor(*hours, timeStep);
}

void VPlnStpDoc::KeepSettings() {
    // Only the start time, the fan and the step settings are kept; legOffset, the tables and the
    // file names are not.
    m_kept = {start, fanDirection, fanStep, fanSteps, timeStep, steps};
}

void VPlnStpDoc::RestoreSettings() {
    start = m_kept.start;
    fanDirection = m_kept.fanDirection;
    fanStep = m_kept.fanStep;
    fanSteps = m_kept.fanSteps;
    timeStep = m_kept.timeStep;
    steps = m_kept.steps;
}

void VPlnStpDoc::EditWindList() {
    m_editingCurrent = false;
    m_listModified = false;
}

void VPlnStpDoc::EditCurrentList() {
    m_editingCurrent = true;
    m_listModified = false;
}

// Every list method below acts on the table chosen last by EditWindList or EditCurrentList.
std::vector<PlanEntry>& VPlnStpDoc::ListUnderEdit() { return m_editingCurrent ? currentTable : windTable; }

void VPlnStpDoc::BeginListEdit() {
    // m_listModified tracks edits to this list only; none of the list methods touch m_modified,
    // which is what Save tests.
    m_backup = ListUnderEdit();
    m_listModified = false;
}

void VPlnStpDoc::CancelListEdit() {
    // The cut entry is dropped as well, so it cannot be taken after a cancel.
    ListUnderEdit() = m_backup;
    m_backup.clear();
    m_cut.reset();
}

void VPlnStpDoc::CommitListEdit() {
    m_backup.clear();
    m_cut.reset();
}

void VPlnStpDoc::AddEntry(const PlanEntry& e) {
    ListUnderEdit().push_back(e);
    m_listModified = true;
}

void VPlnStpDoc::InsertEntry(const PlanEntry& e, int row) {
    auto& list = ListUnderEdit();
    const bool inList = row >= 0 && row < static_cast<int>(list.size());
    // A row outside the list inserts at the front: row -1 and row == size both put e first.
    list.insert(inList ? list.begin() + row : list.begin(), e);
    m_listModified = true;
}

PlanEntry VPlnStpDoc::NewEntry() {
    PlanEntry e;
    // Each prompt is asked even when an earlier one was cancelled; a cancelled field keeps
    // PlanEntry's default, and the entry is returned either way.
    if (e.EditTime(false)) m_listModified = true;
    if (e.EditSpeed(false)) m_listModified = true;
    if (e.EditDirection(false)) m_listModified = true;
    return e;
}

bool VPlnStpDoc::EditEntry(int row, int field) {
    auto& list = ListUnderEdit();
    if (row < 0 || row >= static_cast<int>(list.size())) return false;
    PlanEntry& e = list[static_cast<std::size_t>(row)];
    // Field 0 edits the time, 1 the speed, and any other value the direction.
    const bool taken = field == 0 ? e.EditTime(true) : field == 1 ? e.EditSpeed(true) : e.EditDirection(true);
    if (taken) m_listModified = true;
    return taken;
}

void VPlnStpDoc::CutEntry(int row) {
    auto& list = ListUnderEdit();
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    // Only the latest cut is held, so a second cut replaces the first.
    m_cut = list[static_cast<std::size_t>(row)];
    list.erase(list.begin() + row);
    m_listModified = true;
}

std::optional<PlanEntry> VPlnStpDoc::TakeCutEntry() {
    // The cut entry is handed over once; a second call returns nullopt until the next CutEntry.
    auto e = m_cut;
    m_cut.reset();
    return e;
}
