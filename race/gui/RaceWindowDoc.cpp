/*
 * Reports each race window's reopen flag as it closes, clearing the flag when its frame is closed.
 */
#include "RaceWindowDoc.h"

std::function<void(Document*, int)> RaceWindowDoc::s_closed;

bool RaceWindowDoc::CanCloseFrame(ChildFrame* frame) {
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void RaceWindowDoc::OnCloseDocument() {
    if (s_closed) s_closed(this, m_reopen);
    Document::OnCloseDocument();
}
