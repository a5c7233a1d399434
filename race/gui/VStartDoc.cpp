/*
 * Closing a frame clears the reopen flag; closing the document reports that flag through s_closed.
 */
#include "VStartDoc.h"

std::function<void(Document*, int)> VStartDoc::s_closed;

bool VStartDoc::CanCloseFrame(ChildFrame* frame) {
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void VStartDoc::OnCloseDocument() {
    if (s_closed) s_closed(this, m_reopen);
    Document::OnCloseDocument();
}
