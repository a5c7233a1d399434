#pragma once
// The .cgf weather grid file: one field (wind, current, pressure or temperature) on a regular
// latitude/longitude grid at a series of forecast times. Binary, little-endian, no padding:
//
//   uint8 version (2 or 3); uint8 kind (0 wind, 255 current, 2 pressure, 11 temperature; every
//   kind but 0 and 255 is scalar)
//   version 3 only: int16 link mode; int16 link count L; L links of 16 bytes (GridLink)
//   int16 record count N (at offset 2 in a version-2 file)
//   N records: int32 valid time (seconds since 1970 UTC); int16 rows; int16 columns;
//              int32 west, north, east, south (1/360000 degree: first and last grid points);
//              rows x columns cells row by row from the north-west corner: vector kinds float
//              speed (knots) then float direction (degrees), scalar kinds one float (pressure in
//              pascals, temperature in kelvin); int32 end marker 7777.
//
// Writers store -9999 in both floats of a point without a value (a NaN or an infinity written
// in a cell is no value either); the file layer keeps the floats as they are, and the grids in
// memory (GribGrid.h) turn such a point into their no-data marker. The reader checks every
// count against the bytes that are left before it allocates anything.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CgfExport.h"
#include "Vec.h"

/// Kinds of the file's second byte.
enum CgfKind : int {
    kCgfKindWind = 0,
    kCgfKindPressure = 2,
    kCgfKindTemperature = 11,
    kCgfKindCurrent = 255,
};

/// True for the two vector kinds (wind and current), whose cells hold two floats.
inline bool IsVectorKind(int kind) { return kind == kCgfKindWind || kind == kCgfKindCurrent; }

/// The no-data marker of a cell or of a value read from a grid: NaN in both floats.
inline vec NoDataValue() { return vec(std::nanf(""), std::nanf("")); }
/// True when a cell or a value holds data: both floats are numbers (neither NaN nor infinite).
inline bool HasData(const vec& v) { return std::isfinite(v.Range()) && std::isfinite(v.Bearing()); }
/// True when a cell as stored in a file holds data: both floats are numbers and neither is the
/// writers' -9999 (kCgfMissing).
inline bool StoredCellHasData(const vec& v) {
    return HasData(v) && v.Range() != kCgfMissing && v.Bearing() != kCgfMissing;
}

/// How a weather feature moves from one forecast time to the next: a point of the earlier record
/// and where it is in the later one (1/360000 degree). Link i joins record i and record i + 1.
struct GridLink {
    int32_t lat0 = 0;
    int32_t lon0 = 0;
    int32_t lat1 = 0;
    int32_t lon1 = 0;
    /// end 0 moves the first point, 1 the second: latitude + dLat, longitude + dLon wrapped
    /// into [-64,799,999, 64,800,000].
    void Move(int end, int32_t dLat, int32_t dLon);
};
static_assert(sizeof(GridLink) == 16, "a link is its 16-byte file record");

/// One record of the file as stored.
struct CgfRecord {
    int32_t validTime = 0;  ///< seconds since 1970 UTC
    int16_t rows = 0;
    int16_t columns = 0;
    int32_t west = 0, north = 0, east = 0, south = 0;  ///< 1/360000 degree
    /// rows x columns cells row by row; range = speed or scalar value, bearing = direction
    /// (0 for scalar kinds).
    std::vector<vec> cells;
};

/// A whole file.
struct CgfFile {
    uint8_t version = 2;
    uint8_t kind = kCgfKindWind;
    int16_t linkMode = 0;          ///< version 3
    std::vector<GridLink> links;   ///< version 3
    std::vector<CgfRecord> records;
};

/// Reads a file image. nullopt when it is refused: a version other than 2 or 3, a record count
/// of 0 or less, a record with rows or columns of 0 or less, north equal to south, fewer bytes
/// than the counts need, or a missing 7777 marker. A negative link count reads as 0.
std::optional<CgfFile> ParseCgf(const uint8_t* data, std::size_t size);
/// Reads a file; nullopt when it does not open or is refused.
std::optional<CgfFile> ReadCgf(const std::filesystem::path& path);

/// The file image: version 2 (no links) or 3 as file.version says; vector kinds with 8-byte
/// cells, the others with their first float. A cell without data (HasData false) is written as
/// -9999 in both floats.
std::string FormatCgf(const CgfFile& file);
/// Writes the image through a temporary file; false when it cannot be written.
bool WriteCgf(const std::filesystem::path& path, const CgfFile& file, std::string* why = nullptr);
