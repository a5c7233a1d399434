#pragma once
// The chart view's mouse modes and its display hold.
//
// The left button's meaning depends on the mouse mode on top of a small stack; a zoom or pan
// mode replaces another zoom or pan mode instead of stacking on it. The display hold, a stack of
// at most five {count, command} entries, stops the view's periodic redraw while the user works:
// a count of 1 holds until the entry is popped, a larger count counts down on each periodic
// update and, on reaching 1, ends the mouse mode.
#include <array>
#include <deque>
#include <functional>

/// Mouse modes (the value on the stack).
enum MouseMode : int {
    kModeNone = -1,
    kModeZoomIn = 0,
    kModeZoomOut = 1,
    kModePan = 2,
    kModeQuickRoute = 3,
    kModeQuickRouteArmed = 4,
    kModeMesh = 5,
    kModeDragWaypoint = 6,
    kModeDragWaypointArmed = 7,
    kModeGribArea = 8,
};

class MouseModeStack {
public:
    /// modeCursor: the owner's cursor of the modes, set to the cursor of the entry uncovered by
    /// a pop; onActive: told whether the stack holds an entry after every change.
    MouseModeStack(int* modeCursor, std::function<void(bool active)> onActive)
        : m_modeCursor(modeCursor), m_onActive(std::move(onActive)) {}

    /// -1 pops the top entry; another mode is pushed, after popping a zoom or pan mode on top.
    /// Returns the mode.
    int Set(int mode);
    /// The top entry's mode is mode (an empty stack is mode -1).
    bool Is(int mode) const { return Current() == mode; }
    /// The top entry's mode, -1 when empty.
    int Current() const { return m_entries.empty() ? kModeNone : m_entries.back().mode; }
    /// The top entry's cursor (a spare slot when empty); 0 for none.
    int& TopCursor() { return m_entries.empty() ? m_spare : m_entries.back().cursor; }
    int TopIndex() const { return static_cast<int>(m_entries.size()) - 1; }
    /// An armed quick route (4) or drag (7) on top becomes active (3 or 6) with the owner's
    /// cursor; true when one was promoted.
    bool PromoteArmed();

private:
    struct Entry {
        int mode;
        int cursor;
    };
    std::deque<Entry> m_entries;
    int m_spare = 0;
    int* m_modeCursor;
    std::function<void(bool)> m_onActive;
};

class DisplayHold {
public:
    static constexpr int kDepth = 5;

    /// endMode: ends the owner's mouse mode (when a counted hold expires).
    explicit DisplayHold(std::function<void()> endMode = {}) : m_endMode(std::move(endMode)) {}
    void SetOwner(std::function<void()> endMode) { m_endMode = std::move(endMode); }

    /// A hold of count for a command; nothing when count <= 0. The top entry is replaced when it
    /// belongs to a zoom or pan command (32803, 32805, 32834) or the stack is full.
    void Hold(int count, int commandId);
    /// 0 pops the top entry and returns 0; otherwise the top count (an empty stack gets an
    /// entry) becomes n.
    int SetCount(int n);
    int Count() const { return m_top < 0 ? 0 : m_counts[static_cast<std::size_t>(m_top)]; }
    int Command() const { return m_top < 0 ? 0 : m_commands[static_cast<std::size_t>(m_top)]; }
    /// One periodic update: a count above 2 counts down; a count of 2 pops the entry and ends
    /// the mouse mode (result 1). 0 when empty; else the new count.
    int Tick();
    int Top() const { return m_top; }

private:
    int m_top = -1;
    std::array<int, kDepth> m_counts{};
    std::array<int, kDepth> m_commands{};
    std::function<void()> m_endMode;
};
