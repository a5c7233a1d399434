#pragma once
// The views fitted so far, so that the user can step back and forward through them. Every fit
// records its view; a step back or forward applies an older or newer one, and the next fit
// records it in place instead of adding an entry. The history keeps at most kMaxEntries views:
// the oldest goes when a new one would exceed it.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "Position.h"

/// One view: the mark end (first) and boat end (second), the view mode and the scale.
struct PositionPair {
    position first;
    position second;
    int32_t mode = 0;
    double scale = 0.0;
    int32_t valid = 0;  ///< 1 when the entry may be stepped forward to
};

class ZoomHistory {
public:
    static constexpr std::size_t kMaxEntries = 100;

    /// The entry to fill with the view just fitted, or null when this fit replays a step
    /// forward. Reuses the entry after the current one when there is one.
    PositionPair* Record();
    /// Returns the entry that was current and moves back one entry when there is one before it.
    PositionPair* Back();
    /// Moves to the next entry when it is valid and returns it (the next record is then
    /// skipped); null when there is none.
    PositionPair* Forward();
    /// The current entry has a valid next entry.
    bool CanForward() const;
    /// The current entry has a previous entry that is not the oldest.
    bool CanBack() const;
    std::size_t Size() const { return m_entries.size(); }

private:
    std::deque<PositionPair> m_entries;
    std::ptrdiff_t m_current = -1;
    bool m_navigating = false;
    bool m_skipNext = false;
};
