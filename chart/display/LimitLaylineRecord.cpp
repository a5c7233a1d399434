/*
 * Reads the limits laylines' settings file and keeps the wind record behind the laylines. Sample
 * averages the ground wind over each period. When the period closes, it writes one rounded
 * direction into the ring, and FindExtremes rescans the whole ring for its most veered and most
 * backed slots. The first record fills every slot; each later record overwrites the oldest slot in
 * turn.
 */
#include "LimitLaylineRecord.h"

#include <cstdio>
#include <cstring>

#include "CNumbers.h"

namespace {

constexpr int kDefaultPeriod = 15;

}  // namespace

int LimitLaylineSettings::PeriodSeconds() const { return period > 0 ? period : kDefaultPeriod; }

int LimitLaylineSettings::RingSize() const {
    const int m = minutes > 0 ? minutes : 0;
    // With the defaults of 15 minutes and 15 seconds this gives 900 / 15 + 1 = 61 slots.
    return m * 60 / PeriodSeconds() + 1;
}

LimitLaylineSettings LoadLimitLaylineSettings(const std::filesystem::path& path) {
    LimitLaylineSettings s;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        // The default file is written only when reading fails. A failure to write it is ignored.
        if (std::FILE* out = std::fopen(path.c_str(), "w")) {
            CFprintf(out, "%hd %3u %3u %3u\n", s.thickness, unsigned{s.red}, unsigned{s.green},
                     unsigned{s.blue});
            CFprintf(out, "%hd\n", s.minutes);
            CFprintf(out, "%hd\n", s.period);
            CFprintf(out, "\n\n%s\n", std::string(54, '=').c_str());
            std::fputs("line 1: line thickness, RED (0-255), GREEN, BLUE\n", out);
            std::fputs("line 2: time for layline limits in minutes\n", out);
            std::fputs("line 3: period for records in seconds\n", out);
            std::fclose(out);
        }
        return s;
    }
    char line[256];
    if (std::fgets(line, sizeof line, f)) {
        // Fields are parsed into locals that start at the defaults, so values that do not read
        // keep them. Each colour is then cut to its low 8 bits.
        short thickness = s.thickness;
        unsigned short rgb[3] = {s.red, s.green, s.blue};
        CSscanf(line, "%hd %hu %hu %hu", &thickness, &rgb[0], &rgb[1], &rgb[2]);
        s.thickness = thickness;
        s.red = static_cast<uint8_t>(rgb[0]);
        s.green = static_cast<uint8_t>(rgb[1]);
        s.blue = static_cast<uint8_t>(rgb[2]);
    }
    if (std::fgets(line, sizeof line, f)) CSscanf(line, "%hd", &s.minutes);
    if (std::fgets(line, sizeof line, f)) CSscanf(line, "%hd", &s.period);
    std::fclose(f);
    return s;
}

LimitLaylineRecord::LimitLaylineRecord(const LimitLaylineSettings& settings, int64_t start)
    : m_period(settings.PeriodSeconds()),
      m_ring(static_cast<size_t>(settings.RingSize()), 0),
      m_periodStart(start + 60) {}

bool LimitLaylineRecord::Sample(int64_t now, float speed, float direction) {
    if (now < m_periodStart) return false;
    // A sample with a no-value reading still advances time but leaves the means alone.
    if (speed != FloatValue::kNoValue && direction != FloatValue::kNoValue) {
        ++m_count;
        // The weight is 1/n, where n is the number of valid samples so far this period. The first
        // sample of a period takes weight 1.
        const float f = 1.0f / static_cast<float>(m_count);
        m_speedMean.MoveToward(speed, f);
        m_directionMean.MoveToward(direction, f);
    }
    // A period closes at the first sample at least m_period seconds after it started, and the next
    // period starts at that sample's time.
    if (now - m_periodStart < m_period) return false;
    m_periodStart = now;
    if (m_count == 0) return false;  // a period without a wind: no record
    m_count = 0;
    m_meanSpeed = m_speedMean.Value();
    // The direction is rounded to whole degrees and folded by 360. Example: a mean of 359.6 gives
    // 360 % 360 = 0.
    const auto d = static_cast<int16_t>(static_cast<int>(m_directionMean.Value() + 0.5f) % 360);
    if (m_first) {
        m_first = false;
        std::fill(m_ring.begin(), m_ring.end(), d);
        m_ringIndex = 0;
    } else {
        m_ring[static_cast<size_t>(m_ringIndex)] = d;
        // The index wraps after the last slot, so the ring holds the last RingSize records.
        m_ringIndex = (m_ringIndex + 1) % static_cast<int>(m_ring.size());
    }
    FindExtremes();
    return true;
}

void LimitLaylineRecord::FindExtremes() {
    // Both extremes start at slot 0 and move to any slot further clockwise or anticlockwise.
    // Example: a ring of 350 and 10 gives veered 10 and backed 350.
    m_veered = m_backed = m_ring[0];
    for (int16_t slot : m_ring) {
        int d = slot - m_veered;
        // Each difference is folded into -180..179, so a step across north counts as the short
        // turn.
        if (d >= 180) d -= 360;
        if (d < -180) d += 360;
        if (d > 0) m_veered = slot;
        int e = slot - m_backed;
        if (e >= 180) e -= 360;
        if (e < -180) e += 360;
        if (e < 0) m_backed = slot;
    }
}
