#pragma once
// The projections made from georeference points, apart from any image: the three-point affine
// map (equidistant) and the two-point Mercator calibration.

#include "GeoFile.h"

namespace georef {

/// lat = L0 + L1 x + L2 y and lon = M0 + M1 x + M2 y through three points (world pixels,
/// 1/360000 degree). false when the points cannot be solved (on one line, or two on one pixel).
bool SolveAffine(const GeoRefPoint (&points)[3], double (&L)[3], double (&M)[3]);

struct Mercator {
    double xScale = 0.0;   ///< world pixels per radian of longitude (and of stretched latitude)
    double xOffset = 0.0;
    double yOffset = 0.0;
};
/// From points 0 and 1; only point 0's latitude and y are used. false for equal longitudes.
bool Calibrate(const GeoRefPoint& p0, const GeoRefPoint& p1, Mercator& m);
/// World pixel of a position (1/360000 degree), rounded.
void MercatorToWorld(const Mercator& m, int32_t lat, int32_t lon, int& x, int& y);
/// Position of a world pixel.
position MercatorFromWorld(const Mercator& m, int x, int y);

}  // namespace georef
