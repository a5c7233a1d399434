/*
 * Creates and loads every global object in a fixed order, and frees them at exit. StartUp reads
 * the variable table, the tables named by the profile's recent lists, the instrument system, the
 * navigation state, the tides and the current server. It then creates the solver, the logs, the
 * wind averages, the two-boat link and the laser objects. Later steps depend on earlier ones:
 * LoadNavigationState reads the instrument type, and the current server check may change the
 * current source that the navigation state has just read. ShutDown stops the start timer first and
 * frees the tide data last.
 */
#include "StartUp.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "CurrentServer.h"
#include "DataFolder.h"
#include "DataLog.h"
#include "FloatValue.h"
#include "InstrumentSystem.h"
#include "LaserPlotData.h"
#include "LogDefinition.h"
#include "MagneticModel.h"
#include "NavPositions.h"
#include "NavSettingsFile.h"
#include "Profile.h"
#include "RaceGlobals.h"
#include "InstrumentCommands.h"
#include "ProcessingGlobals.h"
#include "UserVariables.h"
#include "ShellLinks.h"
#include "Solvers.h"
#include "SplineTables.h"
#include "StartTimerWorker.h"
#include "TableCommands.h"
#include "TideTables.h"
#include "VariableAccess.h"
#include "WorkerThreads.h"

namespace {

// The start-up order of the tables and their "polars" keys.
constexpr int kStartupTableOrder[] = {1, 2, 0, 4, 3, 6, 5};

// Each table loads entry 1 of its recent list. A missing entry becomes the table's default file in
// the data folder, and that file is written back to the profile.
void LoadStartupTables() {
    for (int kind : kStartupTableOrder) {
        const TableKind& k = kTableKindList[kind];
        const std::string key = std::string(k.recentKey) + "1";
        std::string file = GetProfileString(kPolarsSection, key);
        if (file.empty()) {
            file = (DataFolder() / k.defaultFile).string();
            WriteProfileString(kPolarsSection, key, file);
        }
        TableOfType(kind)->Load(file);
    }
}

}  // namespace

void LoadRaceStartTime() {
    // The current UTC time is the default race start.
    g_raceStartTime = CurrentUtcTime();
    const auto file = DataFile("starttimeutc.d");
    std::ifstream in(file);
    if (in) {
        int v[6];
        // Six whitespace-separated integers (year, month, day, hour, minute, second) replace the
        // default only when all six are read.
        if (in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) {
            g_raceStartTime.year = static_cast<uint16_t>(v[0]);
            g_raceStartTime.month = static_cast<uint16_t>(v[1]);
            g_raceStartTime.day = static_cast<uint16_t>(v[2]);
            g_raceStartTime.hour = static_cast<uint16_t>(v[3]);
            g_raceStartTime.minute = static_cast<uint16_t>(v[4]);
            g_raceStartTime.second = static_cast<uint16_t>(v[5]);
            g_raceStartTime.milliseconds = 0;
        }
        // An existing file that cannot be read keeps the current time and is left unchanged.
        return;
    }
    // Without a file, the current time is saved so the next start reads it.
    const SystemTime& t = g_raceStartTime;
    char line[80];
    CSnprintf(line, sizeof line, "%d %d %d %d %d %d\n", t.year, t.month, t.day, t.hour,
              t.minute, t.second);
    WriteFileAtomically(file, line);
}

void LoadNavigationState() {
    LoadWaypointStore();
    SetNavWaypointToRouteStep(0);
    // The dead-reckoned, estimated, GPS and both man-overboard positions all start at route step
    // 0's waypoint.
    g_drPosition = fineposition(position(NavWaypointLat(), NavWaypointLon()));
    for (fineposition* p : {&g_estimatedPosition, &g_gpsPosition, &g_mobDrPosition, &g_mobPosition})
        *p = g_drPosition;
    // The simulator runs on the estimated position; every other system runs on GPS.
    g_currentPosition = InstrumentSystemType() == kInstrumentSimulator ? &g_estimatedPosition
                                                                       : &g_gpsPosition;

    // s is filled with the current values before the read. When ReadNavStateLines returns false,
    // none of them is applied.
    NavSettings s;
    s.boatLength = g_boatLength.load();
    s.laserToBow = g_laserToBow.load();
    s.magVariation = g_magVariation.load();
    s.estimatedPosition = 1;
    s.currentRateVariable = g_currentRateVariable.load();
    s.currentDirectionVariable = g_currentDirectionVariable.load();
    s.currentUpdateMinutes = g_currentUpdateMinutes.load();
    s.manualRate = VariableValueOr(32, 0.0f);
    s.manualDirection = VariableValueOr(33, 0.0f);
    if (!ReadNavStateLines(NavSettingsPath(), s)) return;
    g_boatLength = s.boatLength;
    g_laserToBow = s.laserToBow;
    g_magVariation = s.magVariation;
    g_currentRateVariable = s.currentRateVariable;
    g_currentDirectionVariable = s.currentDirectionVariable;
    g_currentUpdateMinutes = s.currentUpdateMinutes;
    // Only an explicit 0 moves the position in use to GPS.
    if (s.estimatedPosition == 0) g_currentPosition = &g_gpsPosition;
    SetVariableValue(32, s.manualRate);
    SetVariableValue(33, s.manualDirection);
    SetNavWaypointToRouteStep(s.routeStep);
}

void StartUp() {
    LoadRaceStartTime();
    // Any earlier two-boat link is deleted before the variables and tables are loaded.
    DestroyTwoBoatLink();
    LoadVariableTable(DataFile("j_vars06.d"));
    LoadStartupTables();
    SetWaypointStorePaths();
    CreateInstrumentSystem(ReadInstrumentSystemType());
    g_userVariables = std::make_unique<UserVariables>();
    LoadNavigationState();
    LoadTidalDiamonds();
    LoadTidePorts();
    LoadCurrentServer();
    // This runs after LoadNavigationState, so it also corrects a source that was read from the
    // settings file.
    if (!IsCurrentServerLoaded()) {
        // A current source saved while the server was in use falls back to the manual one.
        if (g_currentRateVariable == 38) g_currentRateVariable = 32;
        if (g_currentDirectionVariable == 39) g_currentDirectionVariable = 33;
    }
    g_minimiser = std::make_unique<BracketMinimiser>();
    g_dataLog = std::make_unique<DataLog>();
    CreateWindAverages();
    CreateTwoBoatLink();
    g_laserInput.Start();
    // The old log definition is destroyed before the new one is built.
    g_logDefinition.reset();
    g_logDefinition = std::make_unique<LogDefinition>();
    g_logDefinition->Load();
    g_laserPlotData.Start();
    // The plot data attaches to the laser input after both have started.
    g_laserPlotData.Attach(g_laserInput);
    MagneticModel::Init();
    ResetPollCommsState();
}

void ShutDown() {
    // The start display's last instrument messages go out before the instruments close.
    g_startTimerWorker.Stop();
    g_laserPlotData.Detach();
    // The plot data is detached before the laser input stops.
    g_laserInput.Stop();
    g_logDefinition.reset();
    DestroyTwoBoatLink();
    DestroyWindAverages();
    g_dataLog.reset();
    g_minimiser.reset();
    g_userVariables.reset();
    // The manager is deleted after the objects that are built around it during start-up.
    DestroyInstrumentSystem();
    FreeCurrentServer();
    FreeTidePorts();
    FreeTidalDiamonds();
}
