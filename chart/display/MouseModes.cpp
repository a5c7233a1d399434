/*
 * Implements the mouse mode stack and the display hold. After every change the stack tells its
 * owner whether it still holds a mode, and on a pop it restores the owner's cursor from the
 * uncovered entry. The hold keeps counted entries that the periodic update runs down through Tick,
 * which ends the mouse mode through the owner's callback.
 */
#include "MouseModes.h"

int MouseModeStack::Set(int mode) {
    if (mode == kModeNone) {
        if (!m_entries.empty()) m_entries.pop_back();
        // A cursor of 0 means none, so in that case the owner's cursor is left as it is.
        if (!m_entries.empty() && m_entries.back().cursor != 0 && m_modeCursor != nullptr)
            *m_modeCursor = m_entries.back().cursor;
    } else {
        const int top = Current();
        if (top == kModeZoomIn || top == kModeZoomOut || top == kModePan) m_entries.pop_back();
        m_entries.push_back({mode, 0});
    }
    if (m_onActive) m_onActive(!m_entries.empty());
    return mode;
}

bool MouseModeStack::PromoteArmed() {
    const int top = Current();
    if (top != kModeQuickRouteArmed && top != kModeDragWaypointArmed) return false;
    m_entries.pop_back();
    m_entries.push_back({top == kModeQuickRouteArmed ? kModeQuickRoute : kModeDragWaypoint,
                         m_modeCursor != nullptr ? *m_modeCursor : 0});
    if (m_onActive) m_onActive(true);
    return true;
}

void DisplayHold::Hold(int count, int commandId) {
    if (count <= 0) return;
    const int topCommand = Command();
    // A zoom or pan entry on top, or a full stack, is overwritten in place instead of pushed over.
    const bool replaceable = topCommand == 32803 || topCommand == 32805 || topCommand == 32834;
    if (m_top < kDepth - 1 && !replaceable) ++m_top;
    m_counts[static_cast<std::size_t>(m_top)] = count;
    m_commands[static_cast<std::size_t>(m_top)] = commandId;
}

int DisplayHold::SetCount(int n) {
    if (n == 0) {
        if (m_top >= 0) --m_top;
        return 0;
    }
    // On an empty stack, SetCount creates an entry with command 0.
    if (m_top < 0) {
        m_top = 0;
        m_commands[0] = 0;
    }
    m_counts[static_cast<std::size_t>(m_top)] = n;
    return n;
}

int DisplayHold::Tick() {
    if (m_top < 0) return 0;
    int& count = m_counts[static_cast<std::size_t>(m_top)];
    // Counts run down to 2 at the last. At that point the entry is popped and the mode ended. A
    // count of 1 is never changed here, so it holds until it is popped.
    if (count == 2) {
        count = 1;
        --m_top;
        if (m_endMode) m_endMode();
        return 1;
    }
    if (count > 2) --count;
    return count;
}
