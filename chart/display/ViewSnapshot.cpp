/*
 * Keeps a white-backed copy of the window's top-left area so that parts of it can be put back
 * later, or drawn on through the painter that BeginDraw opens and EndDraw closes. Every path that
 * copies into, replaces or drops the buffer first ends that painter.
 */
#include "ViewSnapshot.h"

#include <QPainter>

#include "DrawContext.h"

ViewSnapshot::ViewSnapshot() = default;

ViewSnapshot::~ViewSnapshot() { EndDraw(); }

void ViewSnapshot::Save(QPainter* dc, const ChartRect& r) {
    // When PainterImage gives no image, nothing is saved and the earlier copy stays as it was.
    if (const QImage* image = PainterImage(dc)) Save(*image, r);
}

void ViewSnapshot::Save(const QImage& window, const ChartRect& r) {
    // Qt allows one active painter per device, so the one from BeginDraw must end before the copy
    // below opens its own.
    EndDraw();
    if (r.Width() != m_width || r.Height() != m_height || m_bitmap.isNull()) {
        m_bitmap = QImage(r.Width() + 1, r.Height() + 1, QImage::Format_RGB32);
        // White shows wherever the window image is smaller than the new buffer; with an unchanged
        // size those pixels keep the earlier contents.
        m_bitmap.fill(Qt::white);
        m_width = r.Width();
        m_height = r.Height();
    }
    QPainter p(&m_bitmap);
    // Source mode replaces pixels instead of blending with what the buffer held.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, window, 0, 0, r.Width() + 1, r.Height() + 1);
    m_valid = true;
}

void ViewSnapshot::Restore(QPainter* dc, const ChartRect& r) const {
    if (!m_valid || dc == nullptr || r.IsNull()) return;
    const auto mode = dc->compositionMode();
    dc->setCompositionMode(QPainter::CompositionMode_Source);
    // The copy is in window coordinates, so the same left and top serve as source and target; a
    // Width of 100 copies 101 columns.
    dc->drawImage(r.left, r.top, m_bitmap, r.left, r.top, r.Width() + 1, r.Height() + 1);
    dc->setCompositionMode(mode);
}

QPainter* ViewSnapshot::BeginDraw() {
    if (!m_valid) return nullptr;
    if (!m_memoryDC) m_memoryDC = std::make_unique<QPainter>(&m_bitmap);
    return m_memoryDC.get();
}

void ViewSnapshot::EndDraw() { m_memoryDC.reset(); }

bool ViewSnapshot::MatchesSize(const ChartRect& r) const {
    return m_valid && r.Width() == m_width && r.Height() == m_height;
}

// While a BeginDraw painter is open, the fill goes through it, saved and restored so its settings
// survive.
void ViewSnapshot::Clear() {
    if (m_bitmap.isNull()) return;
    if (m_memoryDC) {
        m_memoryDC->save();
        m_memoryDC->setCompositionMode(QPainter::CompositionMode_Source);
        m_memoryDC->fillRect(m_bitmap.rect(), Qt::white);
        m_memoryDC->restore();
    } else {
        m_bitmap.fill(Qt::white);
    }
}

void ViewSnapshot::Release() {
    EndDraw();
    m_bitmap = QImage();
    m_valid = false;
    m_width = m_height = 0;
}
