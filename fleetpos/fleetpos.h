/* fleetpos: reads one position report of a competing boat.
 *
 * A report is one line of text, at most 127 characters (longer lines are cut there), ended by a
 * newline (a carriage return before it is dropped) or by the end of the text; fields are
 * separated by semicolons, at most 20 are kept:
 *
 *   0 placing in the fleet       integer
 *   1 boat code                  text, blanks included (the key of the competitor list)
 *   2 latitude                   DD,MM.mmm  with a hemisphere mark (see FP_getdata)
 *   3 longitude                  DDD,MM.mmm with a hemisphere mark
 *   4 time of the report         HHMM
 *   5 date of the report         DDMMMYY, e.g. 13NOV01 (years below 70 are 20xx)
 *   6 wind direction             degrees
 *   7 wind speed                 knots
 *   8 distance to the finish     nautical miles
 *   9 a further number           kept by the caller
 *  10 "DR" when dead-reckoned
 *
 *   e.g.  3;Blue Streak;50,30.5N;001,12.25W;0905;13NOV01;225;14.5;312.0;0;DR
 *
 * The library keeps one stored line for the whole process and takes no lock: call it from one
 * thread at a time. It reports no errors; text that cannot be read gives 0, so the caller checks
 * the values it receives.
 */
#ifndef VELTRANE_FLEETPOS_H
#define VELTRANE_FLEETPOS_H

#include <stdint.h>

#if defined(__GNUC__)
#define FP_EXPORT __attribute__((visibility("default")))
#else
#define FP_EXPORT
#endif

#ifndef VELTRANE_SYSTEMTIME_DEFINED
#define VELTRANE_SYSTEMTIME_DEFINED
/* A date and time as eight 16-bit fields, laid out as the Windows structure of this name. */
typedef struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth; /* 1..12 */
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
} SYSTEMTIME;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Stores a copy of line (at most its first 127 characters; line must be a terminated text or
 * hold at least 127 characters) and splits it into fields. Returns the number of fields, 0..20.
 * Every text handed out before becomes invalid. */
FP_EXPORT int FP_storestring(const char* line);

/* The boat code (field 1) of the stored line; empty text when the line has no field 1. Valid
 * until the next FP_storestring. */
FP_EXPORT const char* FP_getboatID(void);

/* Converts the fields of the stored line. A field the line does not have reads as empty text.
 *  placing                field 0
 *  latitude, longitude    fields 2 and 3 in 1/360000 degree, north and east positive: degrees
 *                         before the comma, decimal minutes after it; negative when the field
 *                         holds any of '-', 'w', 'W', 's', 'S' anywhere; a result of 180
 *                         degrees or more has 360 degrees taken off
 *  deadReckoned           1 when field 10 is exactly "DR", else 0
 *  time                   year, month, day from field 5 and hour, minute from field 4; second
 *                         and milliseconds 0; the day of the week is left as it was, and so is
 *                         the month when field 5 names none
 *  windDirectionDeg, windSpeedKn, distanceToFinishNm, further:  fields 6, 7, 8 and 9
 * Calling it again on the same line gives the same values. All pointers must be valid. */
FP_EXPORT void FP_getdata(int16_t* placing, int32_t* latitude, int32_t* longitude,
                          int16_t* deadReckoned, SYSTEMTIME* time, float* windDirectionDeg,
                          float* windSpeedKn, float* distanceToFinishNm, float* further);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_FLEETPOS_H */
