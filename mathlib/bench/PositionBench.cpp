// Range and bearing and position moves: the once-a-second update, the chart and the router
// call them for every mark, track point and isochrone point.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "FinePosition.h"
#include "Position.h"

namespace {

// Pairs spread over a region, at distances that fall on one side of the switch distance.
std::vector<position> Points(int count, int32_t spacing) {
    std::vector<position> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.emplace_back(18000000 + (i * 7919 % 97) * spacing,
                            -1800000 + (i * 104729 % 89) * spacing);
    return points;
}

void RangeBearing(benchmark::State& state, int32_t spacing) {
    const auto points = Points(256, spacing);
    std::size_t i = 0;
    for (auto _ : state) {
        const vec v = points[i & 255] - points[(i + 1) & 255];
        benchmark::DoNotOptimize(v);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(RangeBearing, plane_short, 10);      // a few units: plane sailing
BENCHMARK_CAPTURE(RangeBearing, great_circle, 60000);  // up to ~100 NM: great circle

void Move(benchmark::State& state, float rangeNm) {
    const position start(18000000, -1800000);
    float bearing = 0.0f;
    for (auto _ : state) {
        const position p = start + vec(rangeNm, bearing);
        benchmark::DoNotOptimize(p);
        bearing += 7.0f;
        if (bearing >= 360.0f) bearing -= 360.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Move, plane, 2.5f);
BENCHMARK_CAPTURE(Move, great_circle, 600.0f);

void FineStep(benchmark::State& state) {
    fineposition p(position(18000000, -1800000));
    const vec step(10.0f / 6076.0f, 45.0f);
    for (auto _ : state) {
        p += step;
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FineStep);

}  // namespace
