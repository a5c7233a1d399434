#pragma once
// One sample of the data log as the chart's history replay reads it, and the reader that steps
// back through the log from the newest sample. The data log provides the reader; tests give
// their own.
#include <cstdint>
#include <vector>

#include "Position.h"

class ReplaySample {
public:
    /// Seconds on the C library's time clock.
    int32_t time = 0;
    /// The averaged dead-reckoning position (which 0) and fix position (which 1).
    position dr;
    position fix;
    /// One value per logged series.
    std::vector<float> values;

    /// The value of series n; -999 when the sample has no such series.
    float GetValue(int n) const {
        return n >= 0 && n < static_cast<int>(values.size()) ? values[n] : -999.0f;
    }
    const position& GetPosition(int which) const { return which == 0 ? dr : fix; }
};

class ReplayReader {
public:
    virtual ~ReplayReader() = default;
    /// Reads the newest sample; non-zero on success, 0 when the log is closed or empty.
    virtual int ReadLatest(ReplaySample* sample) = 0;
    /// Steps one sample back and reads it; 0 at the oldest one.
    virtual int ReadPrevious(ReplaySample* sample) = 0;
};
