/*
 * Keeps the vector symbols' colour table and field settings in two data-folder files. Loading
 * colours sets the defaults first and replaces them only when the file yields 64 bytes once each
 * CR LF pair is read as LF. Saving formats the table with a CR written before every LF byte. The
 * field file is one text line scanned for three values and written atomically.
 */
#include "VectorFiles.h"

#include <cstdio>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"

VectorColourTable g_vectorColours = DefaultVectorColours();

namespace {
std::string ReadWhole(const std::filesystem::path& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out.size() < (1u << 20)) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}
}  // namespace

VectorColourTable DefaultVectorColours() {
    VectorColourTable t{};
    // Example: entry 3 is Rgb(255, 0, 45), which is 0x002D00FF.
    for (int i = 0; i < 16; ++i) t[static_cast<std::size_t>(i)] = Rgb(255, 0, 15 * i);
    return t;
}

std::optional<VectorColourTable> ParseVectorColours(std::string_view bytes) {
    std::string plain;
    for (std::size_t i = 0; i < bytes.size() && plain.size() < 64; ++i) {
        // A CR directly before an LF is dropped, and only the first 64 plain bytes are kept.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        plain.push_back(bytes[i]);
    }
    if (plain.size() < 64) return std::nullopt;
    VectorColourTable t{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Byte k of entry i is plain[4i + k], with the lowest byte first.
        const auto b = [&](std::size_t k) { return static_cast<ColourRef>(static_cast<uint8_t>(plain[i * 4 + k])); };
        t[i] = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
    }
    return t;
}

std::string FormatVectorColours(const VectorColourTable& table) {
    std::string out;
    for (ColourRef c : table)
        for (int k = 0; k < 4; ++k) {
            const char byte = static_cast<char>((c >> (8 * k)) & 255);
            // The CR put before each LF is the one that ParseVectorColours drops on reading.
            if (byte == '\n') out.push_back('\r');
            out.push_back(byte);
        }
    return out;
}

void LoadVectorColours() {
    g_vectorColours = DefaultVectorColours();
    // A missing or short file leaves the defaults set on the line above.
    if (const auto t = ParseVectorColours(ReadWhole(DataFile("veccolor.d")))) g_vectorColours = *t;
}

bool SaveVectorColours() {
    return WriteFileOrTell(DataFile("veccolor.d"), FormatVectorColours(g_vectorColours));
}

std::optional<VectorField> ParseVectorField(std::string_view text) {
    VectorField f;
    // Only the first 256 characters are scanned.
    const std::string s(text.substr(0, 256));
    if (CSscanf(s.c_str(), "%hd %f %f", &f.style, &f.windScale, &f.currentScale) != 3)
        return std::nullopt;
    return f;
}

std::string FormatVectorField(const VectorField& f) {
    char line[96];
    CSnprintf(line, sizeof line, "%hd %f %f\n", f.style, f.windScale, f.currentScale);
    return line;
}

std::filesystem::path VectorFieldPath() { return DataFile("vecfield.d"); }

std::optional<VectorField> ReadVectorField() {
    const std::string text = ReadWhole(VectorFieldPath());
    // An empty or unreadable file gives nullopt without being parsed.
    if (text.empty()) return std::nullopt;
    return ParseVectorField(text);
}

bool WriteVectorField(const VectorField& field, std::string* why) {
    return WriteFileAtomically(VectorFieldPath(), FormatVectorField(field), why);
}
