/*
 * Copies the boat's present position into both man-overboard positions, and formats variables 40
 * and 41, with 0 as the fallback value, as the way back.
 */
#include "ManOverboard.h"

#include "NavPositions.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"

void ResetManOverboard() {
    const fineposition& source =
        g_currentPosition.load() == &g_gpsPosition ? g_gpsPosition : g_drPosition;
    g_mobPosition = source;
    g_mobDrPosition = source;
}

std::string ManOverboardBearingText() {
    return FormatText("%3.0f", static_cast<double>(VariableValueOr(40, 0.0f)));
}

std::string ManOverboardRangeText() {
    return FormatText("%6.3f", static_cast<double>(VariableValueOr(41, 0.0f)));
}
