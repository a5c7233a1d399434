/*
 * Supplies the clock the process reads. A plain Clock returns the real steady and wall clocks. An
 * atomic pointer lets SetClock install another Clock, such as a ManualClock, and GetClock and
 * WallSeconds then read that one. ManualClock keeps both times under one mutex, and they move only
 * through Advance and SetWall.
 */
#include "Clock.h"

#include <atomic>

std::chrono::steady_clock::time_point Clock::SteadyNow() const {
    return std::chrono::steady_clock::now();
}
std::chrono::system_clock::time_point Clock::WallNow() const {
    return std::chrono::system_clock::now();
}

namespace {
Clock g_systemClock;
// Atomic so that GetClock and SetClock may be called from different threads. Only the pointer is
// stored, so an installed clock must outlive every GetClock reference taken from it.
std::atomic<Clock*> g_clock{&g_systemClock};
}  // namespace

Clock& GetClock() { return *g_clock.load(); }
// Null puts the built-in system clock back rather than leaving a null pointer for GetClock to
// dereference.
void SetClock(Clock* clock) { g_clock.store(clock != nullptr ? clock : &g_systemClock); }

long long WallSeconds() {
    // duration_cast drops the fraction, so 1.9 s past the epoch gives 1.
    return std::chrono::duration_cast<std::chrono::seconds>(
               GetClock().WallNow().time_since_epoch())
        .count();
}

ManualClock::ManualClock()
    : m_steady(std::chrono::steady_clock::time_point{} + std::chrono::hours(1)),
      m_wall(std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours(12)) {}

std::chrono::steady_clock::time_point ManualClock::SteadyNow() const {
    std::lock_guard lock(m_mutex);
    return m_steady;
}
std::chrono::system_clock::time_point ManualClock::WallNow() const {
    std::lock_guard lock(m_mutex);
    return m_wall;
}
void ManualClock::Advance(std::chrono::nanoseconds d) {
    std::lock_guard lock(m_mutex);
    m_steady += d;
    // The wall clock takes d in its own tick, truncated when that tick is coarser than a
    // nanosecond.
    m_wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
}
void ManualClock::SetWall(std::chrono::system_clock::time_point t) {
    std::lock_guard lock(m_mutex);
    m_wall = t;
}
