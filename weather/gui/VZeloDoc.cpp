#include "VZeloDoc.h"

#include "VZeloViews.h"

std::function<void(Document*, int)> VZeloDoc::s_closed;

bool VZeloDoc::CanCloseFrame(ChildFrame* frame) {
    m_reopen = 0;  // closed by the user: not reopened at the next start
    return Document::CanCloseFrame(frame);
}

void VZeloDoc::OnCloseDocument() {
    for (View* v : Views())
        if (auto* tree = dynamic_cast<VZeloTreeView*>(v)) tree->OnDestroy();
    if (s_closed) s_closed(this, m_reopen);
    Document::OnCloseDocument();
}
