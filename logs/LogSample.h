#pragma once
// One sample of the data log as "data.d" stores it (little-endian, 20 + 4n bytes for n series):
//
//   0   int32   time the sample was written, seconds since 1970 UTC
//   4   int32   mean latitude of the dead-reckoning position (1/360000 degree)
//   8   int32   mean longitude of the dead-reckoning position
//  12   int32   mean latitude of the GPS position
//  16   int32   mean longitude of the GPS position
//  20   float32 x n   the mean of each series, at the series' slot
//
// A sample knows which slot each series uses, so that it can be read by series index.

#include <cstdint>
#include <vector>

#include "Position.h"

class LogSample {
public:
    static constexpr int kHeaderBytes = 20;

    /// A zeroed sample for series whose slots are slotOfSeries (-1: the series has no slot).
    explicit LogSample(std::vector<int> slotOfSeries);

    int32_t Time() const;
    /// The dead-reckoning position (which 0) or the GPS position (which 1).
    position GetPosition(int which) const;
    /// The value of series i; -999 when there is no series i or it has no slot.
    float GetValue(int i) const;
    /// The float at a slot (0 to n-1); -999 outside.
    float SlotValue(int slot) const;
    int SeriesCount() const { return static_cast<int>(m_slots.size()); }

    /// The record bytes (RecordSize() of them), for the ring file.
    unsigned char* Data() { return m_bytes.data(); }
    const unsigned char* Data() const { return m_bytes.data(); }
    int RecordSize() const { return static_cast<int>(m_bytes.size()); }

    // Writing (the data log fills its one sample buffer with these).
    void SetPosition(int which, int32_t lat, int32_t lon);
    void SetSlotValue(int slot, float value);

private:
    std::vector<int> m_slots;
    std::vector<unsigned char> m_bytes;
};
