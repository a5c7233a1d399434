#pragma once
// Long lines between two positions on the chart (the course line, route legs, competitors'
// tracks) are drawn as straight pieces between points taken along the earth, and are cut where
// they leave or enter the view box, so that nothing is drawn outside the view.

#include <cstdint>

#include "Position.h"

/// The area the plot shows, in position units (1/360000 degree); east <= west crosses the 180th
/// meridian. Bounds belong to the box.
struct GeoBox {
    int32_t west = 0;
    int32_t north = 0;
    int32_t east = 0;
    int32_t south = 0;
    bool Contains(const position& p) const { return p.IsInRect(west, north, east, south); }
};

/// Window pixel of a position under the plot's present projection.
class ScreenProjector {
public:
    virtual ~ScreenProjector() = default;
    virtual void ToScreen(const position& p, int& x, int& y) = 0;
};

/// Receives straight window lines.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
};

/// How finely a leg is cut: n = trunc(range / segmentNm) + 1 pieces, at most maxSegments.
struct LegCut {
    double segmentNm = 1.0;
    int maxSegments = 50;
};

/// Draws the leg from `from` (window point fromX, fromY) to `to`. Where the leg enters the view
/// the edge is found by halving back from the first point inside, where it leaves by halving
/// forward from the last point inside (at most kEdgeHalvings times); the line is drawn to twice
/// the distance of the first candidate found inside, which lands on the edge within a fraction
/// of one piece. On return (x, y) is the window point the drawing reached: the leg's end when
/// that is inside, else the last edge candidate.
void DrawLeg(const position& from, int fromX, int fromY, const position& to, const LegCut& cut,
             const GeoBox& view, ScreenProjector& projector, LineSink& sink, int& x, int& y);

/// The halving search for the edge gives up after this many halvings (the candidate is then
/// within 1/2^20 of a piece of the point inside, which is taken).
constexpr int kEdgeHalvings = 20;
