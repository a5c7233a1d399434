#pragma once
// The GRIB fixtures of the weather tests (weather/tests/data, made by make_fixtures.sh), and
// ecCodes' command-line tools as their outside truth: the points of a message as grib_get_data
// prints them, and the wind and current of a pair of u and v components as a .cgf cell holds
// them.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Vec.h"

/// Copies the fixture of that name into folder; its path there.
std::filesystem::path CopyGribFixture(const std::filesystem::path& folder, const std::string& name);

/// One point of a message, degrees; value NaN for a point that the bit map marks missing.
struct EccodesPoint {
    double lat, lon, value;
};

/// The points of message n (from 1), row after row from the north-west; none when ecCodes is
/// not installed or refuses the message.
std::vector<EccodesPoint> EccodesPoints(const std::filesystem::path& file, int n);
/// The value of message n at a grid point, as ecCodes reads it.
std::optional<double> EccodesValue(const std::filesystem::path& file, int n, double lat, double lon);

/// Wind of u and v (m/s): knots, and the direction it comes from.
vec WindOf(double u, double v);
/// Current of u and v (m/s): knots, and the direction it sets to.
vec CurrentOf(double u, double v);

/// The messages (from 1) of a file that hold the GRIB view's fields at one time: the wind's and
/// the current's u component (v is the next message), the pressure and the temperature; 0 for
/// a field the file has no message of.
struct GribViewMessages {
    int windU = 0, currentU = 0, pressure = 0, temperature = 0;
};
/// The GRIB view's four readouts of those messages at a grid point as ecCodes reads them: wind
/// "%03.0f° %3.1f", current "%03.0f° %3.2f", pressure "%4.0f" (hPa), temperature "%4.1f"
/// (kelvin - 273); none for a field without a message.
std::array<std::optional<std::string>, 4> EccodesReadouts(const std::filesystem::path& file,
                                                          const GribViewMessages& messages,
                                                          double lat, double lon);
