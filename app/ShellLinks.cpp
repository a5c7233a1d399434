#include "ShellLinks.h"

#include "NavPositions.h"
#include "NavValues.h"
#include "VariableTable.h"
#include "Waypoint.h"
#include "WaypointStore.h"
#include "ProcessingGlobals.h"

namespace {
// The [newvars] entry of the target apparent wind angle less leeway.
constexpr int kTargetApparentWindEntry = 19;
}  // namespace

int InstrumentSystemType() { return -1; }
void SendKrxTable(const std::string&, const std::string&) {}
void SendDisplayName(int32_t, const std::string&) {}
void SendDisplayText(int32_t, const std::string&) {}

int TargetApparentWindVariable() { return g_newVars[kTargetApparentWindEntry]; }

int32_t CurrentPositionLat() { return g_currentPosition.load()->Lat(); }
int32_t CurrentPositionLon() { return g_currentPosition.load()->Lon(); }

void UpdateNavigationStep() { UpdateNavigationValues(); }
void ComputeTwoBoatComparison() {}
void UpdateVariableAverages() { g_variables.UpdateAverages(); }
void UpdateWindAveragesStep() {}

int32_t NavWaypointLat() { return g_navWaypoint.Lat(); }
int32_t NavWaypointLon() { return g_navWaypoint.Lon(); }
int32_t OtherBoatLat() { return g_otherBoatPosition.Lat(); }
int32_t OtherBoatLon() { return g_otherBoatPosition.Lon(); }

void LoadVariableTable(const std::filesystem::path& file) { g_variables.Load(file); }
void SetWaypointStorePaths() { g_waypointStore.SetPaths(); }
void LoadWaypointStore() {
    g_waypointStore.Load();
    g_waypointStore.routeChanged = 0;
}
void SetNavWaypointToRouteStep(int step) { g_waypointStore.GetRouteStep(step, &g_navWaypoint); }
void CreateInstrumentSystem(int) {}
void SetInstrumentSystemType(int) {}
void DestroyInstrumentSystem() {}
void CreateWindAverages() {}
void DestroyWindAverages() {}
void CreateTwoBoatLink() {}
void DestroyTwoBoatLink() {}

bool InstrumentSystemExists() { return false; }
void PollInstrumentSystem() {}
void PollTwoBoatLink() {}
