#pragma once
// The .cgf grid file as the GRIB viewer exports it for the main program's weather overlay and
// router (version 2, little-endian):
//   uint8 version 2; uint8 kind (0 wind, 255 current); int16 record count N;
//   N records: int32 valid time (seconds since 1970 UTC); int16 rows; int16 columns;
//              int32 west, north, east, south (1/360000 degree, the first and last grid points);
//              rows x columns cells {float speed in knots, float direction in degrees true},
//              row 0 northernmost, column 0 westernmost, row after row (-9999 in both for a
//              point without a value); int32 7777.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GribPair.h"

/// The data type chosen for an export, as the choice dialog numbers it.
enum CgfDataType : int {
    kCgfNoChoice = -1,
    kCgfWind = 0,
    kCgfCurrent = 1,
    kCgfOther = 2,
};

inline constexpr float kCgfMissing = -9999.0f;
/// Metres per second to knots.
inline constexpr double kKnotsPerMetreSecond = 1.943844;

/// The export's file name: the GRIB file's name with its extension replaced by ".cgf", or
/// ".cgf" appended when it has none.
std::filesystem::path CgfFileName(const std::filesystem::path& gribPath);

/// The whole file for a choice: the wind pairs for kCgfWind (kind 0), the current pairs for
/// kCgfCurrent (kind 255). Pairs that cannot make a record (a field without grids, or two grids
/// of different size) are left out of the count. nullopt for any other choice.
std::optional<std::string> BuildCgf(int dataType, const std::vector<GribPair>& windPairs,
                                    const std::vector<GribPair>& currentPairs);

/// Builds the file and writes it to path through a temporary file (a file already there stays
/// as it was when the write fails). False when the choice exports nothing (*why left empty) or
/// the file cannot be written (the system's reason in *why, when given).
bool ExportCgf(const std::filesystem::path& path, int dataType,
               const std::vector<GribPair>& windPairs, const std::vector<GribPair>& currentPairs,
               std::string* why = nullptr);
