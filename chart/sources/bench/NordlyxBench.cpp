// Drawing a full 1600 x 1000 view of the sample harbour chart, and choosing the best chart
// from a folio of 5,000 charts.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "NordlyxDraw.h"
#include "NordlyxEngine.h"

using namespace nordlyx;

namespace {

// Function-local statics build one QGuiApplication on the first call and keep it until exit; argc
// and argv are static because Qt keeps references to them.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "nordlyx_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// VELTRANE_SOURCE_DIR points at the source tree; without it the path is taken from the current
// folder.
std::filesystem::path SampleCharts() {
    const char* src = std::getenv("VELTRANE_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "resources" / "data" / "nordlyxs";
}

// Setup runs once outside the loop, so only Draw is timed.
void BM_DrawHarbourChart1600x1000(benchmark::State& state) {
    EnsureApp();
    NordlyxEngine nx;
    const uint32_t colours[16] = {0x000000, 0x0000FF, 0x62AB74, 0x3CBED9, 0xFF0000, 0xC800FF,
                                  0xB99653, 0xFFFFFF, 0x808080, 0xC5EBF4, 0x00FF00, 0x00FFFF,
                                  0xFF0000, 0x800080, 0xF6C86E, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) nx.SetColour(i, colours[i]);
    nx.SetWindowSize(0, 0, 1600, 1000);
    // A missing sample chart marks the benchmark as failed instead of timing an empty view.
    if (nx.OpenChart(FindChartFile(SampleCharts(), "HANKO")) != 0) {
        state.SkipWithError("sample chart missing");
        return;
    }
    // Puts the whole chart in the 1600 x 1000 window.
    nx.ZoomFull();
    nx.SetNoticeCounter(0);
    NordlyxDrawer drawer(nx);
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        // Keeps the drawing's result alive so the call is not optimised away.
        benchmark::DoNotOptimize(drawer.Draw(image));
    }
}
BENCHMARK(BM_DrawHarbourChart1600x1000)->Unit(benchmark::kMillisecond);

void BM_BestChartOf5000(benchmark::State& state) {
    // The fixed seed gives the same folio and the same sequence of queries on every run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> lon(-170, 170), lat(-70, 70), size(0.05, 20);
    std::vector<FolioRecord> records(5000);
    for (size_t i = 0; i < records.size(); ++i) {
        FolioRecord& r = records[i];
        std::memset(&r, 0, sizeof r);
        const std::string name = "C" + std::to_string(1000000 + i);
        // Exactly the 8 characters "C1000000" to "C1004999"; the zeroed record supplies the rest.
        std::memcpy(r.name, name.data(), 8);
        const double w = lon(rng), s = lat(rng), d = size(rng);
        r.west = int32_t(w * 1e7);
        r.south = int32_t(s * 1e7);
        // Charts are d degrees wide and d/2 high. The east edge can reach 170 + 20 = 190 degrees,
        // 1.9e9 units, which still fits in int32.
        r.east = int32_t((w + d) * 1e7);
        r.north = int32_t((s + d / 2) * 1e7);
        r.scale = int32_t(d * 100000);
        r.present = 1;
        r.kind = 0x10;
    }
    NordlyxEngine nx;
    nx.UseFolio(records);
    int found = 0;
    for (auto _ : state) {
        // A query 0.2 degree wide and 0.1 high, given as west, south, east, north in 1e-7 degree.
        int32_t rect[4] = {int32_t(lon(rng) * 1e7), int32_t(lat(rng) * 1e7), 0, 0};
        rect[2] = rect[0] + 2000000;
        rect[3] = rect[1] + 1000000;
        char name[9];
        // Summing the answers keeps them used, and the total is reported as a counter.
        found += nx.BestChart(rect, name);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_BestChartOf5000);

}  // namespace
