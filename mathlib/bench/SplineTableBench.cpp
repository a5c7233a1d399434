// A polar lookup under the table's lock, as the once-a-second performance step and the instrument
// thread make it.
#include "PolarTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A 10-pair polar of 8 wind speeds written to a temporary file and loaded once.
PolarTable& BenchPolar() {
    // The statics mean the file is written and loaded on the first call only, and both benchmarks
    // share the table.
    static PolarTable table;
    static bool loaded = false;
    if (!loaded) {
        // The process id keeps concurrent runs from sharing a file name.
        const auto file = std::filesystem::temp_directory_path() /
                          ("veltrane-bench-polar-" + std::to_string(::getpid()) + ".d");
        {
            std::ofstream out(file);
            // A header of ten speed and angle pairs.
            out << "Vb Ab V52 A52 V60 A60 V75 A75 V90 A90 V110 A110 V120 A120 V135 A135 Vr Ar "
                   "V180 A180\n";
            const int tws[] = {6, 8, 10, 12, 14, 16, 20, 25};
            for (int i = 0; i < 8; ++i) {
                // Speeds scale from 0.8 to 1.15 across the eight wind speeds: the row for 12 knots
                // uses s = 0.95.
                const float s = 0.8f + 0.05f * static_cast<float>(i);
                out << tws[i] << ' ' << 6.0f * s << " 42 " << 7.0f * s << " 52 " << 7.4f * s
                    << " 60 " << 7.8f * s << " 75 " << 8.0f * s << " 90 " << 8.1f * s << " 110 "
                    << 8.0f * s << " 120 " << 7.6f * s << " 135 " << 6.8f * s << " 150 "
                    << 6.2f * s << " 180\n";
            }
        }
        // If Load does not return 1, the next call writes and loads again.
        loaded = table.Load(file.string()) == 1;
        // The file is removed right after loading; the table keeps what it read.
        std::filesystem::remove(file);
    }
    return table;
}

void BM_PolarValueAt(benchmark::State& state) {
    PolarTable& polar = BenchPolar();
    float angle = 30.0f;
    float tws = 5.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(polar.ValueAt(angle, tws));
        // The angle steps 1.3 degrees from 30 to about 179, and the wind speed steps 0.7 from 5 to
        // about 26. Lookups therefore fall below the table's lowest wind speed of 6 and above its
        // highest of 25.
        angle = angle >= 179.0f ? 30.0f : angle + 1.3f;
        tws = tws >= 26.0f ? 5.0f : tws + 0.7f;
    }
}
BENCHMARK(BM_PolarValueAt);

void BM_PolarOptimumAt(benchmark::State& state) {
    PolarTable& polar = BenchPolar();
    float tws = 5.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    for (auto _ : state) {
        polar.OptimumAt(1, tws, &angle, &speed);
        benchmark::DoNotOptimize(speed);
        tws = tws >= 26.0f ? 5.0f : tws + 0.7f;
    }
}
BENCHMARK(BM_PolarOptimumAt);

}  // namespace
