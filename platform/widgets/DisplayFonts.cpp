/*
 * Makes four display fonts from the system font, with pixel heights derived from the device's
 * vertical resolution, and swaps them in and out of a painter. Select remembers the painter's font
 * and Restore puts it back, so each Select pairs with one Restore. FontTextOut wraps that pair
 * around DrawAlignedText, which turns the alignment flags into a left edge and a baseline.
 */
#include "DisplayFonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <cstdlib>

std::unique_ptr<DisplayFonts> g_displayFonts;

namespace {

struct FontSpec {
    int points;
    bool underline;
};
// Indexed by font number: 0 is 10 points, 1 is 14, 2 is 20 and 3 is an underlined 10.
constexpr FontSpec kSpecs[DisplayFonts::kCount] = {{10, false}, {14, false}, {20, false},
                                                   {10, true}};

}  // namespace

int DisplayFonts::CellHeightPx(int points, int dpiY) {
    const long product = static_cast<long>(points) * dpiY;
    const long half = 36;
    // Adding half of 72 before dividing rounds to nearest: 10 points at 96 dpi give (960 + 36) /
    // 72 = 13 and 14 points give 1380 / 72 = 19; negative products subtract instead, so they also
    // round away from zero.
    return static_cast<int>(product >= 0 ? (product + half) / 72 : (product - half) / 72);
}

DisplayFonts::DisplayFonts(const QPaintDevice& device) {
    const QFont base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (int i = 0; i < kCount; ++i) {
        QFont f = base;
        f.setPixelSize(std::max(1, CellHeightPx(kSpecs[i].points, device.logicalDpiY())));
        f.setUnderline(kSpecs[i].underline);
        m_fonts[static_cast<std::size_t>(i)] = f;
    }
}

void DisplayFonts::Select(QPainter& dc, int index) {
    // Selecting the current index again returns early, so the font it first replaced stays
    // remembered.
    if (index == m_current || index < 0 || index >= kCount) return;
    // Callers pair Select and Restore; a second selection in between remembers the first
    // display font, which the restore then gives back.
    m_replaced = dc.font();
    m_haveReplaced = true;
    dc.setFont(m_fonts[static_cast<std::size_t>(index)]);
    m_current = index;
}

QFont DisplayFonts::Restore(QPainter& dc) {
    const QFont replaced = dc.font();
    if (m_haveReplaced) dc.setFont(m_replaced);
    m_haveReplaced = false;
    m_current = -1;
    return replaced;
}

void DisplayFonts::DeleteAll() {
    const QFont base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (QFont& f : m_fonts) f = base;
}

void DrawAlignedText(QPainter& dc, unsigned alignment, int x, int y, const QString& text) {
    const QFontMetrics fm(dc.font(), dc.device());
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so the mask tells three cases apart: both bits centre
    // the text, the right bit alone right-aligns it, and neither keeps x as the left edge.
    if ((alignment & TA_CENTER) == TA_CENTER)
        left = x - fm.horizontalAdvance(text) / 2;
    else if ((alignment & TA_CENTER) == TA_RIGHT)
        left = x - fm.horizontalAdvance(text);
    // drawText takes a baseline, so top alignment moves down by the ascent and bottom alignment
    // moves up by the descent.
    int baseline = y + fm.ascent();
    if ((alignment & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if ((alignment & TA_BASELINE) == TA_BOTTOM)
        baseline = y - fm.descent();
    dc.drawText(left, baseline, text);
}

QFont FontTextOut(QPainter& dc, unsigned alignment, int x, int y, const QString& text, int index) {
    std::unique_ptr<DisplayFonts> own;
    DisplayFonts* fonts = g_displayFonts.get();
    if (fonts == nullptr) {
        // Fonts made for the painter's device last only for this call; the font returned is a
        // copy.
        own = std::make_unique<DisplayFonts>(*dc.device());
        fonts = own.get();
    }
    fonts->Select(dc, index);
    DrawAlignedText(dc, alignment, x, y, text);
    return fonts->Restore(dc);
}

QFont FontTextOut(QPainter& dc, unsigned alignment, int x, int y, std::string_view text,
                  int index) {
    return FontTextOut(dc, alignment, x, y,
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), index);
}

QFont FontTextOut(QPainter& dc, unsigned alignment, int x, int y, const char* text, int index) {
    // A null pointer draws an empty text.
    return FontTextOut(dc, alignment, x, y, std::string_view(text != nullptr ? text : ""), index);
}
