#pragma once
// Which GPS sentence feeds the position: GGA is preferred, then GLL, then RMC. A lower one takes
// over only after more than 10 seconds without a fix from the one in use:
//   - GGA (with a fix) always takes over;
//   - GLL takes over from GGA after more than 10 s without a fix, and from RMC at once;
//   - RMC takes over from GGA or GLL after more than 10 s without a fix, so that a GPS that
//     sends RMC alone still gives positions.
// A sentence that reports no fix (GGA quality 0, GLL or RMC status 'V') never takes over and
// never counts as a fix.

#include <atomic>
#include <cstdint>

enum GpsSource : int32_t { kGpsFromGga = 0, kGpsFromGll = 1, kGpsFromRmc = 2 };

class GpsSourceSelector {
public:
    static constexpr int kTakeoverSeconds = 10;

    GpsSourceSelector(std::atomic<int32_t>& state, std::atomic<int32_t>& lastFix)
        : m_state(state), m_lastFix(lastFix) {}

    /// May a GGA / GLL / RMC sentence arriving at now (wall-clock seconds) set the position?
    /// Moves the state as the rules above say.
    bool AcceptGga();
    bool AcceptGll(int64_t now);
    bool AcceptRmc(int64_t now);
    /// A position was taken from the accepted sentence at now.
    void Fixed(int64_t now) { m_lastFix.store(static_cast<int32_t>(now), std::memory_order_relaxed); }

private:
    bool Stale(int64_t now) const {
        return now - m_lastFix.load(std::memory_order_relaxed) > kTakeoverSeconds;
    }
    std::atomic<int32_t>& m_state;
    std::atomic<int32_t>& m_lastFix;
};
