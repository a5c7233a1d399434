#pragma once
// Moving a small drawn object (the boat symbol on the chart) across a window without redrawing
// the window: the buffer keeps the pixels under the object and puts them back as it moves.
// The "window" is the view's off-screen image (RGB32 or ARGB32_Premultiplied) that its paint
// event copies to the screen; no painter may be open on it during these calls.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

class QPainter;

/// An object the overlay buffers can move.
class OverlayShape {
public:
    virtual ~OverlayShape() = default;
    /// Draws the object with its origin at (x, y) of the painter's device.
    virtual void Draw(QPainter& dc, int x, int y) = 0;
    /// The bounding rectangle relative to the origin; its size must not change between moves.
    virtual QRect GetBounds() const = 0;
};

class OverlayBuffer {
public:
    OverlayBuffer() = default;
    virtual ~OverlayBuffer() = default;
    OverlayBuffer(const OverlayBuffer&) = delete;
    OverlayBuffer& operator=(const OverlayBuffer&) = delete;

    /// Shows the shape with its origin at (x, y), putting back what it covered before. Only the
    /// union of the old and new places (or the two places) is written, each in one copy.
    virtual void Move(QImage& window, int x, int y, OverlayShape& shape);
    /// Puts the held background back and drops it; nothing when none is held.
    virtual void Erase(QImage& window);
    /// After the window was repainted under the object: takes the window's pixels of the part of
    /// the saved rectangle inside clip into the held background.
    void RecaptureBackground(const QImage& window, const QRect& clip);
    void RecaptureBackground(const QImage& window) { RecaptureBackground(window, window.rect()); }
    /// Drops the held background without touching the window.
    virtual void Release();

    bool HasBackground() const { return !m_background.isNull(); }
    const QRect& SavedRect() const { return m_saved; } ///< window coordinates as last drawn

protected:
    /// A polyline to take off the window before the move (null: none) and one to show with the
    /// move (null: none); both drawn with the inverting raster operation.
    void MoveWithLine(QImage& window, int x, int y, OverlayShape& shape,
                      const std::vector<QPoint>* oldLine, const std::vector<QPoint>* newLine);

    QRect m_saved;
    QImage m_background;
};

/// Draws a polyline with the inverting raster operation (not-destination); drawing it twice
/// restores the pixels.
void DrawInvertingPolyline(QImage& image, const std::vector<QPoint>& points,
                           QPoint offset = QPoint(0, 0));
