#pragma once
// The check that a window stays readable under the desktop's palette: every text drawn in it
// stands out from what lies behind it by a contrast of at least 4.5:1, and every glyph (a
// picture on a button or in a list, a line or outline a window draws itself) by at least 3:1.
// Contrast is the WCAG 2 ratio of relative luminances.
//
// The window is rendered twice, once into a picture and once into a recorder of what is drawn:
// each text with its pen, each picture with its pixels, each line with its pen, all in the
// window's coordinates. What lies behind a text or line is read from the picture: the commonest
// colour around it that is not its own. A picture is judged by its parts: each colour that makes
// up a good share of it against the colour it borders on most; its commonest colour is its plate
// and needs no contrast of its own.

#include <QColor>
#include <QPalette>
#include <QRect>
#include <string>
#include <vector>

class QStyle;
class QWidget;

/// WCAG 2 relative luminance of an sRGB colour: 0 for black, 1 for white.
double RelativeLuminance(const QColor& colour);

/// WCAG 2 contrast ratio of two opaque colours, from 1 (the same) to 21 (black and white); the
/// order does not matter.
double ContrastRatio(const QColor& a, const QColor& b);

/// One text or glyph as drawn in a window.
struct DrawnMark {
    enum Kind { kText, kGlyph };
    Kind kind = kText;
    std::string what;     ///< "CKeyNum text '12.5'", "QToolButton picture 16x15"
    QRect box;            ///< where it is, in the window's coordinates
    QColor ink;           ///< its colour (of a picture: its part that stands out least)
    QColor behind;        ///< the colour around it in the rendered window
    double contrast = 0;  ///< ContrastRatio(ink, behind)
};

/// The texts and glyphs drawn when window is rendered as it stands. Texts of every widget
/// count; pictures count when a button or an item view draws them, except the desktop's stock
/// icons on a dialog's standard buttons (OK, Cancel...); lines, outlines and shapes
/// count only when one of ownPainters draws them (the style's own frames and bevels are left
/// out). Left out too: marks of disabled widgets, marks nothing of which shows, and a stock
/// widget's selected text in the palette's own highlight colours.
std::vector<DrawnMark> DrawnMarks(QWidget& window, const std::vector<const QWidget*>& ownPainters);

/// Every mark of window below its least contrast (4.5:1 for a text, 3:1 for a glyph), one line
/// each ("CKeyNum text '12.5' #000000 on #222020: 1.3:1, needs 4.5:1"); empty when every mark
/// is readable.
std::vector<std::string> ContrastFaults(QWidget& window,
                                        const std::vector<const QWidget*>& ownPainters = {});

/// A dark colour scheme as a desktop's platform theme gives it: light texts on dark windows,
/// buttons and edit fields.
QPalette DarkDesktopPalette();

/// Sets the application's style to Fusion with a palette for as long as it lives (the light one
/// is Fusion's standard palette), then puts back the style and palette it found.
class ScopedDesktopPalette {
public:
    enum Scheme { kLight, kDark };
    explicit ScopedDesktopPalette(Scheme scheme);
    ~ScopedDesktopPalette();
    ScopedDesktopPalette(const ScopedDesktopPalette&) = delete;
    ScopedDesktopPalette& operator=(const ScopedDesktopPalette&) = delete;

private:
    std::string m_styleName;
    QPalette m_palette;
};
