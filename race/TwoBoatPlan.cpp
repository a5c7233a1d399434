/*
 * Lays out the two-boat plan's outlines. The constructor styles all six outlines from kLooks,
 * BuildShape gives the template a hull, and Capture stores the reset's courses and wind direction.
 * Lay copies the template's hull into each shown outline and places it relative to the reference
 * wind. It then grows one extent box over the shown outlines and derives the pixel scale and
 * origin. DrawOrder and WindLine read what the last Lay left, so BuildShape and Capture come
 * first, then Lay, then drawing.
 */
#include "TwoBoatPlan.h"

#include <algorithm>
#include <cmath>

#include "Position.h"

namespace {
using geo::kDegreesPerRadian;
// A picture smaller than this, metres, has no extent to fit (a position's rounding, not a boat).
constexpr double kLeastExtentM = 0.001;

// One outline's role, fill and edge style. Role sets the drawing order, and labelFont is -1 for no
// label.
struct Look {
    int role;
    bool hollow;
    bool outlined;
    uint8_t grey;  // fill colour, a grey (0 black)
    int penWidth;
    int labelFont;
};
// Own boat now and at the reset, other boat now, imaginary boat, other boat at the reset, and
// the template whose hull the others copy.
constexpr Look kLooks[TwoBoatPlan::kOutlines] = {
    {0, false, true, 128, 1, -1},  {2, true, true, 0, 3, -1},     {1, false, false, 0, 1, 0},
    {3, false, true, 192, 1, 1},   {4, true, true, 0, 3, -1},     {-1, false, false, 192, 1, -1},
};
}  // namespace

TwoBoatPlan::TwoBoatPlan() {
    for (int i = 0; i < kOutlines; ++i) {
        const Look& look = kLooks[i];
        BoatOutline& o = m_outlines[static_cast<std::size_t>(i)];
        o.role = look.role;
        o.hollow = look.hollow;
        o.outlined = look.outlined;
        // The fill is a grey, so all three channels take the same value.
        o.fillRed = o.fillGreen = o.fillBlue = look.grey;
        o.penWidth = look.penWidth;
        o.labelFont = look.labelFont;
    }
}

// Only the template is built here; Lay copies its hull into the others each time it runs.
void TwoBoatPlan::BuildShape(float boatLengthFt) { m_outlines[kTemplate].Build(boatLengthFt); }

void TwoBoatPlan::Capture(float ownCourse, std::optional<float> otherCourse,
                          float trueWindDirection) {
    m_ownCourseAtReset = ownCourse;
    // Without a link, the other boat's reset course is taken to be the own course.
    m_otherCourseAtReset = otherCourse.value_or(ownCourse);
    m_referenceTwd = trueWindDirection;
}

vec TwoBoatPlan::ImaginaryBoat(const TwoBoatLinkValues& link) const {
    // Converts the reset range and bearing to components, adds the gain after turning it out of
    // the wind frame, and converts the sum back to range and bearing.
    vec at(link.resetDistance, link.resetBearing);
    at.ToCartesian();
    vec offset = link.gain;
    offset.Rotate(m_referenceTwd);  // out of the wind frame
    at += offset;
    at.ToPolar();
    return at;
}

void TwoBoatPlan::Lay(const TwoBoatLinkValues& link, float ownCourse, int flags, int clientWidth,
                      int clientHeight) {
    const float r = m_referenceTwd;
    // Without kShowAllBoats, the two own-boat outlines are outside the range from m_first. They
    // are not copied, boxed or drawn, and they keep whatever placement they had before.
    m_first = (flags & kShowAllBoats) != 0 ? kOwnNow : kOtherNow;
    // The range ends before kTemplate, so the template is never placed or boxed.
    for (int i = m_first; i <= kOtherAtReset; ++i)
        m_outlines[static_cast<std::size_t>(i)].CopyShape(m_outlines[kTemplate]);
    if ((flags & kShowAllBoats) != 0) {
        m_outlines[kOwnNow].Place(0, 0, ownCourse, r);
        m_outlines[kOwnAtReset].Place(0, 0, m_ownCourseAtReset, r);
    }
    const vec imaginary = ImaginaryBoat(link);
    // The imaginary boat is drawn on the other boat's course at the reset.
    m_outlines[kImaginary].Place(imaginary.Range(), imaginary.Bearing(), m_otherCourseAtReset, r);
    m_outlines[kOtherNow].Place(link.distance, link.bearing, link.otherCourse, r);
    m_outlines[kOtherAtReset].Place(link.resetDistance, link.resetBearing, m_otherCourseAtReset, r);

    // Clears the box so that the extent from an earlier Lay does not enlarge this fit.
    m_box.Clear();
    for (int i = m_first; i <= kOtherAtReset; ++i) m_outlines[static_cast<std::size_t>(i)].GrowBox(m_box);

    // Leaves a tenth of the window on each side: an 800 x 600 window gives left 80, top 60, w 640
    // and h 480.
    const int left = clientWidth / 10, top = clientHeight / 10;
    const double w = clientWidth - 2 * left, h = clientHeight - 2 * top;
    const double dx = m_box.Width(), dy = m_box.Height();
    // The comparison is written negated so that a NaN extent also takes this branch.
    if (!(std::max(dx, dy) >= kLeastExtentM)) {
        // Nothing with any extent (a boat length of 0): one pixel a metre about the centre.
        m_scale = 1.0;
        m_originX = left + static_cast<int>(w / 2);
        m_originY = top + static_cast<int>(h / 2);
    } else if (w * dy >= h * dx) {
        m_scale = h / dy;
        m_originX = left + static_cast<int>((w - dx * m_scale) / 2);
        m_originY = top;
    } else {
        m_scale = w / dx;
        m_originX = left;
        m_originY = top + static_cast<int>((h - dy * m_scale) / 2);
    }
    // Falls back to 1.0 when the scale is infinite, NaN or not positive.
    if (!std::isfinite(m_scale) || m_scale <= 0) m_scale = 1.0;
}

std::vector<const BoatOutline*> TwoBoatPlan::DrawOrder() const {
    std::vector<const BoatOutline*> order;
    for (int i = m_first; i <= kOtherAtReset; ++i) order.push_back(&m_outlines[static_cast<std::size_t>(i)]);
    // Lower roles are drawn first, so they end up underneath. The order is own now (0), other now
    // (1), own at reset (2), imaginary (3), other at reset (4). stable_sort keeps index order for
    // equal roles.
    std::stable_sort(order.begin(), order.end(),
                     [](const BoatOutline* a, const BoatOutline* b) { return a->role < b->role; });
    return order;
}

TwoBoatLine TwoBoatPlan::WindLine(float directionDeg, int clientWidth, int clientHeight) const {
    // The own boat's bow is the plan's origin point (0, 0).
    const OutlinePixel bow = BoatOutline::ToPixel({0, 0}, m_originX, m_originY, m_scale, m_box);
    const double a = directionDeg / kDegreesPerRadian;
    // Width plus height is longer than the window's diagonal, so each half of the line leaves the
    // window.
    const double reach = static_cast<double>(clientWidth) + clientHeight;
    // Up the screen is the reference direction; y grows downward.
    const double dx = std::sin(a) * reach, dy = -std::cos(a) * reach;
    return {bow.x - dx, bow.y - dy, bow.x + dx, bow.y + dy};
}
