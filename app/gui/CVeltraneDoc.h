#pragma once
// The navigation window's document. It holds no data of its own; it keeps the navigation window
// open while the program runs and stores the window's placement.

#include "Document.h"

class CVeltraneDoc : public Document {
public:
    CVeltraneDoc();
    bool OnNewDocument() override;
    /// Stores the frame's placement under 400 with reopen 0, then answers as the base.
    bool CanCloseFrame(ChildFrame* frame) override;
    /// Ignored while the program runs; when the main window is closing, stores the placement
    /// with reopen 1 and closes.
    void OnCloseDocument() override;
};
