/*
 * Reads the file in 4096-byte chunks until fread returns 0, then uses ferror to tell a read error
 * from the end of the file; an empty file gives an empty string.
 */
#include "WholeFile.h"

#include <cstdio>

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return text;
}
