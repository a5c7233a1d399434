/*
 * Reads the "[datalog]" rows one buffered line at a time, splits each line at blanks and turns
 * each four-token line into a DataLogRow; the path overload only opens the file, hands it to the
 * stream overload and closes it.
 */
#include "DataLogRows.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CNumbers.h"
#include "Tokenizers.h"

namespace {

constexpr int kLineBuffer = 80;

// A whole number as the row's text gives it, 0 for text that is not one; out of range values
// are held at the int limits.
int ReadInt(const char* text) {
    // strtol gives 0 for text that is not a number, and long can be wider than int, so
    // "5000000000" with a 64-bit long is held at INT_MAX.
    const long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float ReadFloat(const char* text) {
    const double v = CStrToD(text, nullptr);
    // NaN and infinities read as 0; finite values past ±3.0e38 are held there so that the float
    // conversion stays in range.
    if (!std::isfinite(v)) return 0.0f;
    if (v > 3.0e38) return 3.0e38f;
    if (v < -3.0e38) return -3.0e38f;
    return static_cast<float>(v);
}

}  // namespace

std::vector<DataLogRow> ReadDataLogRows(std::FILE* file) {
    std::vector<DataLogRow> rows;
    char line[kLineBuffer];
    char* tokens[kLineBuffer / 2 + 2];
    bool inSection = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const int n = SplitBlanks(line, tokens, sizeof tokens / sizeof tokens[0]);
        if (!inSection) {
            // The header line itself is used up here; strncmp over nine characters also takes a
            // single token such as "[datalog]x".
            inSection = n == 1 && std::strncmp(tokens[0], "[datalog]", 9) == 0;
            continue;
        }
        if (n == 0) continue;
        // Any other non-empty line ends the section, and so does reaching kMaxDataLogRows; no row
        // after it is read.
        if (n != 4 || static_cast<int>(rows.size()) >= kMaxDataLogRows) break;
        rows.push_back(DataLogRow{ReadInt(tokens[0]), ReadInt(tokens[1]), ReadFloat(tokens[2]),
                                  ReadFloat(tokens[3])});
    }
    return rows;
}

bool ReadDataLogRows(const std::filesystem::path& file, std::vector<DataLogRow>& rows) {
    rows.clear();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return false;
    rows = ReadDataLogRows(f);
    std::fclose(f);
    return true;
}
