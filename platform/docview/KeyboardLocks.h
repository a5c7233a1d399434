#pragma once
// The keyboard's lock lights (caps, num and scroll lock), for the status bar's indicator panes.

#include <optional>

struct KeyboardLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

/// The locks as the display server reports them; nullopt where it cannot tell (no X11 display:
/// a Wayland session or the offscreen platform).
std::optional<KeyboardLocks> ReadKeyboardLocks();
