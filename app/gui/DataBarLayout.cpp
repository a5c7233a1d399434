/*
 * Reads and writes the data bar's layout file, lays its cells out in rows and columns, moves a
 * setting when a cell is dropped, and packs a setting into 8 bytes of drag data. Reading gives way
 * quietly: a missing or short file yields default cells rather than an error. Saving writes only
 * up to the last cell that shows a variable, and that count is the file's first number.
 * ComputeDataBarGeometry takes that count to decide how many rows to lay out.
 */
#include "DataBarLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "AtomicFile.h"
#include "CNumbers.h"

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
}  // namespace

int ReadDataBarCount(const std::filesystem::path& file) {
    FilePtr f(std::fopen(file.c_str(), "r"));
    if (!f) return 0;
    int n = 0;
    // A file whose first token is not a number counts as 0, the same as a missing file.
    if (CFscanf(f.get(), "%d", &n) != 1) return 0;
    // A damaged count is bounded: 1000 becomes 256 and -3 becomes 0.
    return std::clamp(n, 0, kDataBarMaxCount);
}

std::vector<DataBarSetting> ReadDataBarLayout(const std::filesystem::path& file, int cells) {
    // Every cell starts as the default setting (variable -1, factor 1), and a negative cells gives
    // an empty vector.
    std::vector<DataBarSetting> out(static_cast<size_t>(std::max(cells, 0)));
    FilePtr f(std::fopen(file.c_str(), "r"));
    if (!f) return out;
    int n = 0;
    // The count n is read only to get past it; how many pairs are read is set by cells, not by n.
    if (CFscanf(f.get(), "%d", &n) != 1) return out;
    for (auto& cell : out) {
        int v = 0;
        float factor = 0;
        // The first pair that fails ends the reading, so that cell and every later one keep the
        // defaults.
        if (CFscanf(f.get(), "%d %f", &v, &factor) != 2) break;
        cell = {v, factor};
    }
    return out;
}

bool SaveDataBarLayout(const std::filesystem::path& file, const std::vector<DataBarSetting>& cells,
                       std::string* why) {
    int n = 0;
    // n is one past the last index with a variable. For variables {-1, 5, -1, -1}, n is 2: the
    // trailing empty cells are dropped, but the empty cell 0 is still written as -1.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].variable >= 0) n = static_cast<int>(i) + 1;
    if (n == 0) {
        std::error_code ec;
        // std::filesystem::remove reports no error when the file is already absent, so an empty
        // bar with no file saves successfully.
        std::filesystem::remove(file, ec);
        if (ec && why != nullptr) *why = ec.message();
        return !ec;
    }
    std::string text = std::to_string(n) + "\n";
    char line[64];
    for (int i = 0; i < n; ++i) {
        CSnprintf(line, sizeof line, "%4d %12.8f\n", cells[i].variable,
                  static_cast<double>(cells[i].factor));
        text += line;
    }
    return WriteFileAtomically(file, text, why);
}

float DampingFactorOfMinutes(float minutes) {
    // For example, 5 minutes gives 1/300, about 0.00333, and 0 or negative minutes give 1
    // (undamped).
    return minutes > 0 ? 1.0f / (60.0f * minutes) : 1.0f;
}

float MinutesOfDampingFactor(float factor) {
    // This inverts DampingFactorOfMinutes: 1/300 gives 5 minutes, and a factor of 1 or more, or of
    // 0 or less, gives 0.
    return factor > 0 && factor < 1.0f ? 1.0f / (60.0f * factor) : 0.0f;
}

DataBarGeometry::Rect DataBarGeometry::CellRect(int index) const {
    // Cells are numbered row by row: with 4 columns, index 6 is row 1, column 2.
    const int r = index / columns;
    const int c = index % columns;
    Rect rect{};
    // The column offset is computed in float and truncated only at the end, so fractional column
    // widths do not build up error across columns.
    rect.left = static_cast<int>(static_cast<float>(centre - half) +
                                 static_cast<float>(c) * columnWidth + 1.0f);
    rect.right = rect.left + 2 * half + 1;
    rect.top = 2 + r * rowHeight;
    rect.bottom = rect.top + nameLineHeight;
    return rect;
}

DataBarGeometry ComputeDataBarGeometry(int count, int width, int defaultCharWidth,
                                       int defaultLineHeight, int nameCharWidth,
                                       int nameLineHeight) {
    DataBarGeometry g;
    count = std::clamp(count, 0, kDataBarMaxCount);
    // A slot fits 6 default-font characters or 9 name-font characters, whichever is wider; the
    // floor of 1 keeps the division below from dividing by zero.
    g.slotWidth = std::max({6 * defaultCharWidth, 9 * nameCharWidth, 1});
    g.columns = std::max(width / g.slotWidth, 1);
    // For example, with width 500 and slotWidth 60 there are 8 columns. A count of 10 gives 2
    // rows, and a count of 16 gives 3, so a count that exactly fills its rows still gets one more
    // row.
    g.rows = count / g.columns + 1;
    g.columnWidth = static_cast<float>(width) / static_cast<float>(g.columns);
    // For example, a slotWidth of 60 gives a half of 28.
    g.half = g.slotWidth / 2 - 2;
    g.centre = static_cast<int>(g.columnWidth / 2);
    g.rowHeight = nameLineHeight + defaultLineHeight + 4;
    g.nameLineHeight = nameLineHeight;
    return g;
}

bool DropDataBarCell(std::vector<DataBarSetting>& cells, int source, int target) {
    const int n = static_cast<int>(cells.size());
    if (source < 0 || target < 0 || source >= n || target >= n) return false;
    const DataBarSetting dragged = cells[source];
    // An empty target just takes the setting, leaving the source as a default empty cell; no other
    // cell moves.
    if (cells[target].variable == -1 && target != source) {
        cells[target] = dragged;
        cells[source] = DataBarSetting{};
        return true;
    }
    // Dropping a cell on itself changes nothing and returns false.
    if (target == source) return false;
    // For example, with source 5 and target 2, cells 2..4 move to 3..5 and the dragged setting
    // lands in 2; with source 2 and target 5, cells 3..5 move to 2..4.
    if (target < source)
        for (int i = source - 1; i >= target; --i) cells[i + 1] = cells[i];
    else
        for (int i = source + 1; i <= target; ++i) cells[i - 1] = cells[i];
    cells[target] = dragged;
    return true;
}

std::array<uint8_t, 8> EncodeDataBarDrag(const DataBarSetting& s) {
    std::array<uint8_t, 8> out{};
    // The int32 bits are taken as unsigned and stored low byte first, so -1 becomes four 0xFF
    // bytes.
    uint32_t v = static_cast<uint32_t>(s.variable);
    uint32_t f = 0;
    // memcpy copies the float's bit pattern without reinterpreting the pointer; it relies on float
    // being 4 bytes.
    std::memcpy(&f, &s.factor, 4);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(v >> (8 * i));
        out[4 + i] = static_cast<uint8_t>(f >> (8 * i));
    }
    return out;
}

std::optional<DataBarSetting> DecodeDataBarDrag(const uint8_t* data, size_t size) {
    if (data == nullptr || size != 8) return std::nullopt;
    uint32_t v = 0, f = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(data[i]) << (8 * i);
        f |= static_cast<uint32_t>(data[4 + i]) << (8 * i);
    }
    DataBarSetting s;
    // Converting back to int32_t restores negative variables, so 0xFFFFFFFF becomes -1 again.
    s.variable = static_cast<int32_t>(v);
    std::memcpy(&s.factor, &f, 4);
    return s;
}
