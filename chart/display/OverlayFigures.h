#pragma once
// The small figures of the chart's overlays, as window geometry: the north arrow, the boat's
// outline and the wind vane. Screen bearings are true bearings plus the plot's rotation, in
// degrees clockwise from up.

#include <array>

struct WindowPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPoint&) const = default;
};

/// The north arrow's left barb, tip, right barb and tail, standing at window point (16, 32) and
/// pointing to the screen bearing of true north (the plot's rotation).
std::array<WindowPoint, 4> NorthArrowPoints(float northScreenBearingDeg);

/// The boat outline: twelve points, bow first, in outline units (x to starboard, y aft); the
/// boat is 200 units long and 56 wide.
constexpr int kBoatOutlinePoints = 12;

struct BoatOutlineShape {
    float scale = 0.0f;  ///< pixels per outline unit
    std::array<WindowPoint, kBoatOutlinePoints> points{};  ///< relative to the bow
    /// Half the side of the square that holds the outline at any heading, pixels.
    int ExtentRadius() const;
};

/// The outline for a screen of pixelsPerInch, a size factor and the screen bearing of the
/// heading: scale = pixelsPerInch / 200 x size. With bearing 0 the stern lies below the bow.
BoatOutlineShape BuildBoatOutline(float pixelsPerInch, float size, float screenBearingDeg);

/// The wind vane's window offset from the boat: a length of lengthValue x scale pixels towards
/// the screen bearing, y counting up (the caller draws to (x + dx, y - dy)).
WindowPoint VaneOffset(float lengthValue, float scale, float screenBearingDeg);

/// The base of the next vane: the window point itself unless it lies closer than gap pixels to
/// the last base, which is then kept.
WindowPoint KeepGap(WindowPoint lastBase, WindowPoint point, float gapPixels);
