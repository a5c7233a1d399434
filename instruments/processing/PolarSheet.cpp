/*
 * Reads the first block of a table file into a fixed rows-by-columns sheet of floats, formats its
 * cells and keys for the editor's grid, and writes the whole sheet back in the table file's text
 * form through WriteFileAtomically. The constructor fills every cell, key and name with its
 * default before reading, so anything the file does not cover keeps the no-value marker. CellText
 * uses SpeedForSeconds and RunColumn to show speeds as seconds per mile when m_secondsPerMile is
 * set.
 */
#include "PolarSheet.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "Position.h"
#include "Tokenizers.h"

namespace {

constexpr std::size_t kLineChunk = 499;
constexpr std::size_t kMaxTokens = 49;
using geo::kDegreesPerRadian;

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    CVsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A token read as a number; a token that is not one gives no value.
float Number(const std::string& token) {
    char* end = nullptr;
    const float v = CStrToF(token.c_str(), &end);
    // A token with no number at its start, or one that reads as infinity or NaN, becomes the
    // no-value marker, so text such as "abc" in a data line shows as a blank cell.
    if (end == token.c_str() || !std::isfinite(v)) return kNoSheetValue;
    return v;
}

bool IsNoValue(float v) { return v == kNoSheetValue; }

}  // namespace

bool ReadTableFileBlock(const std::string& path, TableFileBlock* block) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    *block = TableFileBlock{};
    bool haveHeader = false;
    std::string whole;
    while (std::getline(in, whole)) {
        // Stripping the carriage return lets files with CR-LF line ends split the same way as
        // LF-only files.
        if (!whole.empty() && whole.back() == '\r') whole.pop_back();
        // A line longer than the reader's buffer is taken as several lines.
        for (std::size_t from = 0; from == 0 || from < whole.size(); from += kLineChunk) {
            std::string line = whole.substr(from, kLineChunk);
            // A line starting with '=' ends the block only once a header exists. Before that it is
            // split like any other line.
            if (haveHeader && !line.empty() && line[0] == '=') return true;
            char* tokens[kMaxTokens + 1];
            const int n = SplitBlanks(line.data(), tokens, kMaxTokens + 1);
            // Blank lines and lines of one token are skipped, both before and after the header.
            if (n < 2) continue;
            std::vector<std::string> words(tokens, tokens + n);
            if (!haveHeader) {
                block->header = std::move(words);
                haveHeader = true;
            } else {
                block->rows.push_back(std::move(words));
            }
        }
    }
    // Reaching the end of the file without a '=' line also counts as success. A file without any
    // line of two tokens gives an empty header and no rows.
    return true;
}

PolarSheet::PolarSheet(const std::string& path, int rows, int columns, int precision)
    : m_rows(rows < 0 ? 0 : rows), m_columns(columns < 0 ? 0 : columns), m_fileName(path) {
    const auto cells = static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns);
    m_values.assign(cells, kNoSheetValue);
    m_keys.assign(static_cast<std::size_t>(m_rows), kNoSheetValue);
    m_names.assign(static_cast<std::size_t>(m_columns), std::string());
    m_precisions.resize(static_cast<std::size_t>(m_columns));
    for (int j = 0; j < m_columns; ++j) m_precisions[static_cast<std::size_t>(j)] = (j % 2 == 0) ? precision : 0;

    TableFileBlock block;
    // When the file cannot be opened, the sheet still exists, with blank names and every cell and
    // key holding the marker.
    if (!ReadTableFileBlock(path, &block)) return;
    for (int j = 0; j < m_columns && j < static_cast<int>(block.header.size()); ++j)
        m_names[static_cast<std::size_t>(j)] = block.header[static_cast<std::size_t>(j)].substr(0, kMaxNameLength);
    for (int r = 0; r < m_rows && r < static_cast<int>(block.rows.size()); ++r) {
        const auto& words = block.rows[static_cast<std::size_t>(r)];
        // The first token is the row key, so file token j + 1 fills sheet column j. For example,
        // "6 4.5 42" gives key 6, At(r, 0) = 4.5 and At(r, 1) = 42.
        m_keys[static_cast<std::size_t>(r)] = Number(words[0]);
        for (int j = 0; j < m_columns && j + 1 < static_cast<int>(words.size()); ++j)
            At(r, j) = Number(words[static_cast<std::size_t>(j) + 1]);
    }
}

int PolarSheet::RunColumn() const {
    if (m_columns == 12) return 8;
    if (m_columns == 10) return 6;
    return -1;
}

double PolarSheet::SpeedForSeconds(int row, int column) const {
    const double v = At(row, column);
    if (IsNoValue(At(row, column))) return 0;
    if (column == 0 || column == RunColumn()) {
        const float angle = At(row, column + 1);
        if (IsNoValue(angle)) return 0;
        // For example, 6 knots at 40° gives 6 × cos 40° ≈ 4.60 knots made good to windward.
        const double s = v * std::cos(angle / kDegreesPerRadian);
        return column == 0 ? s : std::fabs(s);
    }
    return v;
}

std::string PolarSheet::CellText(int row, int column) const {
    const float v = At(row, column);
    const int precision = Precision(column);
    if (column % 2 != 0 || !m_secondsPerMile) {
        // The blanks are as wide as the formatted number, so the grid columns stay aligned.
        if (IsNoValue(v)) return std::string(precision > 0 ? 5 : 4, ' ');
        return precision > 0 ? Format("%5.*f", precision, v) : Format("%4.0f", v);
    }
    const double speed = SpeedForSeconds(row, column);
    // No speed (or none made good) has no time per mile.
    if (!(std::fabs(speed) > 1e-6)) return std::string(6, ' ');
    // For example, a speed of 4.6 knots shows as 782.6 seconds per mile.
    return Format("%6.1f", 3600.0 / speed);
}

std::string PolarSheet::KeyText(int row) const {
    const float key = KeyAt(row);
    if (IsNoValue(key)) return std::string(4, ' ');
    return Format("%4.1f", key);
}

std::string PolarSheet::ColumnName(int column) const {
    return m_names[static_cast<std::size_t>(column)].substr(0, 3);
}

std::string PolarSheet::UnitText(int column) const { return column % 2 == 0 ? "%" : " "; }

std::string PolarSheet::Text() const {
    // The six blanks sit over the key column, which "%6.1f" makes six characters wide.
    std::string text = "      ";
    for (int j = 0; j < m_columns; ++j) text += Format("%6s", ColumnName(j).c_str());
    text += "\n\n";
    for (int r = 0; r < m_rows; ++r) {
        // A key or cell without a value is written as the marker itself, so reading the file back
        // gives the marker again.
        text += Format("%6.1f", KeyAt(r));
        // Every column with its own precision: angles in whole degrees, as the table file format
        // (and every program that reads it, the .pol export's fit and the Hercules included) has it.
        for (int j = 0; j < m_columns; ++j) text += Format("%6.*f", Precision(j), At(r, j));
        text += "\n";
    }
    text += "\n\n";
    return text;
}

bool PolarSheet::Write(std::string* why) const { return WriteAs(m_fileName, why); }

bool PolarSheet::WriteAs(const std::string& path, std::string* why) const {
    if (path.empty()) {
        // A sheet without a file name reports ENOENT's text and opens nothing.
        if (why != nullptr) *why = std::strerror(ENOENT);
        return false;
    }
    return WriteFileAtomically(path, Text(), why);
}
