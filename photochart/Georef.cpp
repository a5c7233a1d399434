/*
 * Turns georeference points into projections without touching any image. SolveAffine fits latitude
 * and longitude as linear functions of world x and y through three points. Calibrate fits a single
 * pixels-per-radian scale and two offsets from two points. MercatorToWorld and MercatorFromWorld
 * convert through that fit and bound their results with ToInt.
 */
#include "Georef.h"

#include <algorithm>

#include <cmath>

#include "RotMatrix3.h"

namespace georef {
namespace {

const double kPi = 4.0 * std::atan(1.0);

// Gauss-Jordan inversion in place, pivots along the diagonal in order, no row exchanges.
bool InvertInPlace(double (&g)[3][3]) {
    // inv starts as the identity and receives every row operation applied to g, so once g is
    // reduced to the identity, inv holds the inverse and is copied back. On a near-zero pivot, g
    // is left only partly reduced.
    double inv[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int c = 0; c < 3; ++c) {
        const double pivot = g[c][c];
        if (std::fabs(pivot) < 1e-10) return false;
        for (int k = 0; k < 3; ++k) {
            g[c][k] /= pivot;
            inv[c][k] /= pivot;
        }
        for (int r = 0; r < 3; ++r) {
            if (r == c) continue;
            const double f = g[r][c];
            for (int k = 0; k < 3; ++k) {
                g[r][k] -= f * g[c][k];
                inv[r][k] -= f * inv[c][k];
            }
        }
    }
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) g[r][k] = inv[r][k];
    return true;
}

}  // namespace

// Row k of A is (1, x, y) of point k, and P = (At A)^-1 At is A^-1 when A is invertible, so L = P
// lat and M = P lon. Example: (0,0) at lat 0, (1,0) at lat 360000 and (0,1) at lat 0 give L = (0,
// 360000, 0).
bool SolveAffine(const GeoRefPoint (&p)[3], double (&L)[3], double (&M)[3]) {
    const RotMatrix3 a(1, p[0].x, p[0].y, 1, p[1].x, p[1].y, 1, p[2].x, p[2].y);
    const RotMatrix3 at(1, 1, 1, p[0].x, p[1].x, p[2].x, p[0].y, p[1].y, p[2].y);
    RotMatrix3 product = at;
    product.MultiplyBy(a);  // G = At x A
    double g[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g[r][c] = product.At(r, c);
    if (!InvertInPlace(g)) return false;
    RotMatrix3 pm(g[0][0], g[0][1], g[0][2], g[1][0], g[1][1], g[1][2], g[2][0], g[2][1], g[2][2]);
    pm.MultiplyBy(at);  // P = G^-1 x At, the inverse of A
    for (int r = 0; r < 3; ++r) {
        L[r] = M[r] = 0.0;
        for (int k = 0; k < 3; ++k) {
            L[r] += pm.At(r, k) * p[k].pos.Lat();
            M[r] += pm.At(r, k) * p[k].pos.Lon();
        }
    }
    return true;
}

int32_t ToInt(double v) {
    // NaN is the only value unequal to itself; 3e9 becomes 1000000000 and -2.7 becomes -2.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
}

// The subtraction is done in 64 bits, so it cannot overflow before the clamp: height 480 and y 100
// give 380.
int32_t FlipRow(int64_t height, int32_t y) { return ToInt(static_cast<double>(height - y)); }

// With p0.x 0 at longitude 0 and p1.x 100 at 100 degrees, xScale is about 57.3. Past the
// equal-longitude test, m is written even when the final check fails.
bool Calibrate(const GeoRefPoint& p0, const GeoRefPoint& p1, Mercator& m) {
    const double l0 = p0.pos.Lon() / 360000.0 / (180.0 / kPi);
    const double l1 = p1.pos.Lon() / 360000.0 / (180.0 / kPi);
    if (l0 == l1) return false;
    // The points may lie further apart than an int spans.
    m.xScale = (static_cast<double>(p0.x) - p1.x) / (l0 - l1);
    m.xOffset = p0.x - m.xScale * l0;
    m.yOffset = p0.y - m.xScale * std::log(std::tan(p0.pos.Lat() / 360000.0 / 180.0 * kPi * 0.5 +
                                                    0.7853981625));
    return m.xScale != 0 && std::isfinite(m.xScale) && std::isfinite(m.xOffset) &&
           std::isfinite(m.yOffset);
}

void MercatorToWorld(const Mercator& m, int32_t lat, int32_t lon, int& x, int& y) {
    x = ToInt(std::floor(lon / 360000.0 * 0.01745329237161969 * m.xScale + m.xOffset + 0.5));
    y = ToInt(std::floor(
        std::log(std::tan(lat / 360000.0 / 180.0 * 3.14159265 * 0.5 + 0.7853981625)) * m.xScale +
        m.yOffset + 0.5));
}

position MercatorFromWorld(const Mercator& m, int x, int y) {
    const double lambda = (x - m.xOffset) / m.xScale;
    // Undoes MercatorToWorld's stretched ordinate; both angles are rounded half up into 1/360000
    // degree.
    const double phi = 2.0 * (std::atan(std::exp((y - m.yOffset) / m.xScale)) - kPi / 4);
    position p;
    p.SetLat(ToInt(std::floor(phi * (180.0 / kPi) * 360000.0 + 0.5)));
    p.SetLon(ToInt(std::floor(lambda * (180.0 / kPi) * 360000.0 + 0.5)));
    return p;
}

}  // namespace georef
