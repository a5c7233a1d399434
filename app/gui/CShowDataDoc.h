#pragma once
// The show-data window's document: every instrument variable with its present value, one line
// each; the view refreshes the values once a second.

#include <string>
#include <vector>

#include "Document.h"

class QPainter;

class CShowDataDoc : public Document {
public:
    /// 1 until the user closes the window: the placement is then stored with reopen 0.
    int m_reopen = 1;

    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;

    int VariableCount() const;
    /// Names from x, the first baseline at h + h/2, one line of h pixels each.
    void DrawNames(QPainter& painter, int x, int h) const;
    /// Values right-aligned at x on the same lines.
    void DrawValues(QPainter& painter, int x, int h, const std::vector<std::string>& texts) const;
    /// The present value texts (width 6), one per variable ("" for an empty slot).
    std::vector<std::string> ValueTexts() const;
};
