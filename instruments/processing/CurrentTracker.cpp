/*
 * Measures current by comparing the summed motion through the water with the change in GPS
 * position over a ring of samples taken at least 2 s apart. Update adds each motion to an
 * accumulator. When 2 s have passed, it moves that sum into the current ring slot with the fix and
 * time, and keeps a running sum of the ring's samples. Once the ring has wrapped, the fix stored
 * in the slot being replaced is one window old: that fix plus the window sum is where the motion
 * alone would have taken the boat, and its gap to the new fix over the elapsed time is the
 * current. Resize rebuilds the ring when the period changes, and a missing fix empties it.
 */
#include "CurrentTracker.h"

#include <cmath>

namespace {
vec Cartesian(vec v) {
    v.ToCartesian();
    return v;
}
vec Polar(vec v) {
    v.ToPolar();
    return v;
}
}  // namespace

CurrentTracker::CurrentTracker(long long nowSeconds) : m_lastSample(nowSeconds) {}

void CurrentTracker::Clear() {
    m_samples.clear();
    m_lats.clear();
    m_lons.clear();
    m_times.clear();
    m_n = 0;
    m_slot = 0;
    m_full = false;
}

bool CurrentTracker::Resize(float periodMinutes, long long nowSeconds) {
    m_accumulated = m_windowSum = m_passSum = vec();
    m_lastSample = nowSeconds;
    m_period = periodMinutes;
    // At thirty samples a minute, 5 minutes give 150.5, which truncates to 150 samples. A NaN
    // period fails the test below.
    const double wanted = static_cast<double>(periodMinutes) * 30.0 + 0.5;
    // A period of 0 (or less than one sample, or no number at all) leaves the tracker idle.
    if (!(wanted >= 1.0)) {
        Clear();
        return false;
    }
    // The ring is capped at a million slots.
    const int n = static_cast<int>(wanted > 1e6 ? 1e6 : wanted);
    std::vector<vec> samples(static_cast<std::size_t>(n));
    std::vector<int32_t> lats(static_cast<std::size_t>(n)), lons(static_cast<std::size_t>(n));
    std::vector<long long> times(static_cast<std::size_t>(n));
    bool full = false;
    int slot = 0;
    // Only a full ring is carried over; a partly filled one starts again empty.
    if (m_full && m_n > 0) {
        // Keep the newest samples, newest last; the older ones go first when the ring shrinks.
        const int keep = m_n > n ? n : m_n;
        // Walking back from the next write slot visits the newest samples first. With m_n 5,
        // m_slot 2 and keep 3, old slots 1, 0 and 4 go to new slots 2, 1 and 0.
        int from = m_slot;
        for (int to = keep - 1; to >= 0; --to) {
            from = from == 0 ? m_n - 1 : from - 1;
            const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
            samples[t] = m_samples[f];
            lats[t] = m_lats[f];
            lons[t] = m_lons[f];
            times[t] = m_times[f];
            m_windowSum += samples[t];
            // The pass sum holds the samples after slot 0, as it does when a ring fills.
            if (to > 0) m_passSum += samples[t];
        }
        // When shrinking, the kept samples fill the new ring, so it is full and writes next at
        // slot 0, which holds the oldest kept sample.
        if (m_n > n) {
            full = true;
            slot = 0;
        } else {
            // Growing or keeping the size leaves the ring not full, so the window sum is unused
            // until the next wrap rebuilds it from the pass sum.
            m_windowSum = vec();
            slot = keep % n;
        }
    }
    m_samples = std::move(samples);
    m_lats = std::move(lats);
    m_lons = std::move(lons);
    m_times = std::move(times);
    m_n = n;
    m_full = full;
    m_slot = slot;
    return true;
}

bool CurrentTracker::Update(const vec& motion, long long nowSeconds, const position* gpsFix,
                            float periodMinutes, std::optional<MeasuredCurrent>* measured) {
    if (measured) measured->reset();
    // Dropping the period to 0 makes the next fix trigger a fresh Resize.
    if (!gpsFix) {
        if (m_n != 0) Clear();
        m_period = 0.0f;
        return false;
    }
    if (m_period != periodMinutes) Resize(periodMinutes, nowSeconds);
    if (m_n == 0) return false;

    // Motion is summed on every call, even when no sample is taken, so none is lost between
    // samples.
    m_accumulated += Cartesian(motion);
    if (nowSeconds - m_lastSample < 2) return false;
    m_lastSample = nowSeconds;

    const auto i = static_cast<std::size_t>(m_slot);
    m_passSum += m_accumulated;
    // At slot 0 the window sum is rebuilt from the pass sum (the last pass's slots 1 to n-1 plus
    // this sample) rather than by subtracting and adding, so differences from the running updates
    // do not carry over from pass to pass.
    if (m_slot == 0) {
        m_windowSum = m_passSum;
        m_passSum = vec();
    } else if (m_full) {
        m_windowSum -= m_samples[i];
        m_windowSum += m_accumulated;
    }
    m_samples[i] = m_accumulated;

    if (m_full) {
        const long long elapsed = nowSeconds - m_times[i];
        // A wall clock that stepped backwards gives no interval to measure over.
        if (elapsed > 0) {
            const position old(m_lats[i], m_lons[i]);
            const position expected = old + Polar(m_windowSum);
            const vec drift = *gpsFix - expected;
            MeasuredCurrent c;
            // Drift in NM times 3600 over elapsed seconds gives knots: 0.05 NM over 300 s is 0.6
            // kn.
            c.rateKn = static_cast<float>(drift.Range() * 3600.0 / static_cast<double>(elapsed));
            if (c.rateKn > MeasuredCurrent::kMaxRateKn) c.rateKn = MeasuredCurrent::kMaxRateKn;
            c.directionTrue = drift.Bearing();
            if (measured) *measured = c;
        }
    }

    // The fix is stored only after the measurement, because slot i first had to supply the old
    // one.
    m_lats[i] = gpsFix->Lat();
    m_lons[i] = gpsFix->Lon();
    m_times[i] = nowSeconds;
    m_accumulated = vec();
    m_slot = (m_slot + 1) % m_n;
    // The ring counts as full from its first wrap, so measuring starts with the sample that lands
    // in slot 0 on the second pass.
    if (m_slot == 0) m_full = true;
    return true;
}
