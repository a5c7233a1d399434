#pragma once
// Our stand-in of the raster chart library: BSB/KAP charts opened with GDAL's BSB driver,
// described by a header record, handed out tile by tile as packed bottom-up device-independent
// bitmaps, and geo-referenced through their REF points (a least-squares fit between chart
// pixels and longitude / Mercator ordinate). A ".hdr" chart is the same text header alone (no
// raster): its tiles are 640 x 480 PCX files that the caller reads itself, so OpenChart describes
// it, gives its palette (the RGB/ lines) and converts its pixels, but Tile has nothing for it.
// A text header with the line "UPD/OUTDATED" marks a chart whose update information is out of
// date: it opens with result 1. The library's functions go by number:
//   1 Initialise, 2 Shutdown, 3 OpenChart, 4 CloseChart, 5 LastError, 6 Palette, 7 Tile,
//   8 PixelToLatLon, 9 LatLonToPixel.
// Everything runs on the caller's thread; handles are small positive numbers. Initialise and
// Shutdown pair up: the library closes its charts at the Shutdown of its last user.

#include <cstdint>

namespace mtsdk {

constexpr int kTileWidth = 256;
constexpr int kTileHeight = 256;
/// Tiles of ".hdr" charts: the PCX screen image size.
constexpr int kHdrTileWidth = 640;
constexpr int kHdrTileHeight = 480;

struct BorderPoint {
    double lat = 0, lon = 0, x = 0, y = 0;
};

/// The chart header, as far as callers read it.
struct ChartHeader {
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t tileWidth = kTileWidth;
    int32_t tileHeight = kTileHeight;
    int32_t scale = 0;  ///< the denominator (KNP/SC)
    int16_t borderCount = 0;
    const BorderPoint* borderPoints = nullptr;
    const char* name = nullptr;
};

struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};
struct LogPalette {
    uint16_t version = 0x300;
    uint16_t count = 0;
    PaletteEntry entries[256];
};

/// {latitude, longitude in degrees, y, x in chart pixels}.
struct Conversion {
    double lat = 0, lon = 0, y = 0, x = 0;
};

/// 1: non-zero when the library can be used.
int Initialise(int);
/// 2: the end of one user's Initialise; the last one closes every chart.
void Shutdown();
/// 3: 0 success, 1 success with outdated update information, negative on failure (-1 not a
/// chart, -2 no reference points, -3 library not initialised).
int OpenChart(const char* path, int32_t* handle, ChartHeader** header, int);
/// 4
void CloseChart(int32_t handle);
/// 5: code and text of the last error, the text cut to size - 1 characters.
void LastError(int32_t* code, char* text, int size);
/// 6: the chart's palette; null for an unknown handle.
LogPalette* Palette(int32_t handle, int, int);
/// 7: tile (column, row counted from 1) as a packed DIB (8 bits, bottom-up), or null; free it
/// with FreeTile.
void* Tile(int32_t handle, int16_t column, int16_t row, int);
void FreeTile(void* tile);
/// How many charts are open (for checks that no handle is left behind).
int OpenChartCount();
/// 8: chart pixel (y, x) to latitude and longitude; non-zero on success.
int PixelToLatLon(Conversion* c, const ChartHeader* header, int);
/// 9: latitude and longitude to chart pixel (y, x); non-zero on success.
int LatLonToPixel(Conversion* c, const ChartHeader* header, int);

}  // namespace mtsdk
