#pragma once
// The measured current: where the GPS says the boat went, less where its motion through the
// water took it, over a window of the "current update" period.
//
// Samples are taken at least 2 s apart; the ring holds n = period (minutes) x 30 + 0.5 of them,
// so it covers the period. Each sample keeps the motion through the water since the previous
// one and the GPS fix at its time. Once the ring is full, every sample gives a measurement
// against the fix one window ago.

#include <cstdint>
#include <optional>
#include <vector>

#include "Position.h"
#include "Vec.h"

/// A measured current: rate in knots (at most kMaxRateKn), direction in degrees true.
struct MeasuredCurrent {
    static constexpr float kMaxRateKn = 10.0f;
    float rateKn = 0.0f;
    float directionTrue = 0.0f;
};

class CurrentTracker {
public:
    /// Idle (no ring), last sample time nowSeconds.
    explicit CurrentTracker(long long nowSeconds = 0);

    /// Rebuilds the ring for a period in minutes, keeping what it can of a full ring; false
    /// when the period gives no sample (the tracker is then idle).
    bool Resize(float periodMinutes, long long nowSeconds);

    /// One step with the motion through the water since the last call (range NM, bearing true).
    /// gpsFix is the GPS fix when it is the position in use, else null (the tracker then
    /// empties). Returns true when a sample was taken; measured receives the current when the
    /// sample completed a window.
    bool Update(const vec& motion, long long nowSeconds, const position* gpsFix,
                float periodMinutes, std::optional<MeasuredCurrent>* measured = nullptr);

    int Samples() const { return m_n; }   ///< ring size, 0 when idle
    bool Full() const { return m_full; }
    int Slot() const { return m_slot; }   ///< where the next sample goes
    float Period() const { return m_period; }

private:
    void Clear();

    std::vector<vec> m_samples;  ///< north/east, NM
    vec m_accumulated;           ///< north/east, since the last sample
    vec m_windowSum;             ///< north/east, the samples of the ring
    vec m_passSum;               ///< north/east, since the ring last started at slot 0
    std::vector<int32_t> m_lats, m_lons;
    std::vector<long long> m_times;
    bool m_full = false;
    int m_slot = 0;
    int m_n = 0;
    long long m_lastSample = 0;
    float m_period = 0.0f;
};
