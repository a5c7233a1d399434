#pragma once
// The check that a window shows its texts whole: every text of a label, button, group box title,
// edit, drop-down, list, table or header cell (beside its check box), and every text a view
// draws itself, has room for all of its characters, lies inside the window and its scroll views
// (a row scrolled out of sight is not cut, a column is), and neither overlaps another text nor
// is covered by another control. A path in an edit box may scroll: its length depends on where
// the user's folders lie. Window tests open the window at its default size and expect no
// fault.

#include <QRect>
#include <string>
#include <vector>

class QWidget;

/// One text as it is drawn: the pixels it takes and the cell (or control) it has to stay in,
/// both in the coordinates of the widget that draws it.
struct DrawnText {
    std::string text;
    QRect ink;   ///< where the characters go (from the font's metrics)
    QRect room;  ///< the cell the text belongs to
};

/// The texts a widget draws itself (the instrument window's cells, the polar grid, a grid
/// editor's rows), in that widget's coordinates.
struct DrawnTexts {
    const QWidget* widget = nullptr;
    std::vector<DrawnText> texts;
};

/// Every fault of window's texts, one line each ("label 'Baud Rate': needs 74 px, has 40"); empty
/// when every text shows whole. Hidden widgets are left out; drawn holds the texts of widgets
/// that draw their own.
std::vector<std::string> TextGeometryFaults(const QWidget& window,
                                            const std::vector<DrawnTexts>& drawn = {});
