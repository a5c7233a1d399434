#pragma once
// The data bar's layout: its file, the geometry of its cells and the rules of moving a cell by
// dragging. No windows here.
//
// Layout file ("databar2.d", "Startbar.d"; text, in the data folder):
//   line 1       "%d\n"          n = one more than the index of the last cell showing a variable
//   lines 2..n+1 "%4d %12.8f\n"  per cell 0..n-1: variable number (-1 empty), damping factor
// A bar with no variable shown has no file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// What one cell shows: a variable (-1 none) and its damping factor (1 none, else
/// 1 / (60 x minutes), applied once a second).
struct DataBarSetting {
    int32_t variable = -1;
    float factor = 1.0f;
    bool operator==(const DataBarSetting&) const = default;
};

/// The most cells a layout file can ask for: a count above it (a damaged file) is taken as this.
inline constexpr int kDataBarMaxCount = 256;

/// The entry count n of the file: 0 when it is missing or does not start with a number, bounded
/// to 0..kDataBarMaxCount.
int ReadDataBarCount(const std::filesystem::path& file);
/// The settings of cells 0..cells-1: pairs read with "%d %f" until one fails or every cell has
/// one; the others are empty and undamped.
std::vector<DataBarSetting> ReadDataBarLayout(const std::filesystem::path& file, int cells);
/// Writes the layout (replacing the file through a temporary one), or deletes the file when no
/// cell shows a variable. False when the file could not be written or deleted (what was there
/// stays), with the system's reason in *why when given.
bool SaveDataBarLayout(const std::filesystem::path& file, const std::vector<DataBarSetting>& cells,
                       std::string* why = nullptr);

/// The damping factor of a damping time: 1 for 0 minutes, else 1 / (60 x minutes).
float DampingFactorOfMinutes(float minutes);
/// The damping time of a factor, minutes (0 for an undamped factor).
float MinutesOfDampingFactor(float factor);

/// Cell geometry of a bar laid out for a width, pixels.
struct DataBarGeometry {
    int columns = 1;
    int rows = 1;
    int slotWidth = 0;
    float columnWidth = 0;
    int half = 0;       ///< half the width of a cell's name line, less 2
    int centre = 0;     ///< half a column, truncated
    int rowHeight = 0;  ///< name line + value line + 4
    int nameLineHeight = 0;

    int CellCount() const { return columns * rows; }
    struct Rect {
        int left, top, right, bottom;
    };
    /// The name line of cell index (row by row).
    Rect CellRect(int index) const;
};

/// Lays out a bar for count n (the file's first number) on width pixels, given the average
/// character widths and line heights of the bar's default font and of the name font.
DataBarGeometry ComputeDataBarGeometry(int count, int width, int defaultCharWidth,
                                       int defaultLineHeight, int nameCharWidth,
                                       int nameLineHeight);

/// Moves the setting of cell source onto cell target: an empty target takes it and the source
/// becomes empty; an occupied one takes it and the cells between shift one place toward the
/// source's old place. False (nothing changes) when source and target are the same cell or
/// either is outside the bar.
bool DropDataBarCell(std::vector<DataBarSetting>& cells, int source, int target);

/// The drag data of a cell: 8 bytes, the variable as a little-endian int32, then the factor as
/// a float.
std::array<uint8_t, 8> EncodeDataBarDrag(const DataBarSetting& s);
/// Reads drag data; nullopt unless it is exactly 8 bytes.
std::optional<DataBarSetting> DecodeDataBarDrag(const uint8_t* data, size_t size);
