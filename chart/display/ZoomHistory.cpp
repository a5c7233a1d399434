/*
 * Holds fitted views in a deque capped at kMaxEntries, with a current index that Back and Forward
 * move and that Record then fills.
 */
#include "ZoomHistory.h"

PositionPair* ZoomHistory::Record() {
    if (m_skipNext) {
        m_skipNext = false;
        return nullptr;
    }
    const auto next = m_current + 1;
    if (next >= static_cast<std::ptrdiff_t>(m_entries.size())) {
        // At the cap the oldest entry goes and the index shifts down: with 100 entries and current
        // 99, the front is popped, current becomes 98, then 99 again below.
        if (m_entries.size() >= kMaxEntries) {
            m_entries.pop_front();
            --m_current;
        }
        m_entries.emplace_back();
    }
    m_current = m_current + 1;
    PositionPair* entry = &m_entries[static_cast<std::size_t>(m_current)];
    entry->valid = 1;
    // A fresh fit, not one after Back or Forward, makes every newer entry unreachable by Forward.
    if (!m_navigating)
        for (auto i = static_cast<std::size_t>(m_current) + 1; i < m_entries.size(); ++i)
            m_entries[i].valid = 0;
    m_navigating = false;
    return entry;
}

PositionPair* ZoomHistory::Back() {
    m_navigating = true;
    if (m_current < 0) return nullptr;
    PositionPair* was = &m_entries[static_cast<std::size_t>(m_current)];
    // Back stops at entry 0 but still returns it.
    if (m_current > 0) --m_current;
    return was;
}

PositionPair* ZoomHistory::Forward() {
    m_navigating = true;
    if (!CanForward()) return nullptr;
    ++m_current;
    m_skipNext = true;
    return &m_entries[static_cast<std::size_t>(m_current)];
}

bool ZoomHistory::CanForward() const {
    if (m_current < 0) return false;
    const auto next = static_cast<std::size_t>(m_current) + 1;
    return next < m_entries.size() && m_entries[next].valid != 0;
}

bool ZoomHistory::CanBack() const { return m_current >= 2; }
