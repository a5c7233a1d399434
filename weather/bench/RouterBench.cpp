// The isochrone router over a 1-degree, 48-hour GRIB wind field (the test fixture off Hanko:
// 7 x 9 points every 3 hours), and the grid's value lookups.
//
// BM_RouteOverGribWind/<step minutes>: one route of 24 hours of planning from the boat to a
// mark about 50 miles east, at time steps of 60, 30, 15 and 8 minutes (the number of steps grows
// as the step shrinks, so that every run plans the same 24 hours). The cost of halving the step
// is the ratio of neighbouring times.
// BM_GridValueAt: ValueAt in space and time at scattered points of the grid (items per second).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "GribDecoder.h"
#include "GribGrid.h"
#include "IsochroneRouter.h"
#include "PlanFile.h"
#include "RouterTestSupport.h"
#include "TestSupport.h"

namespace {

struct Fixture {
    Fixture() {
        grib = data.Path() / "hanko.grb";
        std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / "hanko.grb", grib);
        ProcessGRIB(grib, nullptr, 2);
        wind = CutFileName(CutFileBase(grib), 'w');
    }
    TempDataFolder data;
    std::filesystem::path grib, wind;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_RouteOverGribWind(benchmark::State& state) {
    Fixture& f = Shared();
    const int step = static_cast<int>(state.range(0));
    const int steps = 24 * 60 / step;
    PrepareRouting(f.data, static_cast<int32_t>(59.8 * kDeg), static_cast<int32_t>(22.5 * kDeg),
                   static_cast<int32_t>(60.0 * kDeg), 24 * kDeg);
    f.data.Write("plan3.d", PlanText(steps, 40, {"1200 10 0"}, 0, {},
                                     "windfile=" + f.wind.string() + "\n", step));
    MaskHost host;
    int reached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IsochroneRouter router(&host);
        if (router.Setup() != 0) {
            state.SkipWithError("router set-up failed");
            return;
        }
        state.ResumeTiming();
        router.Compute();
        benchmark::DoNotOptimize(router.BestNode());
        reached = router.RouteDrawn() ? 1 : 0;
    }
    state.counters["steps"] = steps;
    state.counters["reached"] = reached;
}
BENCHMARK(BM_RouteOverGribWind)->Arg(60)->Arg(30)->Arg(15)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_GridValueAt(benchmark::State& state) {
    Fixture& f = Shared();
    GribGrid grid;
    if (grid.Load(f.wind) != 1) {
        state.SkipWithError("wind grid not loaded");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> lat(57 * kDeg, 63 * kDeg), lon(19 * kDeg, 27 * kDeg);
    std::uniform_int_distribution<int64_t> time(1718409600, 1718409600 + 48 * 3600);
    struct Query {
        int64_t t;
        int32_t lon, lat;
    };
    std::vector<Query> queries(4096);
    for (auto& q : queries) q = {time(random), lon(random), lat(random)};
    std::size_t i = 0;
    vec v;
    for (auto _ : state) {
        const Query& q = queries[i++ & 4095];
        benchmark::DoNotOptimize(grid.ValueAt(q.t, q.lon, q.lat, &v));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_GridValueAt);

}  // namespace
