#pragma once
// The document of a race window that remembers whether it was open: the laser display and the
// two-boat view keep no data of their own, only the reopen flag that their placement is stored
// with as they close (0 once the user closed the window by hand).

#include <functional>

#include "Document.h"

class RaceWindowDoc : public Document {
public:
    int m_reopen = 1;
    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;
    /// Told the document and its reopen flag as it closes (the application's window layout).
    static std::function<void(Document*, int reopen)> s_closed;
};
