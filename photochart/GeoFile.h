#pragma once
// The ".geo" georeference file beside an image: a 68-byte header (the display type, then sixteen
// zero words), point records of 40 bytes (world x, world y, latitude, longitude in 1/360000
// degree, 24 reserved bytes), and for a warped capture a 12-byte grid record. Little-endian.

#include <cstdint>
#include <string>

#include "Position.h"

struct GeoRefPoint {
    int32_t x = 0;  ///< world x: image column
    int32_t y = 0;  ///< world y: image row counted upward from the bottom edge
    position pos;
};

struct GridOptions {
    int32_t gridType = 2;  ///< 0 off, 1 north pole, 2 current waypoint, 3 projection centre
    float meridianSpacing = 10.0f;
    float parallelSpacing = 10.0f;
};

namespace geofile {

constexpr int kHeaderSize = 68;
constexpr int kPointSize = 40;
constexpr int kGridSize = 12;

/// The image's path with the text from its last "." replaced by ".geo" (".geo" appended when
/// the name has no "."). Only the file name's dot counts.
std::string PathFor(const std::string& imagePath);
/// The display type in the header; 0 when the file cannot be read or is shorter than the header.
int FindType(const std::string& path);
/// Reads count point records after the header; false when the file is too short or unreadable.
bool ReadPoints(const std::string& path, int count, GeoRefPoint* points);
/// Reads the grid record after two point records.
bool ReadGrid(const std::string& path, GridOptions& grid);
/// Writes header, points and (when given) the grid record through a temporary file and a
/// rename; false when the file cannot be written (the old one then stays), with the system's
/// reason in *why when given.
bool Write(const std::string& path, int type, const GeoRefPoint* points, int count,
           const GridOptions* grid, std::string* why = nullptr);

}  // namespace geofile
