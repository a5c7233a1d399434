/*
 * Sizes the show-data view from the font's average character width and line height. The scroll
 * area covers every variable plus two lines, and resizes recompute the page step. Update hint 1
 * fetches new value texts from the document and repaints. Drawing puts names in the widget font
 * and values right-aligned in the fixed system font at the value column.
 */
#include "CShowDataView.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include "CShowDataDoc.h"

CShowDataView::CShowDataView() { setObjectName("show data view"); }

CShowDataDoc* CShowDataView::GetDocument() const {
    return dynamic_cast<CShowDataDoc*>(View::GetDocument());
}

void CShowDataView::OnInitialUpdate() {
    const QFontMetrics fm(font());
    m_charWidth = fm.averageCharWidth();
    // The value column sits 20 average characters in and the total width is 22, so values end two
    // characters before the edge.
    m_valueColumn = 20 * m_charWidth;
    m_totalWidth = 22 * m_charWidth;
    m_lineHeight = fm.height() + fm.leading();
    const int count = GetDocument() != nullptr ? GetDocument()->VariableCount() : 0;
    // Two extra lines beyond the variables: one for the half-line top offset plus spare.
    m_totalHeight = (count + 2) * m_lineHeight;
    SetSizes();
    ScrollView::OnInitialUpdate();
}

void CShowDataView::SetSizes() {
    // Before OnInitialUpdate the line height is 0, and the division below is skipped.
    if (m_lineHeight == 0) return;
    const int linesPerPage = ClientRect().height() / m_lineHeight;
    // The page step is one line less than fits, at least one. Example: 200 pixels of height with
    // 16-pixel lines fit 12 lines, giving 176. The horizontal step is a 22nd of the value column.
    SetScrollSizes({m_totalWidth, m_totalHeight},
                   {m_valueColumn, std::max(linesPerPage - 1, 1) * m_lineHeight},
                   {m_valueColumn / 22, m_lineHeight});
}

void CShowDataView::resizeEvent(QResizeEvent* e) {
    ScrollView::resizeEvent(e);
    SetSizes();
}

void CShowDataView::OnUpdate(View* sender, long hint, void* object) {
    // Hint 1 refreshes the cached texts and repaints without calling the base update; other hints
    // go to ScrollView.
    if (hint == 1) {
        if (GetDocument() != nullptr) m_values = GetDocument()->ValueTexts();
        update(ClientRect());
        return;
    }
    ScrollView::OnUpdate(sender, hint, object);
}

void CShowDataView::OnDraw(QPainter& painter) {
    CShowDataDoc* doc = GetDocument();
    if (doc == nullptr) return;
    painter.setPen(palette().text().color());
    painter.setFont(font());
    doc->DrawNames(painter, m_charWidth, m_lineHeight);
    // Values use the fixed-width system font so digits line up; the widget font is set back
    // afterwards.
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    doc->DrawValues(painter, m_valueColumn, m_lineHeight, m_values);
    painter.setFont(font());
}
