#pragma once
// "GribView.d" in the data folder: the GRIB view's display settings, one 40-byte record,
// little-endian, no padding. A missing file is written with the defaults at once; a shorter file
// replaces only the fields it holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "VectorFiles.h"

struct GribViewSettings {
    int32_t thickness = 1;             ///< contour pen width, pixels (1 to 5)
    int32_t temperatureSpacing = 5;    ///< kelvin (0 to 20)
    int32_t pressureSpacing = 200;     ///< the field's unit: hectopascals as the contours see it
    int32_t windSpacing = 5;           ///< knots (0 to 50)
    float currentSpacing = 0.3f;       ///< knots (0 to 100)
    ColourRef windColour = Rgb(230, 0, 230);
    ColourRef temperatureColour = Rgb(230, 0, 0);
    ColourRef pressureColour = Rgb(0, 0, 230);
    ColourRef currentColour = Rgb(0, 30, 255);
    int32_t arrowType = 0;             ///< 0 arrowhead, 1 arrow point, 2 feather
};
static_assert(sizeof(GribViewSettings) == 40, "the record of GribView.d is 40 bytes");

/// The record's 40 bytes.
std::string FormatGribViewSettings(const GribViewSettings& s);
/// The defaults with the fields the bytes hold (up to 40) laid over them.
GribViewSettings ParseGribViewSettings(std::string_view bytes);
/// The defaults, then "GribView.d": written with the defaults when missing, else read.
GribViewSettings LoadGribViewSettings();
/// Writes the record to "GribView.d"; false when it cannot be written (it is then left as it
/// was), with the system's reason in *why when given.
bool SaveGribViewSettings(const GribViewSettings& s, std::string* why = nullptr);
/// "GribView.d" of the data folder.
std::filesystem::path GribViewSettingsPath();
