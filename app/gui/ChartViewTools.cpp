/*
 * Draws the mouse-mode figures into the view's back buffer. The crosshair and rubber box draw with
 * inverting raster operations, so MoveTo first draws the remembered figure again to remove it,
 * then draws the new one, and Erase must run before the buffer is repainted, or inverted pixels
 * remain. PanDrag instead keeps a copy of the client area and repaints it shifted.
 */
#include "ChartViewTools.h"

#include <QPainter>
#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "DrawLineRop.h"

void ZoomCrosshair::Draw(QPainter& dc) const {
    if (!m_visible) return;
    // Coordinates are narrowed to int16 for DrawLineRop, so values beyond ±32767 wrap.
    const auto s = [](int v) { return static_cast<std::int16_t>(v); };
    DrawLineRop(kLineNotXorPen, 0, dc, s(m_point.x()), s(m_client.top()), s(m_point.x()),
                s(m_client.bottom()), Qt::black);
    DrawLineRop(kLineNotXorPen, 0, dc, s(m_client.left()), s(m_point.y()), s(m_client.right()),
                s(m_point.y()), Qt::black);
}

void ZoomCrosshair::MoveTo(QPainter& dc, QPoint point) {
    // When hidden, Draw returns at once, so the first move draws only the new lines.
    Draw(dc);
    m_point = point;
    m_visible = true;
    Draw(dc);
}

void ZoomCrosshair::Erase(QPainter& dc) {
    Draw(dc);
    m_visible = false;
}

RubberBox::RubberBox(const QRect& client, QPoint anchor)
    : m_client(client), m_anchor(anchor), m_last(anchor, anchor) {
    // A client area under 5 pixels tall uses 1.0 to avoid dividing by a tiny or zero height; an
    // 800x600 client gives 1.333.
    m_aspect = client.height() < 5 ? 1.0f
                                   : static_cast<float>(client.width()) / client.height();
}

QPoint RubberBox::ConstrainAspect(QPoint p) const {
    const int dx = std::abs(p.x() - m_anchor.x());
    const int dy = std::abs(p.y() - m_anchor.y());
    const int sx = p.x() - m_anchor.x() < 0 ? -1 : 1;
    const int sy = p.y() - m_anchor.y() < 0 ? -1 : 1;
    // The smaller side grows to fit: with aspect 1.333, anchor (0,0) and p (100,90), 90*1.333=120
    // > 100, so x becomes 120 and the box is 120x90.
    if (dy * m_aspect > dx)
        p.setX(static_cast<int>(m_anchor.x() + sx * m_aspect * dy));
    else
        p.setY(static_cast<int>(m_anchor.y() + sy * dx / m_aspect));
    return p;
}

void RubberBox::DrawBox(QPainter& dc, const QRect& r) const {
    dc.save();
    dc.setCompositionMode(QPainter::RasterOp_NotDestination);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(Qt::black, 1));
    dc.setRenderHint(QPainter::Antialiasing, false);
    // The right and bottom edges are drawn one pixel in, so the outline stays inside the box.
    dc.drawRect(QRect(r.topLeft(), r.bottomRight() - QPoint(1, 1)));
    dc.restore();
}

void RubberBox::MoveTo(QPainter& dc, int x, int y, bool keepAspect) {
    QPoint p(x, y);
    if (keepAspect) p = ConstrainAspect(p);
    const QRect box(std::min(m_anchor.x(), p.x()), std::min(m_anchor.y(), p.y()),
                    std::abs(p.x() - m_anchor.x()), std::abs(p.y() - m_anchor.y()));
    // A box leaving the client area is skipped, and the previous box stays on screen.
    if (!m_client.contains(box)) return;
    DrawBox(dc, box);
    // The old box is inverted back after the new one is drawn; with an inverting operation the
    // result is the same in either order.
    if (m_drawn) DrawBox(dc, m_last);
    m_last = box;
    m_drawn = true;
}

void RubberBox::Erase(QPainter& dc) {
    if (m_drawn) DrawBox(dc, m_last);
    m_drawn = false;
}

PanDrag::PanDrag(const QImage& window, const QRect& client, QPoint start)
    : m_client(client), m_image(window.copy(client)), m_start(start), m_last(start) {}

void PanDrag::MoveTo(QImage& window, QPoint point) {
    // A repeated point or a released image draws nothing.
    if (point == m_last || m_image.isNull()) return;
    const QPoint shift = point - m_start;
    QPainter p(&window);
    // Source mode replaces the pixels outright; the white fill shows where the shifted copy no
    // longer reaches.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(m_client, Qt::white);
    p.drawImage(m_client.topLeft() + shift, m_image);
    m_last = point;
}
