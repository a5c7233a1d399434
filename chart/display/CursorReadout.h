#pragma once
// The texts the chart view shows for the cursor: its position, and its magnetic bearing and
// range from the boat.
#include <string>

#include "Position.h"

/// "%s %s" of the latitude and longitude texts.
std::string CursorPositionText(position cursor);

/// Bearing (made magnetic with the variation, degrees east) and range (NM) from the boat to the
/// cursor: "%03.0f° %04.2f" below 9.99 NM, "%04.1f" below 99.9, "%4.1f" below 999.9, "%4.0f"
/// below 9999.999; beyond that 10000 is taken off and "%4.0f" used. The degree sign is UTF-8.
std::string RangeBearingText(float rangeNm, float trueBearingDeg, float variationDeg);
