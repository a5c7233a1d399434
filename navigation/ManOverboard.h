#pragma once
// Man overboard: the point where it happened (g_mobPosition) and the boat's own position dead
// reckoned through the water since then (g_mobDrPosition). The once-a-second processing keeps the
// way back from the second to the first in variables 40 (bearing, magnetic) and 41 (range, NM).

#include <string>

/// Marks the man-overboard point at the boat's present position: the GPS position when it is
/// the position in use, else the dead-reckoning position (never the estimated one). Both
/// positions take it, with their remainders.
void ResetManOverboard();
/// The bearing back, "%3.0f" of variable 40.
std::string ManOverboardBearingText();
/// The range back, "%6.3f" of variable 41.
std::string ManOverboardRangeText();
