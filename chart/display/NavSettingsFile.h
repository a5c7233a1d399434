#pragma once
// The navigation settings file "j_nav31.d" of the data folder: the boat's dimensions, the
// magnetic variation, the position and current sources, the manual current, the active route
// step, the chart view, the vector and grid settings and the eighteen layer flags.
//
//   line 1  "%10.1f %10.1f\n"          boat length (ft), laser-to-bow distance (ft)
//   line 2  "%5.1f %d %d %d %4.1f\n"   magnetic variation (deg E), position flag (1 estimated,
//                                      0 GPS fix), current rate and direction variables,
//                                      current update period (min)
//   line 3  "%6.3f %6.3f %d\n"         manual current rate (kn) and direction (deg, variables
//                                      32 and 33), route step of the active waypoint
//   line 4  "%d %ld %ld %ld %ld %lu\n" view mode, mark end lat/lon, boat end lat/lon (1/360000
//                                      degree), display time (s)
//   line 5  "%5.0f %5.0f%3d%8.2f\n"    vector scale, vector gap, grid type, grid spacing (NM)
//   line 6  empty
//   line 7  18 x " %d", "\n\n"          layer flags 0 to 17
//
// The reader keeps the previous value of whatever it cannot read; a layer flag from the first
// one that is missing or unreadable on counts as 1.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

struct NavSettings {
    // lines 1 to 3: the navigation state, read at start-up
    float boatLength = 40.0f;    ///< feet
    float laserToBow = 36.0f;    ///< feet
    float magVariation = 0.0f;   ///< degrees, east positive
    int estimatedPosition = 0;   ///< 1: the estimated position is in use, 0: the GPS fix
    int currentRateVariable = 32;
    int currentDirectionVariable = 33;
    float currentUpdateMinutes = 0.0f;
    float manualRate = 0.0f;       ///< knots (variable 32)
    float manualDirection = 0.0f;  ///< degrees magnetic (variable 33)
    int routeStep = 0;
    // lines 4 to 7: the chart plot
    int viewMode = 1;
    int32_t markLat = 0, markLon = 0, boatLat = 0, boatLon = 0;  ///< 1/360000 degree
    uint32_t displayTime = 900;  ///< seconds
    float vectorScale = 15.0f;
    float vectorGap = 8.0f;
    int gridType = 0;
    float gridSpacing = 100.0f;  ///< nautical miles
    std::array<int, 18> layerFlags{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

/// The path of "j_nav31.d" in the data folder.
std::filesystem::path NavSettingsPath();

/// The whole file's text.
std::string FormatNavSettings(const NavSettings& s);
/// Lines 1 to 3 alone.
std::string FormatNavStateText(const NavSettings& s);

/// Lines 1 to 3 from the file into s (fields it cannot read keep their values). False when the
/// file cannot be opened.
bool ReadNavStateLines(const std::filesystem::path& file, NavSettings& s);
/// Lines 4 to 7 from the file into s, as ReadNavStateLines does for lines 1 to 3.
bool ReadChartSettingsLines(const std::filesystem::path& file, NavSettings& s);
/// Both.
bool ReadNavSettings(const std::filesystem::path& file, NavSettings& s);

/// Writes the whole file through a temporary file and a rename; false when it could not be
/// written (the old file is then left as it was), with the system's reason in *why when given.
bool WriteNavSettings(const std::filesystem::path& file, const NavSettings& s,
                      std::string* why = nullptr);

/// A current variable pair read from the file is used only when it is one of (32, 33),
/// (34, 35), (36, 37), (38, 39); anything else gives the manual current (32, 33).
void CheckCurrentVariables(int& rateVariable, int& directionVariable);
