/*
 * Reads the caps, num and scroll lock lights through the X11 keyboard extension; without an X11
 * display, or in a build without X11, it returns nullopt.
 */
#include "KeyboardLocks.h"

#include <QGuiApplication>

#if VELTRANE_HAVE_X11
#include <X11/XKBlib.h>
#endif

std::optional<KeyboardLocks> ReadKeyboardLocks() {
#if VELTRANE_HAVE_X11
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return std::nullopt;
    // The lights by their names, which every keyboard map gives them.
    auto light = [display](const char* name) {
        int on = 0;
        // With only_if_exists True, a name the server does not know gives atom 0, and that light
        // reads as off.
        const Atom atom = XInternAtom(display, name, True);
        return atom != 0 &&
               XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) &&
               on != 0;
    };
    return KeyboardLocks{light("Caps Lock"), light("Num Lock"), light("Scroll Lock")};
#else
    return std::nullopt;
#endif
}
