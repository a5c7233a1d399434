#include "StartUp.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "CurrentServer.h"
#include "DataFolder.h"
#include "DataLog.h"
#include "FloatValue.h"
#include "InstrumentSystem.h"
#include "LaserInput.h"
#include "LogDefinition.h"
#include "MagneticModel.h"
#include "NavPositions.h"
#include "Profile.h"
#include "RaceGlobals.h"
#include "InstrumentCommands.h"
#include "ProcessingGlobals.h"
#include "UserVariables.h"
#include "ShellLinks.h"
#include "Solvers.h"
#include "SplineTables.h"
#include "TableCommands.h"
#include "TideTables.h"
#include "VariableAccess.h"
#include "WorkerThreads.h"

namespace {

// The start-up order of the tables and their "polars" keys.
constexpr int kStartupTableOrder[] = {1, 2, 0, 4, 3, 6, 5};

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

// The first three lines of "j_nav31.d" as the chart window writes them.
struct NavigationState {
    float boatLength;
    float laserToBow;
    float magVariation;
    int positionSource = 1;
    int rateVariable;
    int directionVariable;
    float updateMinutes;
    float manualRate;
    float manualDirection;
    int routeStep = 0;
};

}  // namespace

bool IsCurrentServerLoaded() { return g_currentServerEntry.load() != nullptr; }

void LoadRaceStartTime() {
    g_raceStartTime = CurrentUtcTime();
    const auto file = DataFile("starttimeutc.d");
    std::ifstream in(file);
    if (in) {
        int v[6];
        if (in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) {
            g_raceStartTime.year = static_cast<uint16_t>(v[0]);
            g_raceStartTime.month = static_cast<uint16_t>(v[1]);
            g_raceStartTime.day = static_cast<uint16_t>(v[2]);
            g_raceStartTime.hour = static_cast<uint16_t>(v[3]);
            g_raceStartTime.minute = static_cast<uint16_t>(v[4]);
            g_raceStartTime.second = static_cast<uint16_t>(v[5]);
            g_raceStartTime.milliseconds = 0;
        }
        return;
    }
    const SystemTime& t = g_raceStartTime;
    char line[80];
    std::snprintf(line, sizeof line, "%d %d %d %d %d %d\n", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    WriteFileAtomically(file, line);
}

void LoadNavigationState() {
    LoadWaypointStore();
    SetNavWaypointToRouteStep(0);
    g_drPosition = fineposition(position(NavWaypointLat(), NavWaypointLon()));
    for (fineposition* p : {&g_estimatedPosition, &g_gpsPosition, &g_mobDrPosition, &g_mobPosition})
        *p = g_drPosition;
    g_currentPosition = InstrumentSystemType() == kInstrumentSimulator ? &g_estimatedPosition
                                                                       : &g_gpsPosition;

    std::ifstream in(DataFile("j_nav31.d"));
    if (!in) return;
    NavigationState s{g_boatLength.load(),
                      g_laserToBow.load(),
                      g_magVariation.load(),
                      1,
                      g_currentRateVariable.load(),
                      g_currentDirectionVariable.load(),
                      g_currentUpdateMinutes.load(),
                      VariableValueOr(32, 0.0f),
                      VariableValueOr(33, 0.0f),
                      0};
    std::string l1, l2, l3;
    std::getline(in, l1);
    std::getline(in, l2);
    std::getline(in, l3);
    std::sscanf(l1.c_str(), "%f %f", &s.boatLength, &s.laserToBow);
    std::sscanf(l2.c_str(), "%f %d %d %d %f", &s.magVariation, &s.positionSource, &s.rateVariable,
                &s.directionVariable, &s.updateMinutes);
    std::sscanf(l3.c_str(), "%f %f %d", &s.manualRate, &s.manualDirection, &s.routeStep);

    g_boatLength = s.boatLength;
    g_laserToBow = s.laserToBow;
    g_magVariation = s.magVariation;
    g_currentRateVariable = s.rateVariable;
    g_currentDirectionVariable = s.directionVariable;
    g_currentUpdateMinutes = s.updateMinutes;
    if (s.positionSource == 0) g_currentPosition = &g_gpsPosition;
    SetVariableValue(32, s.manualRate);
    SetVariableValue(33, s.manualDirection);
    SetNavWaypointToRouteStep(s.routeStep);
}

void StartUp() {
    LoadRaceStartTime();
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
    g_logDefinition.reset();
    g_logDefinition = std::make_unique<LogDefinition>();
    g_logDefinition->Load();
    g_laserPlotData.Start();
    g_laserPlotData.Attach(g_laserInput);
    MagneticModel::Init();
    ResetPollCommsState();
}

void ShutDown() {
    g_laserPlotData.Detach();
    g_logDefinition.reset();
    DestroyTwoBoatLink();
    DestroyWindAverages();
    g_dataLog.reset();
    g_minimiser.reset();
    g_userVariables.reset();
    DestroyInstrumentSystem();
    FreeCurrentServer();
    FreeTidePorts();
    FreeTidalDiamonds();
}
