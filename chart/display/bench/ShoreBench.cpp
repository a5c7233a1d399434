// The shoreline draw over a file of 100,000 coastline points: the whole coast in view at a
// scale that draws every point, the same thinned at a small scale, and a close-up where the
// tree leaves most pieces unread; the walk alone against a sink that only counts.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include <unistd.h>

#include "ShoreFile.h"
#include "ShorelineLayer.h"

namespace {

constexpr int kPoints = 100000;

/// The benchmark's shoreline file, removed when the program ends.
struct ShoreFileOnDisk {
    std::filesystem::path path;
    ~ShoreFileOnDisk() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

/// A ragged coast of islands over about 2 by 1 degrees about 60N 23E, kPoints points in all.
const std::filesystem::path& ShorePath() {
    static const ShoreFileOnDisk file{[] {
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> jitter(-0.3, 0.3);
        std::vector<ShoreLine> lines;
        int left = kPoints;
        int island = 0;
        while (left > 0) {
            const int n = std::min(left, 400 + static_cast<int>(rng() % 1200));
            const double cLat = 59.6 + (island % 10) * 0.1, cLon = 22.2 + (island / 10) * 0.2;
            ShoreLine l;
            for (int i = 0; i < n; ++i) {
                const double a = 2 * M_PI * i / n;
                const double r = 0.03 * (1.0 + jitter(rng));
                l.push_back({static_cast<int32_t>((cLat + r * std::sin(a)) * 12000),
                             static_cast<int32_t>((cLon + 2 * r * std::cos(a)) * 12000)});
            }
            lines.push_back(l);
            left -= n;
            ++island;
        }
        const std::vector<uint8_t> bytes = BuildShoreFile(lines);
        // A name of this process's own: benchmark programs may run side by side.
        const auto p = std::filesystem::temp_directory_path() /
                       ("veltrane_shore_bench-" + std::to_string(getpid()) + ".d");
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }()};
    return file.path;
}

constexpr int32_t Units(double deg) { return static_cast<int32_t>(deg * 360000.0); }

void Draw(benchmark::State& state, double west, double north, double east, double south,
          double scale) {
    QImage image(1000, 800, QImage::Format_RGB32);
    const double lat0 = (north + south) / 2, lon0 = (west + east) / 2;
    const ShoreProjection p =
        ShoreProjection::Make(500, 400, Units(lat0), Units(lon0), scale, 0.0);
    int pieces = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter dc(&image);
        pieces = DrawShore(ShorePath(), Units(west), Units(north), Units(east), Units(south), p,
                           dc, nullptr)
                     .piecesDrawn;
    }
    state.counters["pieces"] = pieces;
}

void BM_ShoreDrawWholeCoastEveryPoint(benchmark::State& state) {
    Draw(state, 22.0, 60.7, 24.4, 59.4, 20.0);
}
BENCHMARK(BM_ShoreDrawWholeCoastEveryPoint)->Unit(benchmark::kMillisecond);

void BM_ShoreDrawWholeCoastThinned(benchmark::State& state) {
    Draw(state, 22.0, 60.7, 24.4, 59.4, 1.0);  // step 11
}
BENCHMARK(BM_ShoreDrawWholeCoastThinned)->Unit(benchmark::kMillisecond);

void BM_ShoreDrawCloseUp(benchmark::State& state) {
    Draw(state, 22.9, 60.0, 23.1, 59.9, 200.0);
}
BENCHMARK(BM_ShoreDrawCloseUp)->Unit(benchmark::kMillisecond);

class CountingSink : public ShoreSink {
public:
    void MoveTo(int32_t, int32_t) override { ++points; }
    void LineTo(int32_t, int32_t) override { ++points; }
    long points = 0;
};

void BM_ShoreWalkOnly(benchmark::State& state) {
    const ShoreRect view{22 * 12000, 61 * 12000, 25 * 12000, 59 * 12000};
    long points = 0;
    for (auto _ : state) {
        CountingSink sink;
        WalkShoreFile(ShorePath(), view, 1, sink);
        points = sink.points;
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ShoreWalkOnly)->Unit(benchmark::kMillisecond);

}  // namespace
