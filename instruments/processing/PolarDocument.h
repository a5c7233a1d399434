#pragma once
// The file work of a polar table editor document: which table each of the seven kinds edits,
// reading a table file into a sheet, copying one polar to the other, and the tab-separated polar
// export for chart-routing programs.

#include <memory>
#include <string>

#include "PolarSheet.h"

class SplineTable;

/// What a document kind (0 to 6, the table types) edits and asks.
struct PolarDocumentKind {
    int stringId;          // the title's string-table number
    const char* title;     // "navigation polar"...
    const char* key;       // profile key in "polars"
    const char* question;  // asked after saving to another file
    int precision;         // decimals of the value (even) columns
};
/// The kind's entry; nullptr outside 0 to 6.
const PolarDocumentKind* PolarKind(int kind);

/// Counts the first block of a table file on the sheet reader's rules: columns from the header's
/// tokens, rows from the data lines. False when the file cannot be opened.
bool CountTableFile(const std::string& path, int* rows, int* columns);

/// The sheet of a kind: the file is path when given, else the kind's global table's file; null
/// when the file cannot be opened or holds fewer than 2 rows or 2 columns.
std::unique_ptr<PolarSheet> LoadPolarSheet(int kind, const std::string& path = {});

/// Copies a polar sheet of kind 0 to the performance polar, or of kind 1 to the navigation polar:
/// after "Confirm copy to ..." (OK/Cancel) the sheet is written to the target table's own file
/// (perfpol.d / navpol.d in the data folder when the table has none yet) and the table is loaded
/// from it. False when cancelled, for other kinds, or when the file cannot be written (told: the
/// file and the system's reason; the table and its file stay as they were).
bool CopyPolar(const PolarSheet& sheet, int kind);

/// The title of a document in seconds-per-mile mode or out of it: ": seconds per Nm (targets as
/// VMG)" appended, or the title cut at its first ':'.
std::string SecondsTitle(const std::string& title, bool secondsPerMile);

/// The export text: "TWA" and the row keys, then one line per true wind angle from 20 to 180 in
/// steps of 2 with the table's speed at each key, tab-separated.
std::string MaxSeaText(const PolarSheet& sheet, const SplineTable& table);
/// Writes the export of the sheet to path (the sheet goes through "polar.tmp" in the data folder
/// and a fitted polar) through a temporary file and a rename; "cannot open file <path>: <the
/// system's reason>" when path (or "polar.tmp") cannot be written, and an older export stays. The
/// folder of the file is kept in profile "data files"/"maxseadir". False on failure.
bool ExportMaxSea(const PolarSheet& sheet, const std::string& path);
/// The folder the export dialog starts in (profile "data files"/"maxseadir", may be empty).
std::string MaxSeaFolder();
