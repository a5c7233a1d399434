#pragma once
// The GRIB fixtures of the weather tests (weather/tests/data, made by make_fixtures.sh), and
// ecCodes' command-line tools as their outside truth: the points of a message as grib_get_data
// prints them, and the wind and current of a pair of u and v components as a .cgf cell holds
// them.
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
