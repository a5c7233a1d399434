/*
 * Reads one named section of the variables file and hands the tokens of each row to a callback.
 * Each line is split into blank-separated tokens. Before the header, only single-token lines are
 * compared with the name; after it, rows with the wanted token count go to the callback, and the
 * first line with another count stops the scan. Each call reopens the file and scans from its
 * start.
 */
#include "VarsFileSection.h"

#include "Tokenizers.h"

#include <fstream>

namespace {

std::vector<std::string> LineTokens(std::string line) {
    // L characters hold at most (L+1)/2 blank-separated tokens, so L/2+2 entries always suffice:
    // "a b c" has 3 tokens and gets 4 entries.
    std::vector<char*> table(line.size() / 2 + 2, nullptr);
    const int n = SplitBlanks(line.data(), table.data(), table.size());
    // Each pointer into the local line is copied into a string before line goes away.
    return std::vector<std::string>(table.begin(), table.begin() + n);
}

}  // namespace

bool ReadVarsSection(const std::filesystem::path& file, std::string_view name, SectionMatch match,
                     int tokenCount,
                     const std::function<void(const std::vector<std::string>& tokens)>& row) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Removing CR keeps the last token free of it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> tokens = LineTokens(line);
        if (!inSection) {
            if (tokens.size() != 1) continue;
            const std::string& header = tokens[0];
            inSection = match == SectionMatch::kExact ? header == name
                                                      : header.compare(0, name.size(), name) == 0;
            continue;
        }
        if (tokens.empty()) continue;
        // A line of another length ends the section, and the function still returns true; so does
        // a file without the section.
        if (static_cast<int>(tokens.size()) != tokenCount) break;
        row(tokens);
    }
    return true;
}
