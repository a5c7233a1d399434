#pragma once
// The forecast editor's geometry: boxes of grid records (west, north, east, south in 1/360000
// degree; west >= east crosses 180 degrees), their union, and the simple projection that fits
// them into a window: x = centre x + D x scale x cos(centre latitude), y = centre y - scale x
// (latitude - centre latitude), with D the longitude less the centre longitude brought into
// -180 to 180 by one turn and scale in pixels per degree of latitude.
#include <array>
#include <cstdint>

#include "GribGrid.h"

using GridBox = std::array<int32_t, 4>;  ///< west, north, east, south

/// The box that holds both: the larger north, the smaller south, the more western west and the
/// more eastern east, each compared the short way round.
GridBox UnionBounds(const GridBox& a, const GridBox& b);

/// The projection centred on the box in the window rectangle (right and bottom exclusive), the
/// box filling two thirds of it in its limiting direction.
GridProjection FitProjection(int left, int top, int right, int bottom, const GridBox& box);

/// The window point of a position.
void ProjectToWindow(const GridProjection& p, int32_t latitude, int32_t longitude, int* x, int* y);

/// The position change of a movement of (dx, dy) pixels: latitude -dy x 360000 / scale,
/// longitude dx x 360000 / (scale x cos), both truncated.
void WindowMoveToUnits(const GridProjection& p, int dx, int dy, int32_t* dLat, int32_t* dLon);
