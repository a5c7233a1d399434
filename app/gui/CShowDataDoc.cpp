/*
 * Backs the show-data window: counts the instrument variables and draws their names and value
 * texts in rows. Closing a frame clears the reopen flag, which is then passed to the application
 * when the document closes.
 */
#include "CShowDataDoc.h"

#include <QFontMetrics>
#include <QPainter>

#include "CVeltraneApp.h"
#include "DisplayVariables.h"

bool CShowDataDoc::CanCloseFrame(ChildFrame* frame) {
    // A frame closed by the user sets m_reopen to 0; other closes keep 1, and OnCloseDocument
    // passes that on.
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void CShowDataDoc::OnCloseDocument() {
    theApp.OnMainDocumentClosed(this, m_reopen);
    Document::OnCloseDocument();
}

int CShowDataDoc::VariableCount() const { return Variables().Count(); }

void CShowDataDoc::DrawNames(QPainter& painter, int x, int h) const {
    // Baselines start at one and a half lines, e.g. h = 16 gives 24, 40, 56 and so on.
    int y = h + h / 2;
    for (int i = 0; i < VariableCount(); ++i) {
        painter.drawText(QPoint(x, y), QString::fromStdString(Variables().Name(i)));
        y += h;
    }
}

void CShowDataDoc::DrawValues(QPainter& painter, int x, int h,
                              const std::vector<std::string>& texts) const {
    const QFontMetrics fm(painter.font());
    int y = h + h / 2;
    for (const auto& t : texts) {
        const QString s = QString::fromStdString(t);
        // The text's advance width is subtracted so its right edge ends at x.
        painter.drawText(QPoint(x - fm.horizontalAdvance(s), y), s);
        y += h;
    }
}

std::vector<std::string> CShowDataDoc::ValueTexts() const {
    std::vector<std::string> texts;
    // Each value is the current value formatted at width 6.
    for (int i = 0; i < VariableCount(); ++i) texts.push_back(Variables().FormatCurrent(i, 6));
    return texts;
}
