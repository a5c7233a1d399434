/*
 * Supplies the weather tests with fixture files copied into a working folder and with an outside
 * reading of them. The reading runs ecCodes' grib_get_data through a shell pipe and parses each
 * printed point. Pairs of u and v components in metres a second become speed in knots and a
 * bearing, for wind as the direction it comes from and for current as the direction it sets to.
 * The last function formats the four GRIB-view readouts from those values, to be compared with
 * what the view shows.
 */
#include "GribFixtures.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "CNumbers.h"

// Overwriting lets a test copy the same fixture into a folder twice without an error.
std::filesystem::path CopyGribFixture(const std::filesystem::path& folder, const std::string& name) {
    const auto to = folder / name;
    std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / name, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

std::vector<EccodesPoint> EccodesPoints(const std::filesystem::path& file, int n) {
    // With -m nan, points missing in the bit map print as nan. -w count=n picks message n, and
    // error output is discarded.
    const std::string command = "grib_get_data -m nan -w count=" + std::to_string(n) + " '" + file.string() + "' 2>/dev/null";
    std::vector<EccodesPoint> points;
    std::FILE* p = popen(command.c_str(), "r");
    // A pipe that cannot be opened gives no points, as does a missing tool.
    if (p == nullptr) return points;
    char line[256];
    EccodesPoint point;
    // Any line that does not start with three numbers, such as a heading, is skipped.
    while (std::fgets(line, sizeof line, p) != nullptr)
        if (CSscanf(line, "%lf %lf %lf", &point.lat, &point.lon, &point.value) == 3)
            points.push_back(point);
    pclose(p);
    return points;
}

std::optional<double> EccodesValue(const std::filesystem::path& file, int n, double lat,
                                   double lon) {
    for (const auto& p : EccodesPoints(file, n))
        if (std::fabs(p.lat - lat) < 1e-6 && std::fabs(p.lon - lon) < 1e-6) return p.value;
    return std::nullopt;
}

vec WindOf(double u, double v) {
    // atan2 of the negated components gives the bearing the wind comes from, converted to degrees
    // and moved into 0 to 360. For example, u = 0 and v = -5 gives 0 degrees (from the north) and
    // 5 x 1.943844 = 9.72 knots.
    const double from = std::fmod(std::atan2(-u, -v) * 57.29577951 + 360.0, 360.0);
    return vec(static_cast<float>(std::hypot(u, v) * 1.943844), static_cast<float>(from));
}

vec CurrentOf(double u, double v) {
    // Unnegated, the bearing is the set. For example, u = 5 and v = 0 gives atan2(5, 0) = 90
    // degrees, setting east.
    const double to = std::fmod(std::atan2(u, v) * 57.29577951 + 360.0, 360.0);
    return vec(static_cast<float>(std::hypot(u, v) * 1.943844), static_cast<float>(to));
}

std::array<std::optional<std::string>, 4> EccodesReadouts(const std::filesystem::path& file,
                                                          const GribViewMessages& messages,
                                                          double lat, double lon) {
    std::array<std::optional<std::string>, 4> texts;
    // A point ecCodes does not give becomes NaN, so the readout still prints rather than being
    // left out.
    const auto value = [&](int message) { return EccodesValue(file, message, lat, lon).value_or(std::nan("")); };
    char text[48];
    if (messages.windU != 0) {
        const vec wind = WindOf(value(messages.windU), value(messages.windU + 1));
        // The bytes C2 B0 are the UTF-8 degree sign.
        CSnprintf(text, sizeof text, "%03.0f\xC2\xB0 %3.1f", wind.Bearing(), wind.Range());
        texts[0] = text;
    }
    if (messages.currentU != 0) {
        const vec current = CurrentOf(value(messages.currentU), value(messages.currentU + 1));
        CSnprintf(text, sizeof text, "%03.0f\xC2\xB0 %3.2f", current.Bearing(), current.Range());
        texts[1] = text;
    }
    if (messages.pressure != 0) {
        CSnprintf(text, sizeof text, "%4.0f", value(messages.pressure) / 100);
        texts[2] = text;
    }
    if (messages.temperature != 0) {
        CSnprintf(text, sizeof text, "%4.1f", value(messages.temperature) - 273);
        texts[3] = text;
    }
    return texts;
}
