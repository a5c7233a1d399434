/*
 * Holds the painter that drawing code reads as the current one, and a scope that sets it for a
 * block. Each scope saves the previous painter and puts it back on destruction, so nested scopes
 * unwind in reverse order.
 */
#include "DrawContext.h"

#include <QImage>
#include <QPainter>

QPainter* g_currentDC = nullptr;

// Gives the target image only when the painter is drawing into a QImage; a null painter, no
// device, or any other device type gives null.
QImage* PainterImage(QPainter* dc) {
    if (dc == nullptr || dc->device() == nullptr) return nullptr;
    if (dc->device()->devType() != QInternal::Image) return nullptr;
    return static_cast<QImage*>(dc->device());
}

CurrentDCScope::CurrentDCScope(QPainter* dc) : m_previous(g_currentDC) { g_currentDC = dc; }

CurrentDCScope::~CurrentDCScope() { g_currentDC = m_previous; }
