/*
 * Forwards the shell's calls to the instrument-system manager, the two-boat link, the wind
 * averages, the variable table and the waypoint store. Most forwards to the manager, the link or
 * the wind averages check for null and do nothing when the object is absent. ManagerCommands is
 * the processing code's command sender while a manager exists, and it forwards onto the manager.
 * The create functions delete any earlier object before they make a new one.
 */
#include "ShellLinks.h"

#include "CommsGlobals.h"
#include "InstrumentCommands.h"
#include "BoatLinkPorts.h"
#include "CommsProfile.h"
#include "InstrumentSystem.h"
#include "ProcessorDrivers.h"
#include "TwoBoatLink.h"
#include "NavPositions.h"
#include "NavValues.h"
#include "VariableTable.h"
#include "Waypoint.h"
#include "WindAverages.h"
#include "WaypointStore.h"
#include "ProcessingGlobals.h"

namespace {
// The [newvars] entry of the target apparent wind angle less leeway.
constexpr int kTargetApparentWindEntry = 19;
}  // namespace

namespace {

// The processing code's sender of commands and current pairs, onto the manager.
class ManagerCommands : public InstrumentCommands {
public:
    // Without a manager the command counts as not sent, and 0 is returned.
    int SendCommand(const std::string& line) override {
        return g_instrumentSystem != nullptr ? g_instrumentSystem->SendCommand(line.c_str()) : 0;
    }
    void SendKrxPair(float direction, float rate) override {
        // Direction and rate are truncated to whole numbers for the KRX.
        if (g_instrumentSystem != nullptr)
            g_instrumentSystem->SendKrxPair(static_cast<int>(direction), static_cast<int>(rate));
    }
    void SendKrxPosition(const position& p) override {
        if (g_instrumentSystem != nullptr) g_instrumentSystem->SendKrxPosition(p);
    }
};
ManagerCommands g_managerCommands;

}  // namespace

int InstrumentSystemType() { return g_instrumentSystem != nullptr ? g_instrumentSystem->Type() : -1; }
void SendKrxTable(const std::string& file, const std::string& letter) {
    if (g_instrumentSystem != nullptr) g_instrumentSystem->SendKrxTable(file, letter);
}
void SendDisplayName(int32_t channel, const std::string& name) {
    if (g_instrumentSystem != nullptr) g_instrumentSystem->SendDisplayName(channel, name.c_str());
}
void SendDisplayText(int32_t channel, const std::string& text) {
    if (g_instrumentSystem != nullptr) g_instrumentSystem->SendDisplayText(channel, text.c_str());
}

// The variable's number comes from the [newvars] entry.
int TargetApparentWindVariable() { return g_newVars[kTargetApparentWindEntry]; }

// g_currentPosition must already point at a position record; LoadNavigationState sets it.
int32_t CurrentPositionLat() { return g_currentPosition.load()->Lat(); }
int32_t CurrentPositionLon() { return g_currentPosition.load()->Lon(); }

void UpdateNavigationStep() { UpdateNavigationValues(); }
void ComputeTwoBoatComparison() {
    if (g_twoBoatLink != nullptr) g_twoBoatLink->ComputeComparison();
}
void UpdateVariableAverages() { g_variables.UpdateAverages(); }
void UpdateWindAveragesStep() {
    if (g_windAverages != nullptr) g_windAverages->Update();
}

int32_t NavWaypointLat() { return g_navWaypoint.Lat(); }
int32_t NavWaypointLon() { return g_navWaypoint.Lon(); }
int32_t OtherBoatLat() { return g_otherBoatPosition.Lat(); }
int32_t OtherBoatLon() { return g_otherBoatPosition.Lon(); }

void LoadVariableTable(const std::filesystem::path& file) { g_variables.Load(file); }
void SetWaypointStorePaths() { g_waypointStore.SetPaths(); }
void LoadWaypointStore() {
    g_waypointStore.Load();
    // The chart's route-changed flag is cleared after a load.
    g_waypointStore.changedForChart = 0;
}
void SetNavWaypointToRouteStep(int step) { g_waypointStore.GetRouteStep(step, g_navWaypoint); }
// The drivers are installed before the manager is built, and the old manager is deleted first.
void CreateInstrumentSystem(int type) {
    InstallProcessorDrivers();
    delete g_instrumentSystem;
    g_instrumentSystem = new InstrumentSystem(type);
    SetInstrumentCommands(&g_managerCommands);
}
void DestroyInstrumentSystem() {
    // The sender is removed before the manager is deleted, so the processing code cannot send
    // through a deleted manager.
    SetInstrumentCommands(nullptr);
    delete g_instrumentSystem;  // its destructor closes its ports
    g_instrumentSystem = nullptr;
}
void CreateWindAverages() {
    delete g_windAverages;
    // The wind averages are built over the variable table.
    g_windAverages = new WindAverages(g_variables);
}
void DestroyWindAverages() {
    delete g_windAverages;
    g_windAverages = nullptr;
}
void CreateTwoBoatLink() {
    delete g_twoBoatLink;
    g_twoBoatLink = new TwoBoatLink();
    if (TelemetryConfigured()) {
        // Frames end with a carriage return; a radio's settings are kept under "obPort".
        g_twoBoatLink->SetPort(
            std::make_unique<BoatLinkChannel>('\r', PortSettingsText(kKeyBoatLink)));
    }
    // The port is reopened whether or not a telemetry port was given.
    g_twoBoatLink->ReopenPort();
}
void DestroyTwoBoatLink() {
    delete g_twoBoatLink;
    g_twoBoatLink = nullptr;
}

bool InstrumentSystemExists() { return g_instrumentSystem != nullptr; }
void PollInstrumentSystem() {
    // There is no null check here; callers check InstrumentSystemExists first.
    g_instrumentSystem->Poll();
    g_instrumentSystem->SendOutputs();
}
void PollTwoBoatLink() {
    if (g_twoBoatLink != nullptr) g_twoBoatLink->Poll();
}
