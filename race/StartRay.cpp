/*
 * Works out where a start-plan ray's far end lies on the picture and adds its segment to the draw
 * list; DrawFrom reuses the length stored by SetLength or the last Draw.
 */
#include "StartRay.h"

#include <cmath>

#include "FloatValue.h"

void StartRay::Draw(StartDrawList& list, float lineWindDirection, float a, int x, int y, float len) {
    angle = a;
    originX = x;
    originY = y;
    length = len;
    // Degrees to radians; a ray at the line's wind direction gets theta of 180 degrees, so its far
    // end lies len pixels straight below the origin.
    const double theta = (NormaliseRelAngle(a - lineWindDirection) + 180.0) / 57.29578;
    if (len > 0 && std::isfinite(theta)) {
        farX = static_cast<int>(x + std::sin(theta) * len);
        farY = static_cast<int>(y - std::cos(theta) * len);
    } else {
        // A zero or negative length, or a non-finite angle, collapses the segment to the origin.
        farX = x;
        farY = y;
    }
    list.segments.push_back({farX, farY, originX, originY,
                             style == kGrey ? StartSegment::kGreyPen : StartSegment::kPlanPen});
}

void StartRay::DrawFrom(StartDrawList& list, float lineWindDirection, float a, int x, int y) {
    Draw(list, lineWindDirection, a, x, y, static_cast<float>(static_cast<int>(length)));
}
