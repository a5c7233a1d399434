#pragma once
// Conversions of the fields of a position report (see fleetpos.h for the line format). They read
// the field text only and never change it. Numbers are read the same whatever the process's
// locale: blanks are skipped, reading stops at the first character that cannot continue a
// decimal number, and text without a number reads as 0.

#include <cstdint>

#include "fleetpos.h"

/// The integer at the start of text, held to the int32 range.
std::int32_t ReadReportInteger(const char* text);

/// The decimal number at the start of text (an exponent is allowed); too large gives +-infinity.
double ReadReportNumber(const char* text);

/// As ReadReportNumber, rounded once to float.
float ReadReportFloat(const char* text);

/// A latitude or longitude field, "DD,MM.mmm" with a hemisphere mark, to 1/360000 degree: the
/// degrees' magnitude times 360000 plus the minutes times 6000, negated when the text holds any
/// of '-', 'w', 'W', 's', 'S', rounded with halves up; 180 degrees or more has 360 taken off
/// (once, so 190W stays -190 degrees). Beyond the int32 range the result is held at its limit.
std::int32_t ParseReportAngle(const char* field);

/// Time "HHMM" and date "DDMMMYY" into time: hour, minute, second 0, milliseconds 0, day, month
/// (left as it was when the letters name no month) and year (below 70: 2000 + year, else 1900 +
/// year). The day of the week is not touched.
void ParseReportTime(const char* timeText, const char* dateText, SYSTEMTIME* time);
