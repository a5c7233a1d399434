// The isochrone router over a 1-degree, 48-hour GRIB wind field (the test fixture off Hanko:
// 7 x 9 points every 3 hours), and the grid's value lookups.
//
// BM_RouteOverGribWind/<step minutes>: one route of 24 hours of planning from the boat to a
// mark about 50 miles east, at time steps of 60, 30, 15 and 8 minutes (the number of steps grows
// as the step shrinks, so that every run plans the same 24 hours). The cost of halving the step
// is the ratio of neighbouring times.
// BM_RouteThroughIslets/<step minutes>: the same routes through a picture of many islets, a
// pixel a minute of latitude and longitude as in open water, whose land test is a lookup in a
// bitmap, so that the cost it adds to open water is the router's own: the legs tested pixel by
// pixel, and the routes round the islets.
// Both count the route as reached (reached=1) when it ends within one reference step of the
// mark, and give how far from the mark it ends (miss_nm, nautical miles): the cost of a route
// that stops short is not that of the same route.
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

// The route of 24 hours at the benchmark's step over the chart of host.
void Route(benchmark::State& state, RouterHost& host) {
    Fixture& f = Shared();
    const int step = static_cast<int>(state.range(0));
    const int steps = 24 * 60 / step;
    PrepareRouting(f.data, static_cast<int32_t>(59.8 * kDeg), static_cast<int32_t>(22.5 * kDeg),
                   static_cast<int32_t>(60.0 * kDeg), 24 * kDeg);
    f.data.Write("plan3.d", PlanText(steps, 40, {"1200 10 0"}, 0, {},
                                     "windfile=" + f.wind.string() + "\n", step));
    double miss = 0, referenceStep = 0;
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
        const IsochroneNode* end = router.BestNode();
        miss = end != nullptr ? (end->Position() - router.Target()).Range() : -1;
        referenceStep = router.ReferenceStepDistance();
    }
    state.counters["steps"] = steps;
    state.counters["miss_nm"] = miss;
    state.counters["reached"] = miss >= 0 && miss <= referenceStep ? 1 : 0;
}

void BM_RouteOverGribWind(benchmark::State& state) {
    MaskHost host;
    Route(state, host);
}
BENCHMARK(BM_RouteOverGribWind)->Arg(60)->Arg(30)->Arg(15)->Arg(8)->Unit(benchmark::kMillisecond);

// The projection of MaskHost, over a bitmap of land: islets of one or two pixels about every 6
// pixels each way round the route (lon 21 40' to 25 E, lat 59 10' to 60 50' N, 516 islets), placed
// at random but always the same, with open water within 6 pixels of the start and of the mark (a
// harbour to leave and an approach to the mark: without them the 60-minute fronts, whose legs of
// 8 pixels meet an islet one time in three, are held there until they collapse). The picture
// ends at the bitmap, as a chart picture ends at its window.
class IsletHost : public MaskHost {
public:
    IsletHost() : m_land(static_cast<std::size_t>(kWidth) * kHeight, 0) {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> offset(0, 5), size(1, 2);
        for (int y = 0; y + 6 <= kHeight; y += 6)
            for (int x = 0; x + 6 <= kWidth; x += 6) {
                const int ix = x + offset(random), iy = y + offset(random), w = size(random);
                for (int i = 0; i < w && ix + i < kWidth; ++i) m_land[static_cast<std::size_t>(iy) * kWidth + ix + i] = 1;
            }
        for (const position& p : {position(static_cast<int32_t>(59.8 * kDeg), static_cast<int32_t>(22.5 * kDeg)),
                                  position(60 * kDeg, 24 * kDeg)}) {
            int px = 0, py = 0;
            ToScreen(p, &px, &py);
            for (int y = py - kClear; y <= py + kClear; ++y)
                for (int x = px - kClear; x <= px + kClear; ++x)
                    if ((x - px) * (x - px) + (y - py) * (y - py) <= kClear * kClear)
                        m_land[static_cast<std::size_t>(y - kTop) * kWidth + (x - kLeft)] = 0;
        }
    }
    std::optional<PixelRect> LandPictureRect() override {
        return PixelRect{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
    }
    bool IsLandAt(int x, int y) override {
        x -= kLeft;
        y -= kTop;
        return x >= 0 && x < kWidth && y >= 0 && y < kHeight && m_land[static_cast<std::size_t>(y) * kWidth + x] != 0;
    }

private:
    static constexpr int kLeft = 21 * 60 + 40, kTop = -(60 * 60 + 50), kWidth = 200, kHeight = 100,
                         kClear = 6;
    std::vector<uint8_t> m_land;
};

void BM_RouteThroughIslets(benchmark::State& state) {
    IsletHost host;
    Route(state, host);
}
BENCHMARK(BM_RouteThroughIslets)->Arg(60)->Arg(30)->Arg(15)->Arg(8)->Unit(benchmark::kMillisecond);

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
