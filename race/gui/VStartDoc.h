#pragma once
// The start display's document: it stores nothing. Its reopen flag says whether the window
// comes back at the next start of the program (cleared when the user closes the window).

#include <functional>

#include "Document.h"

class VStartDoc : public Document {
public:
    int m_reopen = 1;
    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;
    /// Told the reopen flag as the document closes (the program's window layout).
    static std::function<void(Document*, int reopen)> s_closed;
};
