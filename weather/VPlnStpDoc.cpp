#include "VPlnStpDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "AtomicFile.h"
#include "Clock.h"
#include "CurrentServer.h"
#include "DataFolder.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "SplineTables.h"
#include "VariableAccess.h"
#include "WaypointStore.h"

namespace {
std::tm LocalNow() {
    const std::time_t now =
        std::chrono::system_clock::to_time_t(GetClock().WallNow());
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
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
    std::snprintf(t, sizeof t, "%5.1f", speed);
    return t;
}

std::string PlanEntry::DirectionText() const {
    char t[32];
    std::snprintf(t, sizeof t, "%5.0f", direction);
    return t;
}

void VPlnStpDoc::Load() {
    std::ifstream in(DataFile("plan3.d"), std::ios::binary);
    if (!in) {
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
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PlanFile plan = ParsePlanFile(text);
    legOffset = plan.legOffset;
    const long d = std::strtol(plan.date.c_str(), nullptr, 10);
    start = std::tm{};
    start.tm_mday = static_cast<int>(d % 100);
    start.tm_mon = static_cast<int>((d / 100) % 100) - 1;
    start.tm_year = static_cast<int>(std::clamp(d / 10000, 0L, 1000L));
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
    std::snprintf(text, sizeof text, "%03d%02d%02d", start.tm_year, start.tm_mon + 1, start.tm_mday);
    plan.date = text;
    std::snprintf(text, sizeof text, "%02d%02d", start.tm_hour, start.tm_min);
    plan.time = text;
    plan.step = timeStep;
    plan.steps = steps;
    plan.firstHeading = fanDirection;
    plan.headingIncrement = fanStep;
    plan.headingCount = fanSteps;
    for (const auto& e : windTable) plan.wind.push_back({e.time, e.speed, e.direction});
    plan.currentMode = currentMode;
    for (const auto& e : currentTable) plan.current.push_back({e.time, e.speed, e.direction});
    if (useWindTable == 0 && !windFile.empty()) plan.windFile = windFile;
    if (!currentFile.empty()) plan.currentFile = currentFile;
    if (routeToFinish != 0) plan.routeToFinish = 1;
    return plan;
}

bool VPlnStpDoc::Save(int useWindTable, int mode) {
    if (!m_modified) return true;
    currentMode = mode;
    if (!WriteFileAtomically(DataFile("plan3.d"), FormatPlanFile(ToPlanFile(useWindTable)))) return false;
    m_modified = false;
    return true;
}

void VPlnStpDoc::StartFromNow() {
    legOffset = 0;
    start = LocalNow();
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d", start.tm_hour, start.tm_min);
    windTable.insert(windTable.begin(), PlanEntry{text, VariableValue(11), VariableValue(10)});
}

void VPlnStpDoc::ComputeLeg() {
    const int a = g_navWaypoint.GetRouteIndex();
    const int n = g_waypointStore.RouteStepCount();
    // No step ahead of the active waypoint leaves the offset as it is.
    if (n - a > 0) legOffset = ((legOffset % (n - a)) + (n - a)) % (n - a);
    g_waypointStore.GetRouteStep(a + legOffset, legEnd);
    position legStart;
    if (legOffset == 0) {
        if (const fineposition* boat = g_currentPosition.load()) legStart = position(boat->Lat(), boat->Lon());
    } else {
        Waypoint before = legEnd;
        before.LoadPrevious();
        legStart = before;
    }
    const vec leg = legEnd - legStart;
    legRange = leg.Range();
    legBearing = leg.Bearing();
}

void VPlnStpDoc::SuggestSteps() {
    ComputeLeg();
    const float w = VariableValue(11), d = VariableValue(10);
    const float a = std::fabs(std::remainder(d - legBearing, 360.0f));
    float b = 0, v = 0, speed = 0;
    const float rad = 57.29578f;
    if (a < 90.0f) {
        g_navPolar.OptimumAt(1, w, &b, &v);
        speed = b < a ? g_navPolar.ValueAt(a, w) : v * std::cos(b / rad) / std::cos(a / rad);
    } else {
        g_navPolar.OptimumAt(0, w, &b, &v);
        speed = b > a ? g_navPolar.ValueAt(a, w) : v * std::cos(b / rad) / std::cos(a / rad);
    }
    // Without a speed to sail the leg there is nothing to suggest.
    if (!(speed > 0.0f) || !std::isfinite(speed)) return;
    const double hours = legRange / speed;
    const long long tenth = static_cast<long long>(hours * 60.0 / 10.0);
    static const int kSteps[] = {1, 5, 10, 15, 20, 30, 60, 120, 480, 720, 1440};
    long long step = -1;
    for (std::size_t i = 0; i < std::size(kSteps); ++i)
        if (kSteps[i] > tenth) {
            step = i == 0 ? 1 : kSteps[i - 1];
            break;
        }
    if (step < 0) step = (tenth / 1440 + 1) * 1440;
    timeStep = static_cast<int>(std::min<long long>(step, 1 << 30));
    steps = static_cast<int>(std::min(hours * 60.0 / static_cast<double>(timeStep) + 1.0, 1e6));
    fanDirection = Wrap360(legBearing - 15.0f);
    fanStep = 5.0f;
    fanSteps = 10;
}

void VPlnStpDoc::KeepSettings() {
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

std::vector<PlanEntry>& VPlnStpDoc::ListUnderEdit() { return m_editingCurrent ? currentTable : windTable; }

void VPlnStpDoc::BeginListEdit() {
    m_backup = ListUnderEdit();
    m_listModified = false;
}

void VPlnStpDoc::CancelListEdit() {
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
    list.insert(inList ? list.begin() + row : list.begin(), e);
    m_listModified = true;
}

void VPlnStpDoc::CutEntry(int row) {
    auto& list = ListUnderEdit();
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    m_cut = list[static_cast<std::size_t>(row)];
    list.erase(list.begin() + row);
    m_listModified = true;
}

std::optional<PlanEntry> VPlnStpDoc::TakeCutEntry() {
    auto e = m_cut;
    m_cut.reset();
    return e;
}
