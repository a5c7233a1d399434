#pragma once
// The show-data window: every instrument variable with its present value, one line each,
// values refreshed once a second.

#include "Document.h"
#include "View.h"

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

class CShowDataView : public ScrollView {
public:
    CShowDataView();
    CShowDataDoc* GetDocument() const;

    void OnInitialUpdate() override;
    /// Hint 1 (once a second) redraws the values; any other hint the whole view.
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    int CharWidth() const { return m_charWidth; }
    int ValueColumn() const { return m_valueColumn; }
    int LineHeight() const { return m_lineHeight; }
    int TotalWidth() const { return m_totalWidth; }
    int TotalHeight() const { return m_totalHeight; }
    const std::vector<std::string>& ShownValues() const { return m_values; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetSizes();

    int m_charWidth = 0;
    int m_valueColumn = 0;
    int m_lineHeight = 0;
    int m_totalWidth = 0;
    int m_totalHeight = 0;
    std::vector<std::string> m_values;  ///< the values of the last once-a-second update
};
