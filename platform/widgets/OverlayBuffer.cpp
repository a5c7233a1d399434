#include "OverlayBuffer.h"

#include <QPainter>
#include <QPen>

namespace {

// Copies src onto dst with its top-left at at, replacing the pixels (clipped to dst).
void Blit(QImage& dst, QPoint at, const QImage& src) {
    QPainter p(&dst);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, src);
}

// Draws the shape into image with its origin at the window point origin, image's top-left being
// the window point topLeft.
void DrawShapeInto(QImage& image, QPoint topLeft, QPoint origin, OverlayShape& shape) {
    QPainter p(&image);
    const QPoint o = origin - topLeft;
    shape.Draw(p, o.x(), o.y());
}

}  // namespace

void DrawInvertingPolyline(QImage& image, const std::vector<QPoint>& points, QPoint offset) {
    if (points.empty()) return;
    std::vector<QPoint> moved;
    moved.reserve(points.size());
    for (const QPoint& pt : points) moved.push_back(pt + offset);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.drawPolyline(moved.data(), static_cast<int>(moved.size()));
}

void OverlayBuffer::Move(QImage& window, int x, int y, OverlayShape& shape) {
    MoveWithLine(window, x, y, shape, nullptr, nullptr);
}

void OverlayBuffer::MoveWithLine(QImage& window, int x, int y, OverlayShape& shape,
                                 const std::vector<QPoint>* oldLine,
                                 const std::vector<QPoint>* newLine) {
    if (oldLine != nullptr) DrawInvertingPolyline(window, *oldLine);

    const QPoint origin(x, y);
    const QRect r = shape.GetBounds().translated(origin);

    if (!m_background.isNull() && r.intersects(m_saved)) {
        // Compose the union without the object, keep the new place's background, draw the
        // object and copy the union to the window in one step.
        const QRect u = r.united(m_saved);
        QImage picture = window.copy(u);
        Blit(picture, m_saved.topLeft() - u.topLeft(), m_background);
        const QImage newBackground = picture.copy(r.translated(-u.topLeft()));
        DrawShapeInto(picture, u.topLeft(), origin, shape);
        if (newLine != nullptr) {
            DrawInvertingPolyline(window, *newLine);
            DrawInvertingPolyline(picture, *newLine, -u.topLeft());
        }
        Blit(window, u.topLeft(), picture);
        m_background = newBackground;
        m_saved = r;
        return;
    }

    // First move, or the new place is clear of the old one.
    QImage newBackground = window.copy(r);
    QImage picture = newBackground;
    DrawShapeInto(picture, r.topLeft(), origin, shape);
    if (!m_background.isNull()) Blit(window, m_saved.topLeft(), m_background);
    if (newLine != nullptr) DrawInvertingPolyline(window, *newLine);
    Blit(window, r.topLeft(), picture);
    m_background = newBackground;
    m_saved = r;
}

void OverlayBuffer::Erase(QImage& window) {
    if (m_background.isNull()) return;
    Blit(window, m_saved.topLeft(), m_background);
    Release();
}

void OverlayBuffer::RecaptureBackground(const QImage& window, const QRect& clip) {
    if (m_background.isNull()) return;
    const QRect part = m_saved.intersected(clip).intersected(window.rect());
    if (part.isEmpty()) return;
    Blit(m_background, part.topLeft() - m_saved.topLeft(), window.copy(part));
}

void OverlayBuffer::Release() {
    m_background = QImage();
}
