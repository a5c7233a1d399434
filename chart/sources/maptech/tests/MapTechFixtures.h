#pragma once
// Small raster charts for the tests: Mercator KAP charts written by our KAP writer, and ".hdr"
// charts with their PCX tiles.

#include <cstdint>
#include <filesystem>
#include <string>

#include "KapWriter.h"

namespace maptest {

constexpr int32_t P(double deg) { return int32_t(deg * 360000); }

/// The palette of the test charts: 1 sea, 2 land, 3 black.
constexpr uint32_t kSea = 0xffd4eaf7, kLand = 0xffe8d9a8, kBlack = 0xff000000;

/// A Mercator chart width x height pixels from (north, west) to east, equal scale on both axes:
/// sea, a land block over pixels x 40-259, y 50-119 (as far as the chart reaches), a black line
/// along y 150; reference points at the corners and the middle; the border its four corners.
kap::Chart MercatorChart(const std::string& name, double west, double north, double east, int width,
                         int height, int scale);
/// Latitude of chart pixel row y of such a chart.
double LatOfRow(const kap::Chart& chart, double north, double west, double east, double y);
/// Writes the chart as dir/file; fails the test when it cannot.
std::filesystem::path WriteKap(const std::filesystem::path& dir, const std::string& file, const kap::Chart& chart);

/// A ".hdr" chart set1/<name>.hdr under root of 2 x 2 tiles (700 x 500 pixels) whose tiles, in
/// the folder <name> beside set1, are filled with the colours 4 (A01), 5 (B01), 6 (A02), 7 (B02).
std::filesystem::path WriteHdrChart(const std::filesystem::path& root, const std::string& name, double west,
                                    double north, double east);
/// Colour i of the ".hdr" test charts' palette.
uint32_t HdrColour(int i);

}  // namespace maptest
