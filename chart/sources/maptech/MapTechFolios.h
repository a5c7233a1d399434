#pragma once
// The raster chart folios in the data folder: "mtfolios.d", one line per chart folder
// ("<folio file>, <folder>", the names "mt%06d.fol" numbered from 0 in line order), and one
// folio file per folder with a line per chart file:
//   <kind>,<path>,<west>,<north>,<east>,<south>,<scale>,<name>
// (box in 1/360000 degree, the chart's scale denominator and name), or "<kind>,<path>," alone
// when the chart could not be read. Kinds: 1 ".kap" and ".cap", 2 ".hdr", 3 ".rml".

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChartExtent.h"

inline constexpr const char* kFolioListName = "mtfolios.d";

/// One line of the folder list: folio file name and chart folder.
struct FolioEntry {
    std::string folioFile;
    std::string folder;
};

/// "mt%06d.fol" of index.
std::string FolioFileName(int index);
/// True for a name like "mt000123.fol" (six digits), and nothing else.
bool IsFolioFileName(const std::string& name);

/// One line of "mtfolios.d": the two fields when the line has exactly two (split at ","), the
/// blanks before the folder skipped; nullopt otherwise.
std::optional<FolioEntry> ParseFolioListLine(const std::string& line);
/// The folder list as the folio dialog reads it: lines of two fields, the others skipped.
std::vector<FolioEntry> ReadFolioList(const std::filesystem::path& dataFolder);

/// One folio file line: the kind from the front, the six fields of box, scale and name from the
/// back, the path between them (commas and all). nullopt for a chart that could not be read,
/// a line of another form, or a scale of 0 or less.
std::optional<FolioRecord> ParseFolioLine(const std::string& line);

/// A folder or chart path of the folios as a file: a relative one is taken in the data folder.
std::filesystem::path ResolveFolioPath(const std::filesystem::path& dataFolder, const std::string& path);

/// The rest of a folio line after "<kind>,<path>," for the chart at path: opens it, asks about
/// outdated update information, and gives "<west>,<north>,<east>,<south>,<scale>,<name>\n", or
/// "\n" when the chart cannot be used (the message says why). The chart is closed again.
std::string WriteFolioLine(const std::string& path);

enum class FolioUpdate {
    kUpdated,
    kNoChange,     ///< an empty list: "Path list is empty - no changes"
    kCannotWrite,  ///< a file of the new set could not be written: told with its reason
};

/// Rebuilds the folios for the edited folder list: the new "mtfolios.d" and folio files are
/// written as temporary files first and take the places of the old ones only when all of them
/// are written; of the old set only the folio files named in loaded that are folio file names
/// in the data folder itself are removed. showPath is told each chart file as it is read.
/// Nothing changes when edited is empty, or when a file cannot be written ("ERROR: Cannot open
/// mtfolios.d file" or "ERROR: Cannot open folio file", then the file and the system's reason).
FolioUpdate UpdateFolios(const std::filesystem::path& dataFolder,
                         const std::vector<FolioEntry>& loaded,
                         const std::vector<FolioEntry>& edited,
                         const std::function<void(const std::string& path)>& showPath = {});
