#include "ShellLinks.h"

#include "NavPositions.h"
#include "ShellGlobals.h"

namespace {
// The default number of the target apparent wind variable in "j_vars06.d".
constexpr int kDefaultTargetApparentWindVariable = 86;
}  // namespace

int InstrumentSystemType() { return -1; }
void SendKrxPair(float, float) {}
void SendKrxTable(const std::string&, const std::string&) {}
void SendDisplayName(int32_t, const std::string&) {}
void SendDisplayText(int32_t, const std::string&) {}

int TargetApparentWindVariable() { return kDefaultTargetApparentWindVariable; }

int32_t CurrentPositionLat() { return g_currentPosition.load()->Lat(); }
int32_t CurrentPositionLon() { return g_currentPosition.load()->Lon(); }

void UpdateNavigationStep() {}
void ComputeTwoBoatComparison() {}
void UpdateVariableAverages() {}
void UpdateWindAveragesStep() {}

int32_t NavWaypointLat() { return 0; }
int32_t NavWaypointLon() { return 0; }
int32_t OtherBoatLat() { return g_otherBoatPosition.Lat(); }
int32_t OtherBoatLon() { return g_otherBoatPosition.Lon(); }

void LoadVariableTable(const std::filesystem::path&) {}
void SetWaypointStorePaths() {}
void LoadWaypointStore() {}
void SetNavWaypointToRouteStep(int) {}
void CreateInstrumentSystem(int) {}
void SetInstrumentSystemType(int) {}
void DestroyInstrumentSystem() {}
void CreateWindAverages() {}
void DestroyWindAverages() {}
void CreateTwoBoatLink() {}
void DestroyTwoBoatLink() {}
