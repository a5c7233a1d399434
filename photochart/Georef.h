#pragma once
// The projections made from georeference points, apart from any image: the three-point affine
// map (equidistant) and the two-point Mercator calibration.

#include "GeoFile.h"

namespace georef {

/// A computed pixel or position coordinate as an int, truncated toward zero: first brought into
/// +-1e9 (a point that far lies off any window and beyond every latitude and longitude, so no
/// sum of it with a pixel offset overflows), not-a-number gives 0.
int32_t ToInt(double v);
/// Row y counted from the other edge of a window height rows high (height - y), held like ToInt.
int32_t FlipRow(int64_t height, int32_t y);

/// lat = L0 + L1 x + L2 y and lon = M0 + M1 x + M2 y through three points (world pixels,
/// 1/360000 degree). false when the points cannot be solved (on one line, or two on one pixel).
bool SolveAffine(const GeoRefPoint (&points)[3], double (&L)[3], double (&M)[3]);

struct Mercator {
    double xScale = 0.0;   ///< world pixels per radian of longitude (and of stretched latitude)
    double xOffset = 0.0;
    double yOffset = 0.0;
};
/// From points 0 and 1; only point 0's latitude and y are used. false for equal longitudes, for
/// points in one column (no scale) and for a point 0 at a pole (no Mercator ordinate).
bool Calibrate(const GeoRefPoint& p0, const GeoRefPoint& p1, Mercator& m);
/// World pixel of a position (1/360000 degree), rounded.
void MercatorToWorld(const Mercator& m, int32_t lat, int32_t lon, int& x, int& y);
/// Position of a world pixel.
position MercatorFromWorld(const Mercator& m, int x, int y);

}  // namespace georef
