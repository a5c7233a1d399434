// Time to draw a full 1600 x 1000 view of the sample data folder's S-57 cell (the waters off
// Hanko, every layer on), the whole cell across the view.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "EncDraw.h"
#include "EncEngine.h"

namespace {

void BM_DrawSampleCell(benchmark::State& state) {
    int argc = 1;
    char name[] = "enc_bench";
    char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    const char* source = std::getenv("VELTRANE_SOURCE_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(source ? source : ".") / "resources" / "data" / "charts";
    enc::Engine engine;
    if (engine.LoadFolder(folder) == 0) {
        state.SkipWithError("no sample chart cell");
        return;
    }
    const enc::Cell& cell = engine.Cells().front().cell;
    engine.layers.fill(true);
    engine.view.level = engine.Cells().front().level;
    engine.view.homeX = enc::MercX((cell.coverage.west + cell.coverage.east) / 2);
    engine.view.homeY = enc::MercY((cell.coverage.south + cell.coverage.north) / 2);
    engine.view.right = 1600;
    engine.view.bottom = 1000;
    // The whole cell across the view.
    engine.view.expFactor = 1.0;
    const double width = (enc::MercX(cell.coverage.east) - enc::MercX(cell.coverage.west)) *
                         engine.view.PixelsPerUnit();
    engine.view.expFactor = 1600.0 / width;
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        enc::DrawView(painter, engine);
    }
}
BENCHMARK(BM_DrawSampleCell)->Unit(benchmark::kMillisecond);

}  // namespace
