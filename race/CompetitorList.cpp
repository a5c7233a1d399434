/*
 * Turns the rows typed in the list dialog into the competitor list's text and replaces the file
 * with it in one atomic write. Each row becomes one line of nine blank-separated fields, numbered
 * from 1, with empty cells taking per-row defaults and at most one row flagged as the own boat; an
 * empty line, a rule and the legend follow.
 */
#include "CompetitorList.h"

#include "AtomicFile.h"
#include "VariableDescriptor.h"

namespace {

constexpr std::size_t kCellLimit = 255;

// The cell as one field: blanks become '_'; an empty cell gives the default.
std::string Field(const std::string& cell, const std::string& empty) {
    // Truncation comes before the blank replacement, so a 300-character name keeps its first 255
    // characters, with its blanks turned to '_', and stays one field.
    if (cell.empty()) return empty;
    std::string out = cell.substr(0, kCellLimit);
    for (char& c : out)
        if (c == ' ' || c == '\t') c = '_';
    return out;
}

constexpr const char* kLegend =
    "Parameters:\n"
    "1 ID\n"
    "2 boat name (this is displayed in the dialog and used for file naming)\n"
    "3 file of position data for boat\n"
    "4 boat code for file decoding\n"
    "5 enter 1 to mark own boat; else 0 (can only be one '1')\n"
    "6 position symbol (1 circle, 2 square, 3 up tri, 4 down tri, 5 diamond)\n"
    "7 RGB colour red (0 ... 255)\n"
    "8            green\n"
    "9            blue.\n"
    "\n"
    "Note for colours (0,0,0) is black and (255,255,255) is white\n";

}  // namespace

std::string FormatCompetitorList(const std::vector<CompetitorListRow>& rows) {
    std::string out;
    bool ownTaken = false;
    int n = 0;
    for (const CompetitorListRow& r : rows) {
        ++n;
        // Only the first row whose own cell is not empty writes 1; any later such row writes 0.
        const bool own = !ownTaken && !r.own.empty();
        ownTaken = ownTaken || own;
        out += FormatText("%3d ", n);
        out += Field(r.name, FormatText("boat%d", n)) + " ";
        out += Field(r.file, FormatText("boat%d.dat", n)) + " ";
        out += FormatText("%3d ", n);
        out += FormatText("%d ", own ? 1 : 0);
        out += " 5 ";
        out += Field(r.red, "0") + " ";
        out += Field(r.green, "0") + " ";
        out += Field(r.blue, "0") + " ";
        out += "\n";
    }
    out += "\n";
    out += std::string(73, '=') + "\n";
    out += kLegend;
    return out;
}

bool WriteCompetitorList(const std::filesystem::path& file,
                         const std::vector<CompetitorListRow>& rows, std::string* why) {
    return WriteFileAtomically(file, FormatCompetitorList(rows), why);
}
