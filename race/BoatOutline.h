#pragma once
// A boat's hull outline for the race windows' plans: sixteen points in metres (x to starboard,
// y aft, bow at the origin) sized by the boat's length, turned and moved into a plan whose up
// direction is a reference bearing, then mapped into window pixels. Drawing it takes a painter
// (BoatOutlinePainter.h); everything here is plain geometry.

#include <array>
#include <cstdint>
#include <string>

#include "ExtentBox.h"

/// A point of the outline, metres.
struct OutlinePoint {
    float x = 0.0f;
    float y = 0.0f;
};

/// A window pixel.
struct OutlinePixel {
    int x = 0;
    int y = 0;
    bool operator==(const OutlinePixel&) const = default;
};

/// Where a label goes: its box (left, top, right, bottom) and the text's top-left corner.
struct OutlineLabelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int textX = 0, textY = 0;
};

class BoatOutline {
public:
    static constexpr int kPointCount = 16;
    /// The role of a template outline (one that is copied, never drawn).
    static constexpr int kTemplateRole = -1;

    explicit BoatOutline(int role = kTemplateRole) : role(role) {}
    virtual ~BoatOutline() = default;
    BoatOutline(const BoatOutline&) = default;
    BoatOutline& operator=(const BoatOutline&) = default;

    /// The outline of a boat lengthFt feet long, bow at the origin (a length of 0 or less gives
    /// a point).
    void Build(float lengthFt);
    /// Takes the sixteen points and the label point of another outline.
    void CopyShape(const BoatOutline& other);
    /// Records range (metres) and bearing (degrees), then turns the outline so that its bow
    /// points along heading - reference and moves it so that the bow lies at (range,
    /// bearing - reference) from the origin; north (the reference direction) is up, screen y
    /// grows downward.
    void Place(float rangeM, float bearingDeg, float headingDeg, float referenceDeg);
    /// Widens box by the sixteen points and the label point.
    void GrowBox(ExtentBox& box) const;

    /// A point in window pixels: origin + round((p - box minimum) x scale), scale in pixels per
    /// metre.
    static OutlinePixel ToPixel(OutlinePoint p, int originX, int originY, double scale,
                                const ExtentBox& box);
    std::array<OutlinePixel, kPointCount> Pixels(int originX, int originY, double scale,
                                                 const ExtentBox& box) const;
    /// The label text: bearing and range (range shown at most 999), degree sign in UTF-8.
    std::string LabelText() const;
    /// The label's box around the label point's pixel for a text textWidth x textHeight pixels.
    OutlineLabelBox LabelBox(int textWidth, int textHeight, int originX, int originY,
                             double scale, const ExtentBox& box) const;

    int role;                              ///< drawing order and identity, 0 to 4; -1 a template
    std::array<OutlinePoint, kPointCount> points{};
    OutlinePoint labelPoint;
    float range = 0.0f;                    ///< as given to Place, metres
    float bearing = 0.0f;                  ///< as given to Place, degrees
    bool hollow = false;                   ///< no fill
    bool outlined = false;                 ///< edge drawn in black with penWidth
    uint8_t fillRed = 0, fillGreen = 0, fillBlue = 0;
    int penWidth = 1;
    int labelFont = -1;                    ///< the owning view's font for the label; -1 none
};
