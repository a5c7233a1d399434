// One update pass of the start model, as the start display runs it once a second (every 200 ms
// while its window is active): the wind and current, the ends' and tacks' figures with the
// heading correction in a current, the zoom, and the four manoeuvre simulations.

#include <benchmark/benchmark.h>

#include <chrono>

#include "Clock.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "SplineTables.h"
#include "StartFiles.h"
#include "StartModel.h"
#include "StartTimerWorker.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "VariableTable.h"

namespace {

void StartModelPass(benchmark::State& state) {
    TempDataFolder data;
    RecordingUi ui;
    ManualClock clock;
    SetClock(&clock);
    g_variables.Load(data.Write("j_vars06.d", ReadFile(SampleDataDir() / "j_vars06.d")));
    data.CopySample("startpol.d");
    g_startPolar.Load((data.Path() / "startpol.d").string());
    data.Write("RateofTurn.d", "speed rate\n0, 5\n4, 12\n8, 18\n12, 20\n");
    data.Write("TimetoSpeed.d", "twa seconds\n40, 14\n90, 10\n150, 8\n180, 9\n");
    g_magVariation = 0.0f;
    g_boatLength = 40.0f;
    g_useStartTables = true;  // no table switch to queue

    const position port(60 * 360000, 24 * 360000);
    const position starboard = port + vec(0.2f, 90.0f);
    data.Write("start.d", FormatStartFile(port, starboard, StartModel::kFlagMetres, 0));
    g_gpsPosition = port + vec(0.3f, 160.0f);
    g_currentPosition = &g_gpsPosition;
    for (auto [n, x] : {std::pair{1, 6.0f}, {5, 320.0f}, {6, 320.0f}, {7, 5.0f}, {8, 45.0f},
                        {9, 12.0f}, {32, 1.2f}, {33, 250.0f}})
        SetVariableValue(n, x);

    {
        StartModel model;
        model.LoadSettings();
        StartFontSet fonts;
        for (StartFontMetrics& f : fonts) f = {16, 2, 8, 16, 20};
        fonts[kFontCountdown].sampleWidth = 60;
        model.Layout(fonts, 800, 600);
        StartDrawList list;
        for (auto _ : state) {
            clock.Advance(std::chrono::milliseconds(200));
            model.DrawAll(list);
            benchmark::DoNotOptimize(list.texts.data());
        }
        if (!model.manoeuvres) state.SkipWithError("no manoeuvre model");
    }
    g_startTimerWorker.WaitIdle();
    SetClock(nullptr);
    ResetSplineTables();
    ResetVariableGlobals();
}
BENCHMARK(StartModelPass);

}  // namespace
