#pragma once
// Line reading for the navigation text files: each line is kept as it stands (for rewriting
// files line by line) and split at blanks and tabs into as many tokens as it holds.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct TextLine {
    std::string raw;                  ///< the line with its own ending ("\n", "\r\n" or none)
    std::vector<std::string> tokens;  ///< tokens of its first maxChars characters
};

/// maxChars of a line read whole.
constexpr std::size_t kWholeLine = static_cast<std::size_t>(-1);

/// Splits the first maxChars characters of a line (its CR and LF ending left out) at blanks and
/// tabs, every token kept (a tide line holds as many high waters as it has room for).
std::vector<std::string> SplitLine(const std::string& line, std::size_t maxChars);

/// Reads every line of a text file; false when it cannot be opened.
bool ReadTextLines(const std::filesystem::path& file, std::size_t maxChars,
                   std::vector<TextLine>& lines);
