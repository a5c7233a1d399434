/*
 * Builds the cursor's position text, and its magnetic bearing and range from the boat, using the
 * C-locale formatter.
 */
#include "CursorReadout.h"

#include <cstdio>

#include "CNumbers.h"

std::string CursorPositionText(position cursor) {
    std::string text = cursor.LatitudeText();
    text += " ";
    text += cursor.LongitudeText();
    return text;
}

std::string RangeBearingText(float rangeNm, float trueBearingDeg, float variationDeg) {
    // True bearing minus east variation gives magnetic: 5° true with 10° variation gives -5, which
    // becomes 355. Values that would print as 360, such as 359.6, become -0.4 and are then set to
    // 0.
    float b = trueBearingDeg - variationDeg;
    if (b < -0.5f) b += 360.0f;
    if (b >= 359.5f) b -= 360.0f;
    if (b < 0.0f) b = 0.0f;
    double r = rangeNm;
    const char* format = "%03.0f\u00b0 %4.0f";
    if (r < 9.99)
        format = "%03.0f\u00b0 %04.2f";
    else if (r < 99.9)
        format = "%03.0f\u00b0 %04.1f";
    else if (r < 999.9)
        format = "%03.0f\u00b0 %4.1f";
    else if (r >= 9999.999)
        r -= 10000.0;
    char buf[48];
    CSnprintf(buf, sizeof buf, format, static_cast<double>(b), r);
    return buf;
}
