#pragma once
// An auto-reset event: Set wakes one waiter (or the next one to wait) and clears itself as the
// wait returns. The worker threads' stop chain is made of these.

#include <chrono>
#include <condition_variable>
#include <mutex>

class Clock;

class AutoResetEvent {
public:
    void Set();
    /// Waits until the event is set or the clock reaches deadline; true when set (and cleared).
    /// The clock may be a test's manual clock: the wait then looks at it every few milliseconds
    /// of real time.
    bool WaitUntil(const Clock& clock, std::chrono::steady_clock::time_point deadline);
    /// Waits at most timeout of real time; true when set (and cleared).
    bool WaitFor(std::chrono::milliseconds timeout);
    /// Clears the event without waiting.
    void Reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};
