/*
 * Holds the program's single Nordlyx display and sets it up. A colour table picked by mode fills
 * the engine's sixteen slots, three fonts sized by screen are created, and the drawer is handed
 * the escape poll. An atomic flag carries the Escape key's state from the view's setter to the
 * drawing's poll.
 */
#include "NordlyxDisplay.h"

#include <atomic>

#include "UiServices.h"

namespace {

const uint32_t kNormal[16] = {0x000000, 0x0000FF, 0x62AB74, 0x3CBED9, 0xFF0000, 0xC800FF,
                              0xB99653, 0xFFFFFF, 0x808080, 0xC5EBF4, 0x00FF00, 0x00FFFF,
                              0xFF0000, 0x800080, 0xF6C86E, 0xFFFFFF};
const uint32_t kSixteen[16] = {0x000000, 0x0000FF, 0x008000, 0x00C0C0, 0x800000, 0x800080,
                               0x808000, 0xFFFFFF, 0x808080, 0x00FFFF, 0x00FF00, 0x00FFFF,
                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
const uint32_t kGrey[16] = {0x000000, 0x000000, 0xA0A0A0, 0xC0C0C0, 0x000000, 0x000000,
                            0x404040, 0xFFFFFF, 0x404040, 0xE0E0E0, 0x000000, 0x000000,
                            0x000000, 0x000000, 0x606060, 0xFFFFFF};
const uint32_t kGreyNoSea[16] = {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000,
                                 0x404040, 0xFFFFFF, 0x404040, 0xFFFFFF, 0x000000, 0x000000,
                                 0x000000, 0x000000, 0x606060, 0xFFFFFF};

const char kSixteenColourWarning[] =
    "Windows is setup in 16 colour mode and therefore some areas will be defined as patterns and "
    "the colours will not be accurate to the paper chart colours. Configure Windows for 256 "
    "colours or true colours to obtain colours closer to the paper chart colours.";

// Atomic, so the view's store and the drawing's poll need no lock.
std::atomic<bool> g_escape{false};

}  // namespace

NordlyxDisplay& TheNordlyxDisplay() {
    // A function-local static: built on the first call, the same object on every later one.
    static NordlyxDisplay display;
    return display;
}

const uint32_t* NordlyxColourTable(int mode) {
    switch (mode) {
    case 1: return kSixteen;
    case 100: return kGrey;
    case 101: return kGreyNoSea;
    // Mode 0 and any unlisted mode.
    default: return kNormal;
    }
}

int SetUpNordlyxDisplay(int colourMode, int screenWidth, int screenHeight) {
    NordlyxDisplay& d = TheNordlyxDisplay();
    d.engine.Init(2);
    d.engine.SetScreenWidth(screenWidth);
    // The screen is a true-colour device: the normal table unless a mode asks for another.
    if (colourMode == 1) Ui().MessageBox(kSixteenColourWarning, MB_ICONWARNING, "WARNING");
    if (colourMode == 100) Ui().MessageBox("Grey Scales selected.", MB_ICONWARNING, "WARNING");
    if (colourMode == 101)
        Ui().MessageBox("Grey Scales (No sea tints) selected.", MB_ICONWARNING, "WARNING");
    const uint32_t* table = NordlyxColourTable(colourMode);
    for (int slot = 0; slot < 16; ++slot)
        if (d.engine.SetColour(slot, table[slot]) != 1) return 1001 + slot;
    // Both dimensions must exceed the limit: 1024 x 768 is large, but 800 x 600 itself is not.
    const bool large = screenWidth > 800 && screenHeight > 600;
    const int heights[3] = {large ? 11 : 9, large ? 13 : 11, large ? 16 : 13};
    for (int i = 0; i < 3; ++i)
        if (!d.drawer.CreateFont(i, heights[i], 300, "MS Sans")) return 1017 + i;
    d.drawer.SetEscapePoll(EscapeKeyPressed);
    return 1;
}

void ReleaseNordlyxDisplay() { TheNordlyxDisplay().engine.Release(); }

bool EscapeKeyPressed() { return g_escape.load(); }
void SetEscapeKeyPressed(bool down) { g_escape.store(down); }

// The code is ignored.
int ErrorHook(int) { return 1; }
