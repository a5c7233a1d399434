#pragma once
// A window's user-chosen fonts with their colours, kept in a small binary file of the data
// folder (ViewFontFile.h): the laser view keeps 2 in "laserfnt.d", the two-boat view 2 in
// "twobtfnt.d", the start display 5 in "strtfont.d".

#include <QColor>
#include <QFont>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ViewFontFile.h"

class QPainter;
class QWidget;
class ViewFontSet;

/// Conversions between the stored logical font and a Qt font.
QFont FontFromLogFont(const LogFontRecord& logFont);
LogFontRecord LogFontFromFont(const QFont& font, int dpiY);
/// 0x00BBGGRR colour values of the file.
QColor ColourFromRef(std::uint32_t colourRef);
std::uint32_t RefFromColour(const QColor& colour);

class ViewFont {
public:
    ViewFont() = default;
    /// Copies owner, logical font and colour and makes its own font.
    ViewFont(const ViewFont& other);
    ViewFont& operator=(const ViewFont& other);

    const QFont& Font() const { return m_font; }
    QColor Colour() const { return ColourFromRef(m_colour); }
    const LogFontRecord& LogFont() const { return m_logFont; }
    std::uint32_t ColourRef() const { return m_colour; }

    /// Takes a new logical font and colour (0x00BBGGRR), saves the whole set and makes the font
    /// again; returns 1. A set that cannot be saved is told (the font is used all the same).
    int ApplyChoice(const LogFontRecord& logFont, std::uint32_t colour);
    /// The font dialog with colour, underline and strike-out, starting from this font. OK:
    /// ApplyChoice with the choice and 1; Cancel: 0 and nothing changes.
    int ChooseFont(QWidget* parent = nullptr);

private:
    friend class ViewFontSet;
    void MakeFont() { m_font = FontFromLogFont(m_logFont); }

    ViewFontSet* m_owner = nullptr;
    LogFontRecord m_logFont;
    std::uint32_t m_colour = 0;
    QFont m_font;
};

class ViewFontSet {
public:
    ViewFontSet() = default;
    ViewFontSet(const ViewFontSet&) = delete;
    ViewFontSet& operator=(const ViewFontSet&) = delete;

    /// Makes count fonts from the file at path. A missing file gives the painter's current font,
    /// in black, for every entry and writes a new file; a record the file lacks or that is
    /// damaged gives the painter's font for that entry. Returns false only when a new file could
    /// not be written.
    bool Load(QPainter& dc, int count, const std::filesystem::path& path);
    /// Writes every record to the file; false when it cannot be written (the old file is kept),
    /// with the system's reason in *why when given.
    bool Save(std::string* why = nullptr) const;

    int Count() const { return static_cast<int>(m_fonts.size()); }
    ViewFont& operator[](int i) { return m_fonts.at(static_cast<std::size_t>(i)); }
    const ViewFont& operator[](int i) const { return m_fonts.at(static_cast<std::size_t>(i)); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::vector<ViewFont> m_fonts;
    std::filesystem::path m_path;
};
