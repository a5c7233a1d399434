#pragma once
// The four display fonts that windows drawing their own text share: 10, 14 and 20 points and an
// underlined 10 points, all otherwise the system's variable-width font. Select and Restore swap
// a painter's font and give it back; FontTextOut draws one text in one of the fonts.

#include <QFont>
#include <QString>

#include <array>
#include <memory>
#include <string_view>

class QPaintDevice;
class QPainter;

// Text alignment flags of FontTextOut: one horizontal and one vertical choice, or-ed.
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

class DisplayFonts {
public:
    static constexpr int kCount = 4;

    /// Makes the four fonts for a device (its vertical resolution sets the pixel heights).
    explicit DisplayFonts(const QPaintDevice& device);

    /// Selects font index (0 to 3) into the painter and remembers the font it replaced; nothing
    /// when index is the current one or outside 0 to 3.
    void Select(QPainter& dc, int index);
    /// Gives the painter back the remembered font, clears the current index, and returns the
    /// font this restore replaced. Without a selection the painter is left as it is.
    QFont Restore(QPainter& dc);
    /// Drops the four fonts (the system font takes their place).
    void DeleteAll();

    const QFont& Font(int index) const { return m_fonts.at(static_cast<std::size_t>(index)); }
    int Current() const { return m_current; } ///< -1: none selected
    /// Cell height in pixels of points at a vertical resolution, rounded to nearest (half away
    /// from zero).
    static int CellHeightPx(int points, int dpiY);

private:
    std::array<QFont, kCount> m_fonts;
    QFont m_replaced;
    bool m_haveReplaced = false;
    int m_current = -1;
};

/// The program's display fonts, made at start-up and dropped at exit (null outside).
extern std::unique_ptr<DisplayFonts> g_displayFonts;

/// Draws text at (x, y) by the alignment flags in display font index and restores the painter's
/// font; returns the font that the restore replaced. Uses g_displayFonts, or fonts made for the
/// painter's device when the program has none.
QFont FontTextOut(QPainter& dc, unsigned alignment, int x, int y, const QString& text, int index);
QFont FontTextOut(QPainter& dc, unsigned alignment, int x, int y, std::string_view text,
                  int index);
/// The form for a zero-terminated text.
QFont FontTextOut(QPainter& dc, unsigned alignment, int x, int y, const char* text, int index);

/// Draws text at (x, y) by the alignment flags in the painter's current font.
void DrawAlignedText(QPainter& dc, unsigned alignment, int x, int y, const QString& text);
