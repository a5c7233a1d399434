// Drawing a full 1600 x 1000 view from the sample raster chart through the chart set: every
// tile of the view fetched and drawn (the first paint after a fit), and the repaint from the
// saved drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QImage>
#include <QPainter>

#include "MapTechChartSet.h"
#include "MtSdk.h"

namespace {

constexpr int32_t P(double deg) { return int32_t(deg * 360000); }

bool OpenSample(MapTechChartSet& set) {
    const char* source = std::getenv("VELTRANE_SOURCE_DIR");
    const auto path = std::filesystem::path(source ? source : ".") / "resources/data/charts/hanko.kap";
    if (!set.Open(path.string())) return false;
    set.Chart()->ShowArea({0, 0, 1600, 1000}, P(22.5), P(60.2), P(24.5), P(59.5));
    return true;
}

void BM_DrawFullView(benchmark::State& state) {
    mtsdk::Initialise(0);
    {
        MapTechChartSet set;
        if (!OpenSample(set)) {
            state.SkipWithError("no sample raster chart");
        } else {
            QImage view(1600, 1000, QImage::Format_ARGB32_Premultiplied);
            const bool cached = state.range(0) != 0;
            for (auto _ : state) {
                if (!cached) set.SetWindow(1600, 1000);  // discards the saved drawing
                QPainter painter(&view);
                benchmark::DoNotOptimize(set.Draw(&painter));
            }
        }
    }
    mtsdk::Shutdown();
}
BENCHMARK(BM_DrawFullView)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond);

}  // namespace
