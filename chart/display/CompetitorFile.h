#pragma once
// The competitors the race tools keep: "competitors.txt" of the data folder lists them, one
// line each with nine fields separated by blanks (identifier, boat name, position file name,
// boat code, own-boat flag, position symbol, red, green, blue); reading stops at the first
// line of another field count (the writer's "=" line and legend follow the competitors), and
// empty lines are passed over. Each competitor's positions are in its file in the folder
// "boats": 12-byte records, int32 time, latitude, longitude (1/360000 degree), little-endian.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CompetitorInfo.h"

struct CompetitorPosition {
    int32_t lat = 0;
    int32_t lon = 0;
    bool operator==(const CompetitorPosition&) const = default;
};

struct CompetitorTrack {
    std::filesystem::path path;  ///< the position file
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t symbol = 0;  ///< position-symbol code (kept; the chart draws diamonds)
    std::vector<CompetitorPosition> positions;  ///< empty when the file was not read
};

/// Reads the positions of one file: length / 12 whole records (a partial record at the end is
/// left out); none when the file does not open.
std::vector<CompetitorPosition> ReadCompetitorPositions(const std::filesystem::path& path);

/// Reads "competitors.txt" of dataFolder and every competitor's positions. A missing file gives
/// no competitors; a competitor whose file name is refused is left out.
std::vector<CompetitorTrack> ReadCompetitors(const std::filesystem::path& dataFolder);
