#pragma once
// Writes small BSB/KAP raster charts: the text header (BSB/ with the raster size, KNP/ with the
// scale and projection, RGB/ palette lines, REF/ reference points, PLY/ border), then the
// run-length coded rows and the row index.

#include <cstdint>
#include <string>
#include <vector>

namespace kap {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct RefPoint {
    int x = 0, y = 0;        ///< image pixel (column, row from the top)
    double lat = 0, lon = 0; ///< degrees
};

struct Chart {
    std::string name;
    int width = 0, height = 0;
    int scale = 50000;
    std::vector<Rgb> palette;       ///< index 1 is palette[0]: index 0 is not a colour in a KAP file
    std::vector<uint8_t> pixels;    ///< width x height palette indices, 1-based, row by row
    std::vector<RefPoint> refs;
    std::vector<std::pair<double, double>> border;  ///< (lat, lon) corners
    bool updatesOutdated = false;   ///< marks the update information as out of date
};

/// false, with the reason in error, when the chart is inconsistent or the file cannot be written.
bool Write(const std::string& path, const Chart& chart, std::string& error);
/// The text header alone, as a ".hdr" chart whose tiles are PCX files (pixels not used).
bool WriteHeader(const std::string& path, const Chart& chart, std::string& error);

}  // namespace kap
