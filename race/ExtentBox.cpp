/*
 * Keeps the smallest box around the points given to Grow; an empty box takes the first point as
 * both corners.
 */
#include "ExtentBox.h"

void ExtentBox::Clear() { *this = ExtentBox(); }

void ExtentBox::Grow(float x, float y) {
    if (m_empty) {
        m_minX = m_maxX = x;
        m_minY = m_maxY = y;
        m_empty = false;
        return;
    }
    if (x < m_minX) m_minX = x;
    if (x > m_maxX) m_maxX = x;
    if (y < m_minY) m_minY = y;
    if (y > m_maxY) m_maxY = y;
}
