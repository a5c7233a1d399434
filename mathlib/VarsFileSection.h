#pragma once
// Reading one section of the instrument variables file "j_vars06.d".
//
// The file is a sequence of sections. A section begins with a header line of exactly one token,
// the section name in square brackets; its rows are lines of tokens separated by blanks or tabs.
// A reader scans from the first line for its header, then reads rows: an empty line is skipped,
// a line with the section's token count is a row, and any other line (the next header included)
// ends the section. Only the first section of a name is read. Lines may end in CR LF.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class SectionMatch {
    kPrefix,  ///< the header token begins with the name ("[variables]" matches "[variables]2")
    kExact,   ///< the header token is the name
};

/// Calls row with the tokens of each row of tokenCount tokens in the first section called name.
/// Returns false when the file cannot be opened (row is then never called).
bool ReadVarsSection(const std::filesystem::path& file, std::string_view name, SectionMatch match,
                     int tokenCount,
                     const std::function<void(const std::vector<std::string>& tokens)>& row);
