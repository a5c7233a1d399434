#pragma once
// A clean program state for the shell's tests: the sample variable table, empty tables, positions
// at 0, 0, no diamonds, no current server, the simulator at its first step, and a manual clock at
// a chosen wall-clock time.

#include <chrono>

#include "Clock.h"
#include "CurrentServer.h"
#include "FloatValue.h"
#include "InstrumentSimulator.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "TideTables.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "Waypoint.h"

class ShellState {
public:
    ShellState() {
        ResetVariableGlobals();
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        ResetSplineTables();
        ResetNavPositions();
        ResetNavWaypoint();
        ResetProcessingGlobals();
        g_tideAreaCount = 0;
        g_currentServerEntry = nullptr;
        g_magVariation = 0.0f;
        // The simulator steps once a new second of the clock; a later second left by another
        // test would hold it still.
        ResetSimulatorState();
        SetClock(&clock);
    }
    ~ShellState() {
        SetClock(nullptr);
        g_currentServerEntry = nullptr;
        g_tideAreaCount = 0;
        ResetSplineTables();
        ResetProcessingGlobals();
        ResetVariableGlobals();
        ResetNavPositions();
        ResetNavWaypoint();
        ResetSimulatorState();
        g_magVariation = 0.0f;
    }
    /// Sets the wall clock to seconds since 1970.
    void SetWallSeconds(long long s) {
        clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(s)));
    }
    ManualClock clock;
};

inline float Var(int n) { return VariableValueOr(n, -12345.0f); }
