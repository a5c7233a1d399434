#pragma once
// The GRIB viewer's model of one open file: its messages by valid time, the wind and current
// pairs, the once-per-file questions, the texts of the listing, the selection list and the
// value table, and the .cgf export.

#include <filesystem>
#include <string>
#include <vector>

#include "CgfExport.h"
#include "GribFile.h"
#include "GribPair.h"

/// The viewer's question on a message whose grid is neither latitude/longitude nor Gaussian.
inline constexpr const char* kGridQuestion =
    "Data does not appear to be in a lat/long grid. Click OK to continue; else CANCEL.";

class GribFileModel {
public:
    /// Reads the file in place of the present contents: false (and nothing changed) only when
    /// the file cannot be opened. Both questions are turned on first; the data-block question
    /// may be asked while the messages are unpacked.
    bool Open(const std::filesystem::path& path);

    const GribMessageList& Messages() const { return m_messages; }
    int MessageCount() const { return static_cast<int>(m_messages.size()); }
    /// The messages' parameter numbers, in list order.
    const std::vector<int>& Parameters() const { return m_parameters; }
    const std::vector<GribPair>& WindPairs() const { return m_windPairs; }
    const std::vector<GribPair>& CurrentPairs() const { return m_currentPairs; }

    GribFileWarnings& Warnings() { return m_warnings; }
    /// True while a message's grid is of another type and the grid question is still on: the
    /// listing asks kGridQuestion (OK turns Warnings().askGrid off) and shows only its parameter.
    bool NeedsGridQuestion(const GribMessage& message) const;

    /// The indexes of the messages offered in the selection list (those of another grid type
    /// are left out while the grid question is on), and their lines.
    std::vector<int> SelectableMessages() const;
    static std::string SelectionLine(const GribMessage& message);

    /// Exports the chosen data type (CgfDataType) to path; false when the choice exports
    /// nothing (*why left empty) or the file cannot be written (the system's reason in *why).
    bool Export(const std::filesystem::path& path, int dataType, std::string* why = nullptr) const;

    // --- Texts of the listing and the table ---------------------------------------------
    /// "%4u": the parameter.
    static std::string ParameterText(const GribMessage& message);
    /// Ni, Nj, La1, Lo1, La2, Lo2, Di, Dj (degrees), resolution flags and scanning mode.
    static std::string GridLine(const GribMessage& message);
    /// D, E, R, BDS flag octet, bits per value.
    static std::string ScaleLine(const GribMessage& message);
    /// Degrees between rows: Dj, or for a Gaussian grid |La1 - La2| / (Nj - 1).
    static double LatitudeStep(const GribMessage& message);
    /// The table's column heading: the longitude of column k from the western edge in steps
    /// of Di, in (-180, 180], as "%12.3f".
    static std::string ColumnLongitudeText(const GribMessage& message, int column);
    /// The table's row heading: the latitude of row k from the northern edge, as "%12.3f".
    static std::string RowLatitudeText(const GribMessage& message, int row);
    /// A table cell: "%12.2f", or "x" right-aligned in 12 for an absent point.
    static std::string CellText(const GribMessage& message, int row, int column);

private:
    GribMessageList m_messages;
    std::vector<int> m_parameters;
    std::vector<GribPair> m_windPairs;
    std::vector<GribPair> m_currentPairs;
    GribFileWarnings m_warnings;
};
