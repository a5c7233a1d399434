#pragma once
// The two small files of the vector symbols, both in the data folder:
//   "veccolor.d": the 16 speed-class colours of g_vectorColours, entry 0 first, four bytes each
//                 (red, green, blue, 0), written the way a text-mode write on the original
//                 platform stores them: every byte 0x0A as the two bytes 0x0D 0x0A. A reader
//                 turns each 0x0D 0x0A back into 0x0A and takes the table only when all 64 bytes
//                 were read.
//   "vecfield.d": one text line "%hd %f %f\n": style (0 arrows, 1 pointers, 2 feathers; 3 to 5
//                 the same for current), wind scale, current scale. Readers take the values only
//                 when all three are read.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// A colour as the files keep it: red in the low byte, then green, then blue (0x00BBGGRR).
using ColourRef = uint32_t;
constexpr ColourRef Rgb(int r, int g, int b) {
    return static_cast<ColourRef>(r & 255) | (static_cast<ColourRef>(g & 255) << 8) |
           (static_cast<ColourRef>(b & 255) << 16);
}
constexpr int RedOf(ColourRef c) { return static_cast<int>(c & 255); }
constexpr int GreenOf(ColourRef c) { return static_cast<int>((c >> 8) & 255); }
constexpr int BlueOf(ColourRef c) { return static_cast<int>((c >> 16) & 255); }

using VectorColourTable = std::array<ColourRef, 16>;

/// The speed-class colours of the wind and current vectors.
extern VectorColourTable g_vectorColours;

/// Entry i = red 255, green 0, blue 15 x i.
VectorColourTable DefaultVectorColours();
/// The table from a file image; nullopt unless 64 bytes come out of it.
std::optional<VectorColourTable> ParseVectorColours(std::string_view bytes);
/// The file image of a table.
std::string FormatVectorColours(const VectorColourTable& table);
/// g_vectorColours = the defaults, then "veccolor.d" of the data folder when it holds a table.
void LoadVectorColours();
/// Writes g_vectorColours to "veccolor.d" (the navigator's colour choice); false when the file
/// cannot be written: it is then left as it was and the navigator is told the file and why.
bool SaveVectorColours();

struct VectorField {
    int16_t style = 0;
    float windScale = 1.0f;
    float currentScale = 1.0f;
};
/// The three values of a "vecfield.d" line; nullopt unless all three are read.
std::optional<VectorField> ParseVectorField(std::string_view text);
std::string FormatVectorField(const VectorField& field);
/// "vecfield.d" of the data folder.
std::filesystem::path VectorFieldPath();
/// The values of "vecfield.d"; nullopt when missing or unreadable.
std::optional<VectorField> ReadVectorField();
/// Writes "vecfield.d" of the data folder; false when it cannot be written (left as it was),
/// with the system's reason in *why when given.
bool WriteVectorField(const VectorField& field, std::string* why = nullptr);
