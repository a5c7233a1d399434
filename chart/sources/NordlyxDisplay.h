#pragma once
// The program's one Nordlyx engine with its drawing, and its set-up for the screen: the colour
// table chosen by the colour mode (profile "nordlyx"/"palette"), the sixteen colour slots, the
// three fonts by screen size.

#include <cstdint>

#include "NordlyxDraw.h"
#include "NordlyxEngine.h"

struct NordlyxDisplay {
    nordlyx::NordlyxEngine engine;
    nordlyx::NordlyxDrawer drawer{engine};
};

/// The program's engine (the chart layer, the shoreline layer and the chart view's readouts
/// share it).
NordlyxDisplay& TheNordlyxDisplay();

/// Colour modes: 0 and any value not listed the normal chart colours, 1 the 16-colour table,
/// 100 grey, 101 grey without sea tints. 16 colours 0xRRGGBB.
const uint32_t* NordlyxColourTable(int colourMode);

/// Starts the engine, shows the colour mode's warning (modes 1, 100, 101), sets the colour slots
/// and the fonts (character heights 11, 13, 16 pixels on a screen larger than 800 x 600, else
/// 9, 11, 13). Returns 1; a refused colour slot or font gives its code (1001-1019).
int SetUpNordlyxDisplay(int colourMode, int screenWidth, int screenHeight);
/// Releases the engine.
void ReleaseNordlyxDisplay();
/// Escape waiting in the chart view (set by the view on a key-down of Escape, cleared when the
/// key goes up); the drawing polls it between layers and while a notice waits.
bool EscapeKeyPressed();
void SetEscapeKeyPressed(bool down);
/// Called with an engine error code before the layer gives up its chart; returns 1.
int ErrorHook(int code);
