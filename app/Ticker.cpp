/*
 * Each timer message either runs the periodic update and the full window refresh, or refreshes
 * only the active window; any hook left unset is skipped.
 */
#include "Ticker.h"

#include <utility>

#include "Clock.h"

Ticker::Ticker(std::function<void()> periodicUpdate, TickHooks hooks)
    : m_periodicUpdate(std::move(periodicUpdate)), m_hooks(std::move(hooks)) {}

void Ticker::OnTick() {
    const long long now = WallSeconds();
    if (now != m_lastSecond) {
        m_lastSecond = now;
        if (m_periodicUpdate) m_periodicUpdate();
        if (m_hooks.refreshMainWindows) m_hooks.refreshMainWindows();
    } else if (!m_hooks.refreshActiveWindow || !m_hooks.refreshActiveWindow()) {
        return;
    }
    if (m_hooks.refreshDataBar) m_hooks.refreshDataBar();
}
