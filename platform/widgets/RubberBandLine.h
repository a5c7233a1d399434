#pragma once
// An overlay object that drags an inverting polyline behind it (the quick-route editor): as
// OverlayBuffer, and the line drawn last is taken off before each move and the new one drawn.

#include <vector>

#include "OverlayBuffer.h"

class RubberBandLine : public OverlayBuffer {
public:
    /// The polyline to show from the next move on (window coordinates); on = false hides it.
    void SetNewLine(std::vector<QPoint> points, bool on);

    void Move(QImage& window, int x, int y, OverlayShape& shape) override;
    /// Also takes the line off the window when it is shown and clears both line flags.
    void Erase(QImage& window) override;

    bool LineOn() const { return m_lineOn; }
    bool LineShown() const { return m_lineShown; }
    const std::vector<QPoint>& DrawnPoints() const { return m_drawn; }

private:
    std::vector<QPoint> m_drawn;
    std::vector<QPoint> m_new;
    bool m_lineOn = false;
    bool m_lineShown = false;
};
