#pragma once
// The start display's "&Start" menu (menu 167's own pop-up).

#include "MenuTable.h"

/// The "&Start" pop-up: the line ends, the course, the wind hold, the countdown and the display
/// options.
MenuItemDef StartDisplayMenu();
