#pragma once
// The seven live tables by kind, and the loading rule shared by the table commands, the start-up
// loader and the shared-memory import: load the file into the kind's live table, send it to the
// KRX when that is the instrument system, and put the file at the top of the kind's recent list.
//
// kind  table                    recent key  default file  KRX  window key, title
//   0   navigation polar         navpol      navpol.d      N    580 "navigation polar"
//   1   performance polar        perfpol     perfpol.d     P    581 "performance polar"
//   2   start polar              startpol    startpol.d    -    579 "start polar"
//   3   wind-angle adjustment    adjwa       adjwa.d       A    582 "adjust wind angle"
//   4   wind-speed adjustment    adjvt       adjvt.d       T    583 "adjust wind speed"
//   5   start wind-angle adj.    stadjwa     adjwa.d       A    589 "adj start wind angle"
//   6   start wind-speed adj.    stadjvt     adjvt.d       T    590 "adj start wind speed"

#include <memory>
#include <string>

class SplineTable;

struct TableKind {
    const char* recentKey;
    const char* defaultFile;
    const char* krxLetter;  ///< "" when the kind is never sent
    int windowKey;
    const char* title;
};

inline constexpr int kTableKinds = 7;
inline constexpr TableKind kTableKindList[kTableKinds] = {
    {"navpol", "navpol.d", "N", 580, "navigation polar"},
    {"perfpol", "perfpol.d", "P", 581, "performance polar"},
    {"startpol", "startpol.d", "", 579, "start polar"},
    {"adjwa", "adjwa.d", "A", 582, "adjust wind angle"},
    {"adjvt", "adjvt.d", "T", 583, "adjust wind speed"},
    {"stadjwa", "adjwa.d", "A", 589, "adj start wind angle"},
    {"stadjvt", "adjvt.d", "T", 590, "adj start wind speed"},
};

/// The profile section of the recent lists.
inline constexpr const char* kPolarsSection = "polars";

/// The kind's description; nullptr outside 0 to 6.
const TableKind* TableKindOf(int kind);

/// A new, empty table of the same class as the kind's live table (polar or adjustment);
/// nullptr outside 0 to 6.
std::unique_ptr<SplineTable> NewTableOfKind(int kind);

/// Loads path into the kind's live table (an empty path reloads the table's present file). On
/// success sends the table to the KRX under the kind's letter, and puts a non-empty path at the
/// top of the recent list (recentPosition: the entry it came from, 0 to 5, or -1). Returns true
/// when the table was loaded; false for a kind outside 0 to 6 or a file the loader refused
/// (which it reports; the live table keeps its rows).
bool LoadTable(int kind, int recentPosition, const std::string& section, const std::string& key,
               const std::string& path);
