#pragma once
// A plain boat mark: a filled circle at the position in use, moved over the chart by putting
// back the pixels it covered. It stands in the boat slot of the layer table until the boat
// layer with its outline is in the program.
#include <QImage>
#include <QRect>

#include "PlotLayer.h"

class BoatMarkLayer : public BoatLayerBase {
public:
    static constexpr int kRadius = 5;  ///< pixels

    using BoatLayerBase::BoatLayerBase;
    /// Draws the mark at the boat's present place, putting back what the last one covered.
    void Update() override;
    void ReleaseBackground() override { m_background = QImage(); }
    void EraseBoat() override;

    /// Where the mark was last drawn (null before).
    const QRect& MarkRect() const { return m_rect; }

private:
    QImage m_background;
    QRect m_rect;
};
