/*
 * Builds the overlay figures' window geometry from fixed shapes. Each shape is turned by its
 * screen bearing, either through vec's polar form or by a direct sine-cosine rotation. The result
 * is then rounded to whole pixels.
 */
#include "OverlayFigures.h"

#include <cmath>

#include "Position.h"
#include "Vec.h"

namespace {

using geo::kRadiansPerDegree;

constexpr int kOutline[kBoatOutlinePoints][2] = {
    {0, 0},      {20, 63},    {27, 97},    {28, 133},   {23, 175},  {17, 200},
    {-17, 200},  {-23, 175},  {-28, 133},  {-27, 97},   {-20, 63},  {0, 0},
};

/// East and north components of (range, bearing) through vec's polar form.
void Components(float range, float bearingDeg, double& east, double& north) {
    // After ToCartesian the range slot is read as north and the bearing slot as east.
    vec v(range, bearingDeg);
    v.ToCartesian();
    north = v.Range();
    east = v.Bearing();
}

}  // namespace

std::array<WindowPoint, 4> NorthArrowPoints(float northScreenBearingDeg) {
    // Left barb, tip, right barb, tail; y up.
    const int shape[4][2] = {{-2, 5}, {0, 10}, {2, 5}, {0, -10}};
    std::array<WindowPoint, 4> out{};
    for (int i = 0; i < 4; ++i) {
        // Each shape point becomes (range, bearing), is turned by the north bearing and is split
        // back into components; the (16, 32) offset and the subtraction flip y downwards, so at
        // bearing 0 the tip (0, 10) lands at (16, 22).
        vec v(static_cast<float>(shape[i][1]), static_cast<float>(shape[i][0]));  // north, east
        v.ToPolar();
        double e = 0.0;
        double n = 0.0;
        Components(v.Range(), v.Bearing() + northScreenBearingDeg, e, n);
        out[i] = {static_cast<int>(std::floor(e + 0.5)) + 16,
                  32 - static_cast<int>(std::floor(n + 0.5))};
    }
    return out;
}

// 220 units is more than the distance from the bow to the farthest outline point, (±17, 200), at
// about 201 units.
int BoatOutlineShape::ExtentRadius() const { return static_cast<int>(scale * 220.0f); }

BoatOutlineShape BuildBoatOutline(float pixelsPerInch, float size, float screenBearingDeg) {
    BoatOutlineShape shape;
    shape.scale = pixelsPerInch / 200.0f * size;
    // This rotates by minus the bearing. At bearing 90, s = -1 and c = 0, so the stern (0, 200)
    // goes to x = -200 x scale and the bow points right.
    const double a = -screenBearingDeg * kRadiansPerDegree;
    const double s = std::sin(a);
    const double c = std::cos(a);
    for (int i = 0; i < kBoatOutlinePoints; ++i) {
        const double x = kOutline[i][0];
        const double y = kOutline[i][1];
        shape.points[i] = {static_cast<int>(std::floor((y * s + x * c) * shape.scale + 0.5)),
                           static_cast<int>(std::floor((y * c - x * s) * shape.scale - 0.5))};
    }
    return shape;
}

WindowPoint VaneOffset(float lengthValue, float scale, float screenBearingDeg) {
    double e = 0.0;
    double n = 0.0;
    Components(lengthValue * scale, screenBearingDeg, e, n);
    return {static_cast<int>(std::lround(e)), static_cast<int>(std::lround(n))};
}

WindowPoint KeepGap(WindowPoint lastBase, WindowPoint point, float gapPixels) {
    // With gap 8, a point 5 pixels from the last base keeps the base; a point exactly at the gap
    // distance is taken.
    if (point == lastBase) return point;
    const double d = std::hypot(point.x - lastBase.x, point.y - lastBase.y);
    return gapPixels > d ? lastBase : point;
}
