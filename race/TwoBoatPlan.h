#pragma once
// The two-boat view's plan: the two boats as hull outlines in metres on a plan turned so that the
// true wind direction at the last reset points up. The other boat now, where it was at the reset
// and the link's imaginary boat (where the other boat would be had it sailed to its polar since
// the reset); with all boats shown, the own boat now and at the reset, with lines along the true
// wind and square to the apparent wind through the own boat's bow.

#include <array>
#include <optional>
#include <vector>

#include "BoatOutline.h"
#include "ExtentBox.h"
#include "Vec.h"

/// What the two-boat link gives the plan.
struct TwoBoatLinkValues {
    float otherCourse = 0;        ///< the other boat's course through water, degrees
    float distance = 0;           ///< to the other boat now, metres
    float bearing = 0;            ///< magnetic bearing to the other boat now
    float resetDistance = 0;      ///< the same at the last reset
    float resetBearing = 0;
    vec gain;                     ///< the imaginary boat's offset since the reset, metres, north
                                  ///< and east components in the wind frame
};

/// A line in window pixels.
struct TwoBoatLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class TwoBoatPlan {
public:
    enum Outline { kOwnNow = 0, kOwnAtReset, kOtherNow, kImaginary, kOtherAtReset, kTemplate };
    static constexpr int kOutlines = 6;
    static constexpr int kShowAllBoats = 1, kShowText = 2;

    /// The six outlines with their roles, fills, edges and label fonts.
    TwoBoatPlan();
    /// The template's hull for a boat this long (feet).
    void BuildShape(float boatLengthFt);

    /// Takes the reference at a reset: the own course through water (variable 5), the other
    /// boat's course (the own course without a link) and the true wind direction (variable 7).
    void Capture(float ownCourse, std::optional<float> otherCourse, float trueWindDirection);
    float ReferenceTwd() const { return m_referenceTwd; }
    float OwnCourseAtReset() const { return m_ownCourseAtReset; }
    float OtherCourseAtReset() const { return m_otherCourseAtReset; }

    /// Places the outlines from the link's values and fits them into a window of this size.
    /// ownCourse: variable 5 now.
    void Lay(const TwoBoatLinkValues& link, float ownCourse, int flags, int clientWidth,
             int clientHeight);
    /// The imaginary boat's distance (metres) and bearing from the reset values and the gain.
    vec ImaginaryBoat(const TwoBoatLinkValues& link) const;

    /// The outlines laid out, in drawing order (by role).
    std::vector<const BoatOutline*> DrawOrder() const;
    const BoatOutline& OutlineAt(Outline i) const { return m_outlines[static_cast<std::size_t>(i)]; }
    const ExtentBox& Box() const { return m_box; }
    double Scale() const { return m_scale; }
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }

    /// With all boats shown: the line square to the apparent wind (direction variable 5 +
    /// variable 2 - reference - 90) and the line along the present true wind (variable 7 -
    /// reference), both through the own boat's bow and reaching width + height to either side.
    TwoBoatLine WindLine(float directionDeg, int clientWidth, int clientHeight) const;

private:
    std::array<BoatOutline, kOutlines> m_outlines;
    int m_first = kOtherNow;
    ExtentBox m_box;
    double m_scale = 1.0;
    int m_originX = 0, m_originY = 0;
    float m_ownCourseAtReset = 0, m_otherCourseAtReset = 0, m_referenceTwd = 0;
};
