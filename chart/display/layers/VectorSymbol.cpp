/*
 * Draws wind and current vectors as small symbols scaled by speed and coloured by speed class.
 * Each Draw first calls SetTransform to fix the rotation and scale, then maps every symbol point
 * through Transform and flips y into window coordinates, so SetTransform must run before Transform
 * within one draw. MakeVectorSymbol picks the symbol class from a style number, and that number
 * also becomes the kind that decides wind or current.
 */
#include "VectorSymbol.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "VectorFiles.h"

namespace {
QColor ColourOf(int speedClass) {
    // Any class is clamped to 0..15 before indexing, so only those sixteen entries are ever read.
    const ColourRef c = g_vectorColours[static_cast<std::size_t>(std::clamp(speedClass, 0, 15))];
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

int Truncated(double v) {
    // NaN and infinities become 0, and finite values are clamped before the cast, so the int
    // conversion cannot overflow.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}
}  // namespace

VectorSymbol::VectorSymbol(int kind, float windScale, float currentScale)
    : m_windScale(windScale), m_currentScale(currentScale), m_kind(kind) {}

void VectorSymbol::SetTransform(float bearing, float factor) {
    // Degrees to radians.
    const double r = bearing / 57.29578;
    m_cos = std::cos(r);
    m_sin = std::sin(r);
    m_scale = factor * (IsCurrent() ? m_currentScale : m_windScale);
}

// At bearing 0 (cos 1, sin 0) the arrow tip (0, -7) stays (0, -7) times the scale, and callers
// draw it at y - outY, below the origin. At 90 degrees (cos 0, sin 1) it becomes (-7, 0) scaled.
void VectorSymbol::Transform(int x, int y, int* outX, int* outY) const {
    *outX = Truncated((x * m_cos + y * m_sin) * m_scale);
    *outY = Truncated((y * m_cos - x * m_sin) * m_scale);
}

int VectorSymbol::SpeedClass(float speed) const {
    // Example: a 12-knot wind gives trunc(2.4) - 1 = 1; a 0.3-knot current gives trunc(0.6) - 1 =
    // -1, which the next line turns into 0.
    const double k = IsCurrent() ? std::trunc(speed * 2.0) - 1 : std::trunc(speed / 5.0) - 1;
    // The negated test also sends NaN to class 0.
    if (!(k > 0)) return 0;
    return k > 15 ? 15 : static_cast<int>(k);
}

namespace {
void FillShape(QPainter& dc, const VectorSymbol& s, int x, int y, const int (*points)[2], int count,
               QColor colour) {
    QPolygon polygon;
    for (int i = 0; i < count; ++i) {
        int px = 0, py = 0;
        // Origin points skip the transform and stay at (x, y). y is subtracted because symbol y
        // points up and window y points down.
        if (points[i][0] != 0 || points[i][1] != 0) s.Transform(points[i][0], points[i][1], &px, &py);
        polygon << QPoint(x + px, y - py);
    }
    dc.save();
    dc.setBrush(QBrush(colour));
    dc.drawPolygon(polygon);
    dc.restore();
}
}  // namespace

void ArrowSymbol::Draw(QPainter& dc, int x, int y, float bearing, float speed) {
    // Length grows with speed: a 10-knot wind gets factor 2 times the wind scale, and a 1-knot
    // current gets 2 times the current scale.
    SetTransform(bearing, IsCurrent() ? speed / 0.5f : speed / 5.0f);
    static const int kPoints[][2] = {{0, 0}, {0, -5}, {1, -5}, {0, -7}, {-1, -5}, {0, -5}};
    FillShape(dc, *this, x, y, kPoints, 6, ColourOf(SpeedClass(speed)));
}

void PointerSymbol::Draw(QPainter& dc, int x, int y, float bearing, float speed) {
    SetTransform(bearing, IsCurrent() ? speed / 0.7f : speed / 7.0f);
    static const int kPoints[][2] = {{0, 0}, {2, 1}, {0, -6}, {-2, 1}, {0, 0}};
    FillShape(dc, *this, x, y, kPoints, 5, ColourOf(SpeedClass(speed)));
}

void FeatherSymbol::Draw(QPainter& dc, int x, int y, float bearing, float speed) {
    // The negated tests also skip NaN speeds.
    if (IsCurrent() ? !(speed >= 0.5f) : !(speed > 5.0f)) return;
    SetTransform(bearing, 3.0f);
    const double s = std::min(static_cast<double>(speed), 1000.0);
    // Example, a 25-knot wind: full = 2 and halves = 5, so the odd count adds one half barb below
    // the two full ones, and the colour class is 4.
    const int full = static_cast<int>(IsCurrent() ? std::trunc(s) : std::trunc(s / 10.0));
    const int halves = static_cast<int>(IsCurrent() ? std::trunc(s * 2.0) : std::trunc(s / 5.0));
    dc.save();
    dc.setPen(QPen(ColourOf(std::min(halves - 1, 15)), 2));
    const auto line = [&](int x1, int y1, int x2, int y2) {
        int ax = 0, ay = 0, bx = 0, by = 0;
        if (x1 != 0 || y1 != 0) Transform(x1, y1, &ax, &ay);
        Transform(x2, y2, &bx, &by);
        dc.drawLine(x + ax, y - ay, x + bx, y - by);
    };
    line(0, 0, 0, 9);
    // Each full barb starts one unit further down the staff, counting from 9.
    for (int i = 0; i < full; ++i) line(0, 9 - i, 4, 11 - i);
    if (halves % 2 == 1) line(0, 9 - full, 2, 10 - full);
    dc.restore();
}

std::unique_ptr<VectorSymbol> MakeVectorSymbol(int style, float windScale, float currentScale) {
    // The double modulo keeps negative styles in 0..2, so style -1 gives 2, a feather. The kind
    // receives the unreduced style, so only styles of 3 and above count as current.
    switch (((style % 3) + 3) % 3) {
    case 1: return std::make_unique<PointerSymbol>(style, windScale, currentScale);
    case 2: return std::make_unique<FeatherSymbol>(style, windScale, currentScale);
    default: return std::make_unique<ArrowSymbol>(style, windScale, currentScale);
    }
}
