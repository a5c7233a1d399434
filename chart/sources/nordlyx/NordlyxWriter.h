#pragma once
// Writes Nordlyx chart files, catalogues and folios: the tests' fixtures and the sample charts
// are made with it. Item builders return the words of one item; a layer's list is the items
// one after another (the writer adds the closing kind-0 word).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "NordlyxItems.h"
#include "NordlyxRecords.h"

namespace nordlyx {

struct LayerDescription {
    uint16_t code = 0;
    uint8_t type = kLayerDrawable;   ///< 96 drawable, 100 text
    bool fixed = false;
    uint8_t colour = 0;              ///< colour slot 0-15
    int minLevel = 0;                ///< 0-7
    std::string name;
    std::vector<uint16_t> items;     ///< plain texts; symbol texts are keyed on writing
};

struct ChartDescription {
    std::string name;                ///< up to 8 characters
    std::string name2;
    std::string title;               ///< up to 80 characters
    int32_t west = 0, south = 0, east = 0, north = 0;   ///< 1e-7 degree
    int32_t scale = 0;
    int32_t originLon = 0, originLat = 0, width = 0, height = 0;
    int32_t range = 65535;
    uint16_t aspect = 0;
    int16_t thresholds[7] = {100, 200, 400, 800, 1600, 3200, 6400};
    uint16_t textKey = 0x5A3C;
    uint8_t crossing = 0;
    int headerWords = kHeaderMaxWords;
    bool hasGrid = false;
    uint8_t gridFlags = 0;           ///< bit 0 meridians, bit 1 parallels
    int32_t firstMeridian = 0, firstParallel = 0;
    int16_t meridianDeg = 0, parallelDeg = 0;
    int32_t meridianMin = 0, parallelMin = 0;        ///< 1e-7 minute
    std::vector<LayerDescription> layers;
};

/// A chart description for a box: origin at its south-west corner, the range spanning it, the aspect
/// factor from its middle latitude (square pixels there).
ChartDescription MakeChartDescription(const std::string& name, int32_t west, int32_t south, int32_t east,
                        int32_t north, int32_t scale);
std::vector<uint8_t> EncodeChart(const ChartDescription& desc);
bool WriteChart(const std::filesystem::path& path, const ChartDescription& desc);

struct CatalogueEntry {
    std::string name, name2;
    int32_t west = 0, south = 0, east = 0, north = 0, scale = 0;
    uint8_t crossing = 0;
    uint8_t kind = 16;
};
std::vector<uint8_t> EncodeCatalogue(const std::vector<CatalogueEntry>& entries);
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
bool WriteFolio(const std::filesystem::path& path, const std::vector<FolioRecord>& records);
CatalogueEntry CatalogueEntryOf(const ChartDescription& desc);

// Item builders. Points are in chart units.
std::vector<uint16_t> EncodePoints(const std::vector<ChartPoint>& points);
std::vector<uint16_t> LineItem(const std::vector<ChartPoint>& points);              ///< kind 32
std::vector<uint16_t> StyledLineItem(uint16_t flags, uint16_t style,
                                     const std::vector<ChartPoint>& points);         ///< kind 33
/// kind 49 area; flags are the item's style flags (0x1000 own colour, 0x4000 pattern,
/// 0x8000 transparent, 0x2000 background); style: bits 0-3 slot, 4-7 background, 8-13 pattern.
std::vector<uint16_t> AreaItem(uint16_t flags, uint16_t style,
                               const std::vector<ChartPoint>& points);
std::vector<uint16_t> PolygonItem(const std::vector<ChartPoint>& points);           ///< kind 48
/// kind 64: symbol number 0-255, optional colour slot (-1 none), text (plain, CP437).
std::vector<uint16_t> SymbolItem(int symbol, uint16_t x, uint16_t y, int colour,
                                 const std::string& text, int level = 0, int mark = -1,
                                 int flare = -1);
struct Sounding {
    uint16_t value, x, y;
};
/// kind 72: h bits 0-2 colour slot (with bit 4), bits 5-7 minimum text level.
std::vector<uint16_t> SoundingsItem(uint16_t h, const std::vector<Sounding>& soundings);
/// kind 6: bounding box followed by skip words when it lies outside the view.
std::vector<uint16_t> BoxItem(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax,
                              int32_t skipWords);
/// kind 100: the chart notice text (formatted text bytes).
std::vector<uint16_t> NoticeItem(const std::string& text);

}  // namespace nordlyx
