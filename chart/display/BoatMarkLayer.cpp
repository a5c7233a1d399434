/*
 * Draws the boat mark on the current painter's image. Each Update first puts back the pixels under
 * the previous mark, then projects the present position, saves the pixels under the new mark and
 * draws the mark over them.
 */
#include "BoatMarkLayer.h"

#include <QPainter>

#include "ChartPlot.h"
#include "DrawContext.h"
#include "NavPositions.h"

// Source composition copies the saved pixels over the image rather than blending them. Clearing
// the copy afterwards makes a second erase do nothing.
void BoatMarkLayer::EraseBoat() {
    if (g_currentDC == nullptr || m_background.isNull()) return;
    g_currentDC->save();
    g_currentDC->setCompositionMode(QPainter::CompositionMode_Source);
    g_currentDC->drawImage(m_rect.topLeft(), m_background);
    g_currentDC->restore();
    m_background = QImage();
}

// With no image or no position nothing changes, and the old mark stays. With kRadius 5 the saved
// square is 11 by 11 pixels centred on the mark, and it is copied before the circle is drawn.
void BoatMarkLayer::Update() {
    QImage* image = PainterImage(g_currentDC);
    const fineposition* boat = g_currentPosition.load();
    if (image == nullptr || boat == nullptr) return;
    EraseBoat();
    SetPosition(*boat);
    owner->Project(*this);
    m_rect = QRect(screenX - kRadius, screenY - kRadius, 2 * kRadius + 1, 2 * kRadius + 1);
    m_background = image->copy(m_rect);
    g_currentDC->save();
    g_currentDC->setRenderHint(QPainter::Antialiasing, false);
    g_currentDC->setPen(Qt::black);
    g_currentDC->setBrush(Qt::black);
    g_currentDC->drawEllipse(QPoint(screenX, screenY), kRadius, kRadius);
    g_currentDC->restore();
}
