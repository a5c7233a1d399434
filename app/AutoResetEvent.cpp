#include "AutoResetEvent.h"

#include <typeinfo>

#include "Clock.h"

namespace {
// How long one real-time wait lasts at most before the clock is asked again.
constexpr std::chrono::milliseconds kWaitSlice{10};
}  // namespace

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_cv.notify_one();
}

bool AutoResetEvent::WaitUntil(const Clock& clock, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_set) {
            m_set = false;
            return true;
        }
        const auto now = clock.SteadyNow();
        if (now >= deadline) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                          std::chrono::milliseconds(1);
        // The system clock's steady time is the condition variable's own: wait it out. Another
        // clock (a test's) moves on its own, so look at it again every slice.
        const bool systemClock = typeid(clock) == typeid(Clock);
        m_cv.wait_for(lock, systemClock ? left : std::min<std::chrono::milliseconds>(left, kWaitSlice));
    }
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_cv.wait_for(lock, timeout, [this] { return m_set; })) return false;
    m_set = false;
    return true;
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}
