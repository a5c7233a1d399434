#pragma once
// The competitor list "competitors.txt" as the list dialog writes it: one line per boat, nine
// fields separated by blanks (identifier, boat name, track file, boat code, own-boat flag,
// position symbol, red, green, blue), then an empty line, a line of '=' and a legend of the
// fields, which readers never reach (they stop at the first line that is not nine fields).

#include <filesystem>
#include <string>
#include <vector>

/// One row of the list dialog, as typed.
struct CompetitorListRow {
    std::string name;   ///< empty: "boat<n>"
    std::string file;   ///< empty: "boat<n>.dat"
    std::string red, green, blue;  ///< each empty: "0"
    std::string own;    ///< not empty: this is the own boat (the first such row only)
};

/// The whole file's text. Row n (from 1) gets the identifier and the boat code n; blanks in a
/// cell are written as '_' and a cell keeps at most 255 characters.
std::string FormatCompetitorList(const std::vector<CompetitorListRow>& rows);
/// Replaces the file with the list; false when it could not be written (the old file stays), with
/// the system's reason in *why when given.
bool WriteCompetitorList(const std::filesystem::path& file,
                         const std::vector<CompetitorListRow>& rows, std::string* why = nullptr);
