#pragma once
// Geometry of the quick route: a leg drawn as a polyline of segments along the earth, cut at
// the plot's view box; the side each mark is rounded on; and the texts of the leg label.

#include <string>
#include <vector>

#include "Position.h"

class ChartPlot;

struct WinPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WinPoint& o) const { return x == o.x && y == o.y; }
};

/// The window points (the plot's projection) of the leg from -> to: segments of at most 20 NM (at most 30 segments);
/// where the leg crosses the view box's edge, the crossing is found by halving towards the
/// inside point and a point mirrored through it carries the line on past the window edge. A leg
/// wholly outside the box has no points.
std::vector<WinPoint> BuildLegPolyline(ChartPlot& plot, const position& from,
                                       const position& to);

/// The number of segments of a leg of this length.
int LegSegments(float rangeNm);

/// Roundings after the point at index p changed: each of the points p-1, p, p+1 that has both
/// neighbours is rounded to starboard (1) when the route turns right there (the outbound bearing
/// minus the inbound, folded into [-180, 180), is not negative), else to port (0). Nothing with
/// fewer than 3 points or when p is the first.
void UpdateRoundings(const std::vector<position>& points, int p, std::vector<int>& roundings);

/// The magnetic bearing as the label shows it: true - variation, folded so that 359.5 and up and
/// -0.5 to 0 show as 0.
float LabelBearing(float trueBearing, float variation);
/// The label's two lines: the leg's range and magnetic bearing, and the total.
std::string LegLabelFirstLine(float rangeNm, float magneticBearing);
std::string LegLabelTotalLine(float totalNm);
