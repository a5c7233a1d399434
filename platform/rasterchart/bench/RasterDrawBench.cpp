// Time to draw a full 1600 x 1000 view from the sample raster chart: every tile the view needs
// fetched from the library as a bitmap and drawn, as the raster chart layer draws them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <QImage>
#include <QPainter>

#include "MtSdk.h"

namespace {

void BM_DrawRasterView(benchmark::State& state) {
    // The sample chart is looked for under the folder named by VELTRANE_SOURCE_DIR, or under the
    // working directory when that variable is unset.
    const char* source = std::getenv("VELTRANE_SOURCE_DIR");
    const auto path = std::filesystem::path(source ? source : ".") / "resources/data/charts/hanko.kap";
    mtsdk::Initialise(0);
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    // Only result 0 counts as opened; an outdated chart (1) is skipped as well.
    if (mtsdk::OpenChart(path.c_str(), &handle, &header, 1) != 0) {
        state.SkipWithError("no sample raster chart");
        return;
    }
    const mtsdk::LogPalette* palette = mtsdk::Palette(handle, 0, 1);
    // 256 colours, so every 8-bit index has one; indexes past the palette's count are black.
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << (i < palette->count ? qRgb(palette->entries[i].red, palette->entries[i].green,
                                              palette->entries[i].blue)
                                       : qRgb(0, 0, 0));
    // The counts round up. A 1600-wide image with 256-wide tiles gives 1599 / 256 + 1 = 7 columns;
    // the height is capped at the view's 1000, giving 999 / 256 + 1 = 4 rows.
    const int columns = (header->imageWidth - 1) / header->tileWidth + 1;
    const int rows = (std::min(header->imageHeight, 1000) - 1) / header->tileHeight + 1;
    QImage view(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&view);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                auto* dib = static_cast<const uchar*>(mtsdk::Tile(handle, static_cast<int16_t>(c), static_cast<int16_t>(r), 1));
                if (!dib) continue;
                // Pixels start after the 40-byte header and 256 four-byte colour entries; rows are
                // padded to whole 4-byte words.
                QImage tile(dib + 40 + 4 * 256, header->tileWidth, header->tileHeight,
                            (header->tileWidth + 3) & ~3, QImage::Format_Indexed8);
                tile.setColorTable(colours);
                // mirrored() with its default arguments flips the copy vertically only.
                painter.drawImage((c - 1) * header->tileWidth, (r - 1) * header->tileHeight,
                                  tile.mirrored());  // the bitmap runs bottom-up
                // The QImage only wraps the bitmap's memory, so the bitmap is freed after the
                // mirrored copy has been drawn.
                mtsdk::FreeTile(const_cast<uchar*>(dib));
            }
    }
    // As the last user, Shutdown also closes the chart.
    mtsdk::Shutdown();
}
BENCHMARK(BM_DrawRasterView)->Unit(benchmark::kMillisecond);

}  // namespace
