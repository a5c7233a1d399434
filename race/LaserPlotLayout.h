#pragma once
// The laser plot's picture as lines in window pixels: the boat at the origin, each target at its
// distance and bearing turned so that the reference wind (the averaged true wind direction of
// the entry at the reset mark) points up, all fitted into the window less a tenth of its width
// at each side and a tenth of its height at the top and bottom. Each entry gives a line from the
// boat to the target and a line through the target at right angles to its own wind, long enough
// to cross the window.

#include <vector>

#include "LaserPlotData.h"

struct LaserPlotLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct LaserPlotShot {
    LaserPlotLine toTarget;   ///< boat to target
    LaserPlotLine acrossWind; ///< through the target, square to the entry's wind
    bool newest = false;      ///< drawn last, heavier
};

/// The shots from the newest back to the reset mark (as NewestToResetMark gives them), newest
/// first. Nothing for no entries or a window without room. When every target lies at the boat
/// the picture keeps one pixel to the foot.
std::vector<LaserPlotShot> LaserPlotLayout(const std::vector<LaserPlotEntry>& newestFirst,
                                           int clientWidth, int clientHeight);
