#pragma once
// The editable rows-by-columns form of a polar or adjustment table file: the numbers as the file
// holds them, in its own row and column order, for the polar table editor.
//
// A row is keyed by the true wind speed; the columns after the key come in pairs, an even column
// (from 0) holding a value (boat speed, or a correction) and the odd column after it the true
// wind angle of that value. A cell that its file did not fill (a data line shorter than the
// header) holds the no-value marker: it shows blank and is written as the marker.

#include <string>
#include <vector>

/// The no-value marker of a sheet cell.
inline constexpr float kNoSheetValue = -999.0f;

/// The first block of a table file as text: the header's tokens and the data lines' tokens (lines
/// of fewer than 2 tokens skipped), read on the table file's rules (lines of at most 499
/// characters, a longer one taken as several; at most 49 tokens a line; a line starting with '='
/// ends the block).
struct TableFileBlock {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
/// False when the file cannot be opened.
bool ReadTableFileBlock(const std::string& path, TableFileBlock* block);

class PolarSheet {
public:
    /// The longest column name kept.
    static constexpr int kMaxNameLength = 7;

    /// Reads the file's first block into rows x columns cells; even columns get the precision,
    /// odd ones 0. Rows beyond the count and values beyond the columns are not read.
    PolarSheet(const std::string& path, int rows, int columns, int precision);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    float& At(int row, int column) { return m_values[Index(row, column)]; }
    float At(int row, int column) const { return m_values[Index(row, column)]; }
    float& KeyAt(int row) { return m_keys[static_cast<std::size_t>(row)]; }
    float KeyAt(int row) const { return m_keys[static_cast<std::size_t>(row)]; }
    int Precision(int column) const { return m_precisions[static_cast<std::size_t>(column)]; }
    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    bool SecondsPerMile() const { return m_secondsPerMile; }
    void SetSecondsPerMile(bool on) { m_secondsPerMile = on; }

    /// The column of the run in seconds-per-mile mode: 8 of a 12-column sheet, 6 of a 10-column
    /// one, else -1.
    int RunColumn() const;
    /// The speed a speed column stands for in seconds-per-mile mode: the velocity made good to
    /// windward in column 0, downwind in the run column, else the cell itself.
    double SpeedForSeconds(int row, int column) const;

    /// The cell as shown: "%5.*f" with the column's precision (0: "%4.0f"); a speed column in
    /// seconds-per-mile mode "%6.1f" of 3600 / speed. A cell without a value, or a speed of 0 in
    /// seconds mode, shows as blanks of the same width.
    std::string CellText(int row, int column) const;
    /// "%4.1f" of the row key.
    std::string KeyText(int row) const;
    /// The column's name cut to 3 characters.
    std::string ColumnName(int column) const;
    /// "%" over a speed (even) column, a blank over an angle column.
    std::string UnitText(int column) const;

    /// The sheet in the table file's text form: "%6.1f" keys, values "%6.*f" with their column's
    /// precision (angles in whole degrees).
    std::string Text() const;
    /// Writes the sheet to its file; false (nothing written: the old file stays) when it cannot
    /// be, with the system's reason in *why when given.
    bool Write(std::string* why = nullptr) const;
    /// Writes the sheet to another file; its own file name stays.
    bool WriteAs(const std::string& path, std::string* why = nullptr) const;

private:
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
               static_cast<std::size_t>(column);
    }

    int m_rows;
    int m_columns;
    bool m_secondsPerMile = false;
    std::string m_fileName;
    std::vector<float> m_values;
    std::vector<std::string> m_names;
    std::vector<float> m_keys;
    std::vector<int> m_precisions;
};
