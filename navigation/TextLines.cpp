/*
 * Reads text files line by line, keeping each line with its ending next to its blank-separated
 * tokens.
 */
#include "TextLines.h"

#include <fstream>

#include "Tokenizers.h"

std::vector<std::string> SplitLine(const std::string& line, std::size_t maxChars) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
    if (end > maxChars) end = maxChars;
    // The ending is cut before the limit, so maxChars counts only the line's own characters; the
    // table points into this copy, so tokens are copied out before it goes.
    std::string buffer = line.substr(0, end);
    // A token takes at least one character and one separator: room for every token and the
    // closing null entry.
    std::vector<char*> table(buffer.size() / 2 + 2, nullptr);
    const int n = SplitBlanks(buffer.data(), table.data(), table.size());
    std::vector<std::string> tokens;
    tokens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tokens.emplace_back(table[static_cast<std::size_t>(i)]);
    return tokens;
}

bool ReadTextLines(const std::filesystem::path& file, std::size_t maxChars,
                   std::vector<TextLine>& lines) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        TextLine t;
        t.tokens = SplitLine(line, maxChars);
        t.raw = std::move(line);
        // In binary mode a CR stays in the line; the LF that getline dropped is put back unless
        // the read stopped at the end of the file, so a last line without an ending stays without
        // one.
        if (!in.eof()) t.raw += '\n';
        lines.push_back(std::move(t));
    }
    return true;
}
