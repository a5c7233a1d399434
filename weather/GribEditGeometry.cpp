/*
 * Unites record boxes and fits them into a window, in 1/360000 degree, a full turn being
 * 129,600,000 units. FitProjection makes the projection that ProjectToWindow applies and
 * WindowMoveToUnits inverts for a pixel movement, so the three share its centre, scale and cosine
 * factor.
 */
#include "GribEditGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kFullTurnUnits = 129600000;

// Clamps to plus or minus 2,000,000,000 before the cast, whose overflow would be undefined; NaN
// fails the first test and gets the negative limit.
int32_t ToUnits(double v) {
    if (!(v > -2.0e9)) return -2000000000;
    if (!(v < 2.0e9)) return 2000000000;
    return static_cast<int32_t>(v);
}

}  // namespace

GridBox UnionBounds(const GridBox& a, const GridBox& b) {
    GridBox u;
    u[1] = std::max(a[1], b[1]);
    u[3] = std::min(a[3], b[3]);
    const auto shortWay = [](int32_t from, int32_t to) {
        return WrapLongitude(static_cast<int32_t>((static_cast<int64_t>(to) - from) % kFullTurnUnits));
    };
    // West 170° against -170°: the difference -340° is +20° the short way, so b lies east and a's
    // 170° stays.
    u[0] = shortWay(a[0], b[0]) < 0 ? b[0] : a[0];
    u[2] = shortWay(a[2], b[2]) > 0 ? b[2] : a[2];
    return u;
}

GridProjection FitProjection(int left, int top, int right, int bottom, const GridBox& box) {
    GridProjection p;
    const double centreLat = (static_cast<double>(box[1]) + box[3]) / 2 / 360000.0;
    int64_t span = static_cast<int64_t>(box[2]) - box[0];
    if (span <= 0) span += kFullTurnUnits;
    const double h = static_cast<double>(span) / 2 / 360000.0;
    double centreLon = box[0] / 360000.0 + h;
    if (centreLon > 180.0) centreLon -= 360.0;
    p.originX = (left + right) / 2;
    p.originY = (top + bottom) / 2;
    p.centreLat = static_cast<float>(centreLat);
    p.centreLon = static_cast<float>(centreLon);
    p.lonFactor = static_cast<float>(std::cos(centreLat / 57.29578));
    const double v = box[1] / 360000.0 - centreLat;
    const double H = p.originY - top, W = right - p.originX;
    const double c = p.lonFactor;
    // Half the box in degrees over half the window in pixels, per direction: a 400 by 300 window
    // and a box 10° by 20° at the equator give 5/150 < 10/200, so width limits and scale is
    // 200/15, the box spanning 267 pixels.
    double scale = v / H > c * h / W ? H / (v * 1.5) : W / (c * h * 1.5);
    // A box without extent, or a window without room, has no scale to fit: one pixel a degree.
    if (!std::isfinite(scale) || scale <= 0) scale = 1.0;
    p.pixelsPerDegree = static_cast<float>(scale);
    return p;
}

void ProjectToWindow(const GridProjection& p, int32_t latitude, int32_t longitude, int* x, int* y) {
    double d = longitude / 360000.0 - p.centreLon;
    if (d > 180.0) d -= 360.0;
    else if (d < -180.0) d += 360.0;
    const double px = p.originX + d * p.pixelsPerDegree * p.lonFactor;
    const double py = p.originY - p.pixelsPerDegree * (latitude / 360000.0 - p.centreLat);
    *x = static_cast<int>(std::clamp(px, -1.0e9, 1.0e9));
    *y = static_cast<int>(std::clamp(py, -1.0e9, 1.0e9));
}

void WindowMoveToUnits(const GridProjection& p, int dx, int dy, int32_t* dLat, int32_t* dLon) {
    const double scale = p.pixelsPerDegree;
    *dLat = ToUnits(-dy * 360000.0 / scale);
    *dLon = ToUnits(dx * 360000.0 / (scale * p.lonFactor));
}
