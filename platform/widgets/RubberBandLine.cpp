#include "RubberBandLine.h"

void RubberBandLine::SetNewLine(std::vector<QPoint> points, bool on) {
    m_new = std::move(points);
    m_lineOn = on;
}

void RubberBandLine::Move(QImage& window, int x, int y, OverlayShape& shape) {
    // The old line goes only when it is on the window and a line is still wanted; a line
    // switched off is taken away by Erase.
    const bool takeOff = m_lineOn && m_lineShown;
    MoveWithLine(window, x, y, shape, takeOff ? &m_drawn : nullptr, m_lineOn ? &m_new : nullptr);
    if (m_lineOn) {
        m_lineShown = true;
        m_drawn = m_new;
    }
}

void RubberBandLine::Erase(QImage& window) {
    if (m_lineShown) DrawInvertingPolyline(window, m_drawn);
    m_lineOn = false;
    m_lineShown = false;
    OverlayBuffer::Erase(window);
}
