#pragma once
// "timser.wsp": the time-series windows open at the last exit. Each time-series window appends
// its record as it closes; start-up reads the file once, opens the windows and deletes it.
//
// Record layout (little-endian, variable length):
//   44 bytes      window placement (WindowPlacement)
//   int32         series count n (1 to kMaxTimeSeries)
//   n x int32     series numbers of the data log
//   int32         span in seconds across the plot (600 for a new plot)
//   n x 2 float   limits: upper, lower

#include <cstdint>
#include <filesystem>
#include <vector>

#include "WindowPlacement.h"

/// Most series one time-series record holds.
inline constexpr int kMaxTimeSeries = 100;
/// Span of a new time-series window, seconds.
inline constexpr int32_t kNewTimePlotSetting = 600;

struct TimeSeriesLimits {
    float upper = 0;
    float lower = 0;
};

struct TimeSeriesRecord {
    WindowPlacement placement;
    std::vector<int32_t> series;
    int32_t plotSetting = kNewTimePlotSetting;
    std::vector<TimeSeriesLimits> limits;  ///< one pair per series
};

/// The records of the file, in file order. Reading ends at the first record that is not whole
/// or whose count is outside 1 to kMaxTimeSeries (what follows it cannot be framed).
std::vector<TimeSeriesRecord> ReadTimeSeriesLayout(const std::filesystem::path& file);

/// Reads the file and deletes it (the windows write it again as they close).
std::vector<TimeSeriesRecord> TakeTimeSeriesLayout(const std::filesystem::path& file);

/// Appends one record (the time-series window's closing step); false when it could not be
/// written or the record is malformed (count outside 1 to kMaxTimeSeries, limits not one pair
/// per series).
bool AppendTimeSeriesRecord(const std::filesystem::path& file, const TimeSeriesRecord& record);

/// "timser.wsp" of the data folder.
std::filesystem::path TimeSeriesLayoutFile();
