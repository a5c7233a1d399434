#pragma once
// The chart view's three drawing objects for the mouse modes: the zoom crosshair, the rubber
// box of a zoom or GRIB-area drag and the image of a pan drag. Each draws into the view's back
// buffer so that drawing the same figure again removes it.
#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

/// Two lines through the cursor across the client area, drawn with the inverting raster
/// operation.
class ZoomCrosshair {
public:
    explicit ZoomCrosshair(const QRect& client) : m_client(client) {}
    void Draw(QPainter& dc) const;
    /// Takes the old lines off, then shows them through the point.
    void MoveTo(QPainter& dc, QPoint point);
    void Erase(QPainter& dc);
    bool Visible() const { return m_visible; }

private:
    QRect m_client;
    QPoint m_point;
    bool m_visible = false;
};

/// The box of a drag, drawn inverted with a hollow brush; the zoom boxes keep the window's
/// proportions.
class RubberBox {
public:
    RubberBox(const QRect& client, QPoint anchor);
    /// The point moved so that the box from the anchor has the client's proportions.
    QPoint ConstrainAspect(QPoint p) const;
    /// Shows the box from the anchor to (x, y) in place of the last one; a box that would leave
    /// the client area is not drawn.
    void MoveTo(QPainter& dc, int x, int y, bool keepAspect);
    void Erase(QPainter& dc);
    /// The last box drawn (left, top, right, bottom as pixels of its corners).
    QRect Rect() const { return m_last; }
    bool Drawn() const { return m_drawn; }

private:
    void DrawBox(QPainter& dc, const QRect& r) const;
    QRect m_client;
    QPoint m_anchor;
    QRect m_last;
    float m_aspect = 1.0f;
    bool m_drawn = false;
};

/// A copy of the client area taken at the start of a pan, shown shifted by the drag with white
/// where it no longer reaches.
class PanDrag {
public:
    PanDrag(const QImage& window, const QRect& client, QPoint start);
    void MoveTo(QImage& window, QPoint point);
    void ReleaseImage() { m_image = QImage(); }
    QPoint StartPoint() const { return m_start; }
    QPoint LastPoint() const { return m_last; }

private:
    QRect m_client;
    QImage m_image;
    QPoint m_start;
    QPoint m_last;
};
