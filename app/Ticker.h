#pragma once
// The application's tick: the main frame's 200 ms timer calls OnTick on the user-interface
// thread. Once per new wall-clock second it runs the periodic update and asks every open main
// window to redraw; between seconds it redraws only the active window (when that is the
// navigation or start display) and then the data bar.
//
// The desktop side attaches to it through plain callbacks, so the tick itself knows no window.

#include <functional>

/// What the tick asks of the windows.
struct TickHooks {
    /// Once a second, after the periodic update: update the views of every open main window
    /// with the once-a-second hint (navigation, next leg, wind plot, list route, show data,
    /// instruments, start display, two-boat view, then each time-series window).
    std::function<void()> refreshMainWindows;
    /// Between seconds: false when there is no active child window or it has no document (the
    /// tick then ends without refreshing the data bar); otherwise update the active document's
    /// views when it is the navigation or the start display document, and return true.
    std::function<bool()> refreshActiveWindow;
    /// The last step of every tick that did not end early: repaint the main frame's data bar.
    std::function<void()> refreshDataBar;
};

class Ticker {
public:
    /// periodicUpdate runs once per new second (the program passes RunPeriodicUpdate).
    explicit Ticker(std::function<void()> periodicUpdate, TickHooks hooks = {});

    /// One timer message. Reads the wall-clock second of the clock in use; a second different
    /// from the last one handled is a new second. A clock set back (a GPS time sync) counts as
    /// a new second at once, so the once-a-second work never waits for the clock to catch up.
    void OnTick();

    void SetHooks(TickHooks hooks) { m_hooks = std::move(hooks); }
    /// The last wall-clock second handled (0 before the first tick).
    long long LastSecond() const { return m_lastSecond; }

private:
    std::function<void()> m_periodicUpdate;
    TickHooks m_hooks;
    long long m_lastSecond = 0;
};
