#pragma once
// The limits laylines' settings and their record of the wind: the ground wind direction is
// averaged over each period and the averages of the last minutes are kept in a ring, whose
// most veered and most backed directions give the two pairs of laylines.
//
// Settings file "limlayln.d" of the data folder, text, three lines then a legend:
//   line 1  "%hd %hu %hu %hu"  pen width, red, green, blue (each colour keeps its low 8 bits)
//   line 2  "%hd"              minutes the limits cover
//   line 3  "%hd"              seconds between records
// A missing file is written with the defaults 2, 255 0 255, 15, 15 and the legend.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "FloatValue.h"

struct LimitLaylineSettings {
    int16_t thickness = 2;
    uint8_t red = 255;
    uint8_t green = 0;
    uint8_t blue = 255;
    int16_t minutes = 15;
    int16_t period = 15;  ///< seconds

    /// The ring's size: minutes x 60 / period + 1, never below 1. A period of 0 or less counts
    /// as the default 15 seconds and fewer than 0 minutes as 0, so no settings divide by zero.
    int RingSize() const;
    /// The period in use, seconds (>= 1).
    int PeriodSeconds() const;
};

/// Reads the settings from path; when it does not open, writes the defaults and the legend
/// there and returns the defaults (also when it cannot be written). Values that do not read
/// keep their defaults.
LimitLaylineSettings LoadLimitLaylineSettings(const std::filesystem::path& path);

class LimitLaylineRecord {
public:
    /// start: the time (seconds) the layer was made; sampling starts 60 seconds later.
    LimitLaylineRecord(const LimitLaylineSettings& settings, int64_t start);

    /// One sample of the ground wind at now (seconds): speed (knots) and direction (degrees).
    /// A value of -999 (no value) is not taken into the means. True when the period ended with
    /// a record: the ring and the extremes changed.
    bool Sample(int64_t now, float speed, float direction);

    int Veered() const { return m_veered; }  ///< most clockwise direction, whole degrees
    int Backed() const { return m_backed; }  ///< most anticlockwise direction
    float MeanSpeed() const { return m_meanSpeed; }  ///< of the last record's period, knots
    const std::vector<int16_t>& Ring() const { return m_ring; }

private:
    void FindExtremes();

    int m_period;
    std::vector<int16_t> m_ring;
    bool m_first = true;
    int m_ringIndex = 0;
    int m_veered = 0;
    int m_backed = 0;
    float m_meanSpeed = 0.0f;
    int64_t m_periodStart;
    int m_count = 0;
    FloatValue m_speedMean{0.0f};
    Bearing m_directionMean{0.0f};
};
