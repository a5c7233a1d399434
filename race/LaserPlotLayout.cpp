/*
 * Turns the shots from the newest back to the reset mark into screen lines. Each target is first
 * placed east and north of the boat in a frame turned so that the last entry's averaged wind
 * points up. The box around all targets, which always includes the boat, is scaled evenly into the
 * inset area and centred along its slack side. A second pass maps each target through that one
 * scale and origin, and adds a long line through it at right angles to that entry's own wind.
 */
#include "LaserPlotLayout.h"

#include <algorithm>
#include <cmath>

#include "Position.h"

namespace {
using geo::kDegreesPerRadian;
}  // namespace

std::vector<LaserPlotShot> LaserPlotLayout(const std::vector<LaserPlotEntry>& newestFirst,
                                           int clientWidth, int clientHeight) {
    std::vector<LaserPlotShot> out;
    if (newestFirst.empty()) return out;
    // The margins use integer division, so a width of 805 gives left 80 and areaW 805 - 160 = 645.
    const double left = clientWidth / 10, top = clientHeight / 10;
    const double areaW = clientWidth - 2 * (clientWidth / 10);
    const double areaH = clientHeight - 2 * (clientHeight / 10);
    if (areaW <= 0 || areaH <= 0) return out;

    // The last entry is the oldest, the one at the reset mark, so every later wind is drawn
    // relative to it.
    const double reference = newestFirst.back().twd;
    struct Target {
        double east, north;
    };
    std::vector<Target> targets;
    // Starting the box at zero keeps the boat inside it even when every target lies to one side.
    double minE = 0, maxE = 0, minN = 0, maxN = 0;  // the boat is in the box
    for (const LaserPlotEntry& e : newestFirst) {
        const double a = (e.bearing - reference) / kDegreesPerRadian;
        Target t{e.distance * std::sin(a), e.distance * std::cos(a)};
        // A target that cannot be placed is put on the boat, so it cannot spoil the box or the
        // scale.
        if (!std::isfinite(t.east) || !std::isfinite(t.north)) t = {0, 0};
        minE = std::min(minE, t.east);
        maxE = std::max(maxE, t.east);
        minN = std::min(minN, t.north);
        maxN = std::max(maxN, t.north);
        targets.push_back(t);
    }
    const double boxW = maxE - minE, boxH = maxN - minN;
    double scale, x0 = left, y0 = top;
    if (boxW <= 0 && boxH <= 0) {
        // Every target at the boat: no extent to fit, one pixel to the foot about the centre.
        scale = 1.0;
        x0 = left + areaW / 2;
        y0 = top + areaH / 2;
    } else if (boxH * areaW < boxW * areaH) {
        scale = areaW / boxW;
        y0 = top + (areaH - boxH * scale) / 2;
    } else {
        scale = areaH / boxH;
        x0 = left + (areaW - boxW * scale) / 2;
    }
    const auto screenX = [&](double east) { return x0 + (east - minE) * scale; };
    // Screen y grows downward, so the northernmost target is at y0.
    const auto screenY = [&](double north) { return y0 + (maxN - north) * scale; };
    // Half-lengths of width + height exceed the window's diagonal, so the line crosses the whole
    // window from any target.
    const double reach = static_cast<double>(clientWidth) + clientHeight;
    const double boatX = screenX(0), boatY = screenY(0);
    for (std::size_t i = 0; i < newestFirst.size(); ++i) {
        const double tx = screenX(targets[i].east), ty = screenY(targets[i].north);
        // The entry's wind relative to the reference, and the direction square to it on screen
        // (x right, y down).
        const double w = (newestFirst[i].twd - reference) / kDegreesPerRadian;
        // With the reference wind pointing up, a wind w off it points along (sin w, -cos w) on
        // screen; (cos w, sin w) is at right angles to that.
        double dx = std::cos(w), dy = std::sin(w);
        if (!std::isfinite(dx) || !std::isfinite(dy)) dx = 1, dy = 0;
        LaserPlotShot s;
        s.toTarget = {boatX, boatY, tx, ty};
        s.acrossWind = {tx - dx * reach, ty - dy * reach, tx + dx * reach, ty + dy * reach};
        s.newest = i == 0;
        out.push_back(s);
    }
    return out;
}
