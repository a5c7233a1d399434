#pragma once
// A window on a GRIB file: the listing of its messages (mode 0) or, once a message has been
// chosen with "Select Data", the table of that message's values (mode 1). Printing and print
// preview draw the same texts.

#include <string>
#include <vector>

#include "View.h"

class QPrinter;

namespace grib_viewer {

class CGribDoc;

/// One text of the view at a point: left-aligned with its top-left corner at (x, y), or
/// right-aligned with its top-right corner there.
struct ViewText {
    int x = 0;
    int y = 0;
    std::string text;
    bool rightAligned = false;
};

class CGribView : public ScrollView {
public:
    enum Mode { kListing = 0, kTable = 1 };

    CGribView();

    CGribDoc* GetDocument() const;
    Mode GetMode() const { return m_mode; }
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    /// The texts the view draws now, in its own pixels (before scrolling).
    std::vector<ViewText> Texts() const;
    /// The size of the whole content in pixels.
    QSize ContentSize() const;
    /// Prints the view on printer, page after page down the content.
    void Print(QPrinter& printer);

    /// "Select Data".
    void OnSelectData();

private:
    std::vector<ViewText> ListingTexts() const;
    std::vector<ViewText> TableTexts() const;
    /// The listing or the table in ink: the palette's text colour on the screen, black on paper.
    void DrawTexts(QPainter& painter, const QColor& ink) const;
    /// Asks the grid question when a message needs it; OK turns it off for the file.
    void AskGridQuestion();

    int m_charWidth = 8;
    int m_lineHeight = 16;
    Mode m_mode = kListing;
};

}  // namespace grib_viewer
