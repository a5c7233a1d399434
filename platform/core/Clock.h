#pragma once
// The clock every timed part of the program asks, so that tests can run "once a second" logic
// without sleeping: steady time for periods, wall-clock time for the seconds of the day.

#include <chrono>
#include <mutex>

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point SteadyNow() const;
    virtual std::chrono::system_clock::time_point WallNow() const;
};

/// The clock in use (the system clock unless a test installed another).
Clock& GetClock();
/// Installs a clock; nullptr goes back to the system clock. The caller keeps ownership.
void SetClock(Clock* clock);

/// Whole seconds since 1970 UTC on the clock in use.
long long WallSeconds();

/// A clock that moves only when told to.
class ManualClock : public Clock {
public:
    ManualClock();
    std::chrono::steady_clock::time_point SteadyNow() const override;
    std::chrono::system_clock::time_point WallNow() const override;
    /// Moves both clocks forward by d.
    void Advance(std::chrono::nanoseconds d);
    /// Sets the wall clock alone (as a GPS time sync does); the steady clock does not move.
    void SetWall(std::chrono::system_clock::time_point t);

private:
    mutable std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_steady;
    std::chrono::system_clock::time_point m_wall;
};
