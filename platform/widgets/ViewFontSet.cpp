/*
 * Converts stored logical fonts and colours to and from Qt fonts and colours, and loads and saves
 * a ViewFontSet. Load gives each ViewFont a pointer back to its set, which ApplyChoice uses to
 * save the whole set. Load, ApplyChoice and the copy operations rebuild m_font with MakeFont after
 * setting m_logFont, so the QFont follows the logical font.
 */
#include "ViewFontSet.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

#include "AtomicFile.h"

namespace {

constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kVariablePitch = 2;

// The painter's current font as a logical font: its metrics' height, weight, italic flag and
// pitch, and its face name; every other field 0.
LogFontRecord LogFontOfPainter(QPainter& dc) {
    const QFont font = dc.font();
    // fm.height() is positive, so the fallback stores a cell height in the painter's device
    // pixels, not the negative character height LogFontFromFont stores.
    const QFontMetrics fm(font, dc.device());
    LogFontRecord lf;
    lf.height = fm.height();
    lf.weight = font.weight();
    lf.italic = font.italic() ? 1 : 0;
    lf.pitchAndFamily = QFontInfo(font).fixedPitch() ? kFixedPitch : kVariablePitch;
    lf.SetFaceName(font.family().toStdString());
    return lf;
}

}  // namespace

// Zero or empty fields keep QFont's defaults. The height's sign is dropped, so 13 and -13 both
// give a 13-pixel font.
QFont FontFromLogFont(const LogFontRecord& lf) {
    QFont font;
    const std::string face = lf.FaceName();
    if (!face.empty()) font.setFamily(QString::fromStdString(face));
    if (lf.height != 0) font.setPixelSize(std::max(1, std::abs(lf.height)));
    if (lf.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    if ((lf.pitchAndFamily & 3) == kFixedPitch) font.setFixedPitch(true);
    return font;
}

LogFontRecord LogFontFromFont(const QFont& font, int dpiY) {
    LogFontRecord lf;
    // A negative height is the character height, as a font chosen in points is stored.
    const int px = font.pixelSize() > 0
                       ? font.pixelSize()
                       : static_cast<int>(std::lround(font.pointSizeF() * dpiY / 72.0));
    lf.height = -std::clamp(px, 1, kMaxFontHeightPx);
    lf.weight = font.weight();
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    lf.pitchAndFamily = font.fixedPitch() ? kFixedPitch : kVariablePitch;
    lf.SetFaceName(font.family().toStdString());
    return lf;
}

// 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top byte is ignored.
QColor ColourFromRef(std::uint32_t ref) {
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

std::uint32_t RefFromColour(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

ViewFont::ViewFont(const ViewFont& other)
    : m_owner(other.m_owner), m_logFont(other.m_logFont), m_colour(other.m_colour) {
    MakeFont();
}

ViewFont& ViewFont::operator=(const ViewFont& other) {
    if (this != &other) {
        m_owner = other.m_owner;
        m_logFont = other.m_logFont;
        m_colour = other.m_colour;
        MakeFont();
    }
    return *this;
}

// The top byte is cleared to keep the record's colour in 0x00BBGGRR form. A failed save is only
// reported: the new choice stays in memory and reaches the file at the next save that works.
int ViewFont::ApplyChoice(const LogFontRecord& logFont, std::uint32_t colour) {
    m_logFont = logFont;
    m_colour = colour & 0x00FFFFFFu;
    std::string why;
    if (m_owner != nullptr && !m_owner->Save(&why)) TellCannotWrite(m_owner->Path(), why);
    MakeFont();
    return 1;
}

// The fallback is read once and fills every entry that a short file or a damaged record cannot
// give. Only a file that could not be opened is written now; damaged records stay in the file
// until the next save.
bool ViewFontSet::Load(QPainter& dc, int count, const std::filesystem::path& path) {
    m_path = path;
    m_fonts.assign(static_cast<std::size_t>(std::max(0, count)), ViewFont());
    const LogFontRecord fallback = LogFontOfPainter(dc);
    const FontFileContents file = ReadFontFile(path, count);
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        ViewFont& f = m_fonts[i];
        f.m_owner = this;
        if (i < file.records.size() && file.records[i]) {
            f.m_logFont = file.records[i]->logFont;
            f.m_colour = file.records[i]->colour;
        } else {
            f.m_logFont = fallback;
            f.m_colour = 0;
        }
        f.MakeFont();
    }
    if (!file.opened) return Save();
    return true;
}

bool ViewFontSet::Save(std::string* why) const {
    std::vector<FontFileRecord> records;
    records.reserve(m_fonts.size());
    for (const ViewFont& f : m_fonts) {
        FontFileRecord r;
        r.logFont = f.m_logFont;
        r.colour = f.m_colour;
        records.push_back(r);
    }
    return WriteFontFile(m_path, records, why);
}
