#pragma once
// The document of the weather-file service window: it holds no data of its own, only whether
// the window reopens at the next start (it does unless the user closed it).

#include <functional>

#include "Document.h"

class VZeloDoc : public Document {
public:
    bool CanCloseFrame(ChildFrame* frame) override;
    /// Saves the selection (through the tree view), hands the reopen flag to the window layout,
    /// then closes.
    void OnCloseDocument() override;

    int32_t m_reopen = 1;
    /// Told when the document closes, with its reopen flag (the application's window layout).
    static std::function<void(Document*, int reopen)> s_closed;
};
