#pragma once
// The Mercator ordinate of a latitude and back, both in degrees (the ordinate in degrees of
// longitude at the equator), for the chart stand-ins and their sample-chart maker.

#include <cmath>
#include <numbers>

inline double MercatorOrdinate(double latDeg) {
    const double phi = latDeg * std::numbers::pi / 180.0;
    return std::log(std::tan(std::numbers::pi / 4 + phi / 2)) * 180.0 / std::numbers::pi;
}

inline double LatitudeOfOrdinate(double ordinateDeg) {
    const double t = ordinateDeg * std::numbers::pi / 180.0;
    return (2.0 * std::atan(std::exp(t)) - std::numbers::pi / 2) * 180.0 / std::numbers::pi;
}
