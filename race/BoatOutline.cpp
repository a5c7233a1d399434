/*
 * Scales a fixed sixteen-point unit hull to a boat's length in metres. Place then turns and moves
 * it, in place, into a plan whose up direction is the reference bearing. GrowBox widens a box
 * shared by all outlines, and ToPixel, Pixels and LabelBox map points into the window measured
 * from that box's minimum. Place works on the current points, so each placing needs a fresh Build
 * or CopyShape first; a second Place would turn and move an outline that is already placed.
 */
#include "BoatOutline.h"

#include <algorithm>
#include <cmath>

#include "Position.h"
#include "VariableDescriptor.h"

namespace {

using geo::kDegreesPerRadian;
constexpr double kMetresPerFoot = 0.3048;
// The unit hull is 51 units from bow to stern, so a 51-foot boat gets one foot per unit.
constexpr float kHullUnits = 51.0f;  // bow to stern of the unit outline

// The hull in units, bow first, down the port side, across the transom and up the starboard
// side back to the bow.
constexpr OutlinePoint kHull[BoatOutline::kPointCount] = {
    {0, 0},     {-3, 8},  {-5, 16}, {-6, 21}, {-7, 32}, {-7, 37}, {-6.3f, 45}, {-5, 51},
    {5, 51},    {6.3f, 45}, {7, 37},  {7, 32},  {6, 21},  {5, 16},  {3, 8},     {0, 0},
};
constexpr OutlinePoint kLabel = {0, 32};

}  // namespace

void BoatOutline::Build(float lengthFt) {
    // Metres per unit: a 51-foot boat gives 0.3048, which puts the stern 51 x 0.3048 = 15.54 m
    // aft. A negative length collapses the outline onto the origin.
    const double f = std::max(0.0f, lengthFt) / kHullUnits * kMetresPerFoot;
    for (int i = 0; i < kPointCount; ++i) {
        points[static_cast<std::size_t>(i)] = {static_cast<float>(kHull[i].x * f),
                                               static_cast<float>(kHull[i].y * f)};
    }
    labelPoint = {static_cast<float>(kLabel.x * f), static_cast<float>(kLabel.y * f)};
}

void BoatOutline::CopyShape(const BoatOutline& other) {
    points = other.points;
    labelPoint = other.labelPoint;
}

void BoatOutline::Place(float rangeM, float bearingDeg, float headingDeg, float referenceDeg) {
    range = rangeM;
    bearing = bearingDeg;
    // turn is the heading measured from the plan's up direction, in radians.
    const double turn = (headingDeg - referenceDeg) / kDegreesPerRadian;
    // With s = -sin(turn), the move below is a rotation. At a heading 90 degrees from the
    // reference, a point 10 m aft goes to x = -10, y = 0, so the stern lies west and the bow
    // points east.
    const double s = std::sin(-turn);
    const double c = std::cos(turn);
    const double direction = (bearingDeg - referenceDeg) / kDegreesPerRadian;
    // North is screen up, so it is subtracted from y. A bearing 90 degrees from the reference at
    // 100 m puts the bow at x = 100, y = 0.
    const double north = rangeM * std::cos(direction);
    const double east = rangeM * std::sin(direction);
    const auto move = [&](OutlinePoint& p) {
        const double x = p.x, y = p.y;
        p.x = static_cast<float>(c * x + s * y + east);
        p.y = static_cast<float>(c * y - s * x - north);
    };
    for (OutlinePoint& p : points) move(p);
    // The label point is turned and moved with the hull so that it stays on it.
    move(labelPoint);
}

void BoatOutline::GrowBox(ExtentBox& box) const {
    for (const OutlinePoint& p : points) box.Grow(p.x, p.y);
    box.Grow(labelPoint.x, labelPoint.y);
}

OutlinePixel BoatOutline::ToPixel(OutlinePoint p, int originX, int originY, double scale,
                                  const ExtentBox& box) {
    // floor(v + 0.5) rounds halves up, so 2.5 becomes 3 and -2.5 becomes -2. A point at the box
    // minimum lands exactly on the origin pixel.
    return {originX + static_cast<int>(std::floor((p.x - box.MinX()) * scale + 0.5)),
            originY + static_cast<int>(std::floor((p.y - box.MinY()) * scale + 0.5))};
}

std::array<OutlinePixel, BoatOutline::kPointCount> BoatOutline::Pixels(int originX, int originY,
                                                                       double scale,
                                                                       const ExtentBox& box) const {
    std::array<OutlinePixel, kPointCount> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = ToPixel(points[i], originX, originY, scale, box);
    return out;
}

std::string BoatOutline::LabelText() const {
    // A bearing of 7 and a range of 1234 give " 007° 999 ".
    return FormatText(" %03.0f\xC2\xB0 %3.0f ", static_cast<double>(bearing),
                      static_cast<double>(std::min(range, 999.0f)));
}

OutlineLabelBox BoatOutline::LabelBox(int textWidth, int textHeight, int originX, int originY,
                                      double scale, const ExtentBox& box) const {
    const OutlinePixel at = ToPixel(labelPoint, originX, originY, scale, box);
    OutlineLabelBox b;
    b.left = at.x - textWidth / 2;
    // For text 20 pixels high, the box runs from 15 above the label pixel to 15 below it, and the
    // text starts 10 above it. The box is two pixels wider than the text, with the text one pixel
    // in.
    b.top = at.y - 3 * textHeight / 4;
    b.right = b.left + textWidth + 2;
    b.bottom = b.top + 3 * textHeight / 2;
    b.textX = b.left + 1;
    b.textY = b.top + textHeight / 4;
    return b;
}
