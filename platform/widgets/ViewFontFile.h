#pragma once
// The font file of a window's user-chosen fonts ("laserfnt.d", "twobtfnt.d", "strtfont.d"):
// binary, little-endian, one 72-byte record per font, no header.
//
//  offset size  content
//   0      4    reserved (written as 0, never read back)
//   4     60    logical font: height, width, escapement, orientation, weight (int32 each);
//               italic, underline, strike-out, character set, output precision, clip precision,
//               quality, pitch and family (one byte each); face name (32 bytes, zero-terminated)
//  64      4    colour: red in the low byte, then green, then blue, top byte 0
//  68      4    reserved (written as 0, never read back)

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// A logical font as the font file stores it. Height > 0 is a cell height in pixels, height < 0
/// a character height in pixels, 0 the default size.
struct LogFontRecord {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;  ///< tenths of a degree
    std::int32_t orientation = 0; ///< tenths of a degree
    std::int32_t weight = 0;      ///< 0 = don't care, 400 normal, 700 bold (1 to 1000)
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0; ///< low two bits: 0 default, 1 fixed, 2 variable pitch
    std::array<char, 32> faceName{}; ///< zero-terminated

    std::string FaceName() const; ///< the face name up to its terminator
    void SetFaceName(const std::string& name); ///< cut to 31 characters, terminated
    bool operator==(const LogFontRecord&) const = default;
};
static_assert(sizeof(LogFontRecord) == 60, "the logical font is 60 bytes in the font file");

/// One font of a set: logical font and colour (0x00BBGGRR).
struct FontFileRecord {
    std::uint32_t reserved0 = 0;
    LogFontRecord logFont;
    std::uint32_t colour = 0;
    std::uint32_t reserved1 = 0;
    bool operator==(const FontFileRecord&) const = default;
};
static_assert(sizeof(FontFileRecord) == 72, "a font file record is 72 bytes");

inline constexpr std::size_t kFontRecordBytes = 72;
/// Largest font height (pixels, either sign) a file may give; bigger ones are taken as damage.
inline constexpr std::int32_t kMaxFontHeightPx = 1000;

/// The record as it lies in the file (little-endian; reserved words written as 0).
std::array<std::uint8_t, kFontRecordBytes> EncodeFontRecord(const FontFileRecord& record);
/// A record from its 72 bytes; nullopt for a damaged record: a face name without its
/// terminating zero, a weight outside 0 to 1000 or a height beyond kMaxFontHeightPx.
std::optional<FontFileRecord> DecodeFontRecord(const std::uint8_t* bytes);

/// What reading a font file gave.
struct FontFileContents {
    bool opened = false; ///< false: the file is missing or cannot be read
    /// Up to count entries, in file order; an entry is empty for a damaged record. A file shorter
    /// than count records gives fewer entries (a trailing partial record is not read).
    std::vector<std::optional<FontFileRecord>> records;
};
FontFileContents ReadFontFile(const std::filesystem::path& file, int count);

/// Writes the records, replacing the file through a temporary file; false when it cannot be
/// written (the old file is then kept), with the system's reason in *why when given.
bool WriteFontFile(const std::filesystem::path& file, const std::vector<FontFileRecord>& records,
                   std::string* why = nullptr);
