// The hot paths of instrument processing: one user-variables pass over a full table of rows,
// and the once-a-second performance update with a full polar and a current.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Clock.h"
#include "NavPositions.h"
#include "NavValues.h"
#include "ProcessingGlobals.h"
#include "Solvers.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "UserVariables.h"
#include "VariableTable.h"
#include "Waypoint.h"

namespace {

// Writes 50 user-variable rows into a copy of the sample variables file and loads it. Each
// iteration then times one UserVariables::Update while the inputs and the clock change.
void UserVariablesPass(benchmark::State& state) {
    TempDataFolder data;
    data.CopySample("j_vars06.d");
    // 50 rows over the spare variable, each with its own calibration and filter file, the
    // filter kinds and calibration kinds taken in turn.
    const char* filters[] = {"1 0.2",     "2 0.1",         "3 0.3",  "4 0.5 0.1", "5 0.5 0.05",
                             "6 25",      "7 2.0",         "8 2.0",  "9 1.5",     "10",
                             "11 0.2 1",  "12 0.2 5",      "13 0.2 5", "14 0.1",  "15 0.2 0.3",
                             "16 900",    "17 40"};
    const char* calibrations[] = {"1 0 0 10 10.5", "2 0 2 10 12", "3 0 -1 10 9",
                                  "4 0 0 1 1\nTABLE -1 *\n0 1\n5 1.1\n10 1.05\n20 1\n",
                                  "5 0 0 1 1\nCONSTANT 2 +\nVARIABLE 4 -\n",
                                  "6 0 0 1 1\nTABLE 9 +\n0 0\n10 2\n20 3\n"};
    std::string section = "\n[USERVARIABLES]\n";
    // Row i takes calibration i % 6 and filter i % 17, so row 17 pairs calibration 5 with filter
    // 0. The second field cycles 0 to 9.
    for (int i = 0; i < 50; ++i) {
        const std::string cal = "c" + std::to_string(i) + ".txt";
        const std::string fil = "f" + std::to_string(i) + ".txt";
        data.Write("Calibs/" + cal, calibrations[i % 6]);
        data.Write("Filters/" + fil, std::string(filters[i % 17]) + "\n");
        section += "62 " + std::to_string(i % 10) + " " + cal + " " + fil + "\n";
    }
    std::string vars = ReadFile(data.Path() / "j_vars06.d");
    // The generated section replaces everything from the [USERVARIABLES] heading on. If the
    // heading were absent, find would give npos, substr would keep the whole file, and the section
    // would simply be appended.
    vars = vars.substr(0, vars.find("[USERVARIABLES]")) + section;
    data.Write("j_vars06.d", vars);
    g_variables.Load(data.Path() / "j_vars06.d");

    ManualClock clock;
    SetClock(&clock);
    {
        // uv has its own scope so it is destroyed while the manual clock is still installed.
        UserVariables uv;
        float x = 0;
        for (auto _ : state) {
            // Variables 0 to 9 get new values every iteration and time moves 200 ms, so each
            // update sees changing, timed input rather than a repeat.
            for (int n = 0; n < 10; ++n) g_variables.GetVariable(n)->SetValue(x + n);
            x += 0.37f;
            clock.Advance(std::chrono::milliseconds(200));
            benchmark::DoNotOptimize(uv.Update());
        }
    }
    // The clock and the global variable table are put back so the next benchmark starts from its
    // own setup.
    SetClock(nullptr);
    ResetVariableGlobals();
}
BENCHMARK(UserVariablesPass);

void PerformanceUpdate(benchmark::State& state) {
    TempDataFolder data;
    data.CopySample("j_vars06.d");
    data.CopySample("navpol.d");
    g_variables.Load(data.Path() / "j_vars06.d");
    g_navPolar.Load((data.Path() / "navpol.d").string());
    g_minimiser = std::make_unique<BracketMinimiser>();
    ResetNavPositions();
    ResetProcessingGlobals();
    // Every stored position is the same point, and the waypoint is offset from it by 12000 and
    // 3000 units in the same coordinates.
    for (auto& r : g_navPositions) r = position(50 * 360000, -1 * 360000);
    static_cast<position&>(g_navWaypoint) = position(50 * 360000 + 12000, -1 * 360000 + 3000);
    auto set = [](int n, float v) { g_variables.GetVariable(n)->SetValue(v); };
    set(1, 6.5f);   // boat speed
    set(5, 330.0f); // course through the water
    set(7, 10.0f);  // wind from 010 at 14 knots
    set(8, -40.0f);
    set(9, 14.0f);
    set(17, 6.2f);
    set(18, 335.0f);
    set(32, 1.2f);  // a current of 1.2 knots setting 100
    set(33, 100.0f);

    ManualClock clock;
    SetClock(&clock);
    float wind = 10.0f;
    for (auto _ : state) {
        clock.Advance(std::chrono::seconds(1));
        // Starting at 10 and adding 0.7, the value is about 40.1 after 43 steps; the next step
        // restarts it at 0.
        wind = wind > 40.0f ? 0.0f : wind + 0.7f;  // the searches start afresh each second
        set(7, wind);
        UpdateNavigationValues();
        // Reading variable 63 keeps the update's output observable, so the optimiser cannot drop
        // the work.
        benchmark::DoNotOptimize(g_variables.GetVariable(63)->Value());
    }
    SetClock(nullptr);
    // Teardown resets each global the setup touched, plus the spline tables.
    g_minimiser.reset();
    ResetSplineTables();
    ResetNavPositions();
    ResetProcessingGlobals();
    ResetNavWaypoint();
    ResetVariableGlobals();
}
BENCHMARK(PerformanceUpdate);

}  // namespace
