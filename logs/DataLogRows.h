#pragma once
// The rows of the "[datalog]" section of the instrument variables file "j_vars06.d": which
// variables the data log records and where.
//
// The section starts at the first line that splits (at blanks and tabs) into exactly one token
// whose first nine characters are "[datalog]". Each following line of exactly four tokens is one
// row: "slot variable lower upper" (integers, then floats; text that is not a number reads as
// 0). Empty lines are skipped; any other line, or the end of the file, ends the section. Lines
// are read 79 characters at a time, so the rest of a longer line reads as a line of its own.
//
// A row's index (0, 1, 2 ... in file order) names its series everywhere; the slot is where its
// value lies in a sample record.

#include <cstdio>
#include <filesystem>
#include <vector>

struct DataLogRow {
    int slot = 0;
    int variable = 0;
    float lower = 0;  ///< lower plot limit
    float upper = 0;  ///< upper plot limit
};

/// The most rows a log takes: a sample record of 20 + 4 x rows bytes must fit the ring file's
/// 16-bit record size. Rows beyond it end the section.
inline constexpr int kMaxDataLogRows = (32767 - 20) / 4;

/// Reads the rows from an open file (from its current position). Never fails.
std::vector<DataLogRow> ReadDataLogRows(std::FILE* file);

/// Reads the rows of file; false when it cannot be opened (rows is then empty).
bool ReadDataLogRows(const std::filesystem::path& file, std::vector<DataLogRow>& rows);
