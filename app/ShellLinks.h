#pragma once
// The shell's calls into the instrument-system manager, the variable table's averages, the
// position records and the other once-a-second steps, gathered in one place so that the start-up
// loader, the threads, the tick and the shared-memory exchange read as their algorithms do.

#include <cstdint>
#include <filesystem>
#include <string>

/// Instrument system types.
inline constexpr int kInstrumentSimulator = 0;
inline constexpr int kInstrumentKrx = 7;
inline constexpr int kInstrumentTypeCount = 9;  ///< types 0 to 8

/// The instrument system's type, or -1 when there is no instrument-system manager.
int InstrumentSystemType();
/// Sends a table file to the KRX under its letter; nothing for other systems.
void SendKrxTable(const std::string& file, const std::string& letter);
/// A display name or text for instrument display channel; nothing without a manager.
void SendDisplayName(int32_t channel, const std::string& name);
void SendDisplayText(int32_t channel, const std::string& text);

/// Number of the variable that holds the target apparent wind angle less leeway.
int TargetApparentWindVariable();

/// The boat's position in use, 1/360000 degree units.
int32_t CurrentPositionLat();
int32_t CurrentPositionLon();

/// Once-a-second steps of other modules, each doing nothing while its object does not exist.
void UpdateNavigationStep();
void ComputeTwoBoatComparison();
void UpdateVariableAverages();
void UpdateWindAveragesStep();

/// The active waypoint and the other boat's position, 1/360000 degree units.
int32_t NavWaypointLat();
int32_t NavWaypointLon();
int32_t OtherBoatLat();
int32_t OtherBoatLon();

/// Start-up and shut-down of the objects of other modules, in the loader's terms.
void LoadVariableTable(const std::filesystem::path& file);
void SetWaypointStorePaths();
/// Compiles the waypoint and route files and clears the route-changed flag.
void LoadWaypointStore();
/// Makes route step (taken modulo the number of steps) the active waypoint.
void SetNavWaypointToRouteStep(int step);
/// Creates the instrument-system manager (and installs it as the processing code's command
/// sender); DestroyInstrumentSystem deletes it, closing its ports.
void CreateInstrumentSystem(int type);
void DestroyInstrumentSystem();
void CreateWindAverages();
void DestroyWindAverages();
/// Creates the two-boat link, gives it its telemetry port when the profile sets one up
/// (TelemetryConfigured) and opens it.
void CreateTwoBoatLink();
void DestroyTwoBoatLink();

/// True while the instrument-system manager exists.
bool InstrumentSystemExists();
/// The instruments thread's exchange: poll the instrument and GPS ports, then send the outputs.
void PollInstrumentSystem();
/// One poll of the two-boat link, when it exists.
void PollTwoBoatLink();
