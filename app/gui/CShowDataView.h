#pragma once
// The show-data window's view: the names, and the values of the last once-a-second update in a
// fixed-pitch font, right-aligned at 20 character widths.

#include <string>
#include <vector>

#include "View.h"

class CShowDataDoc;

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
