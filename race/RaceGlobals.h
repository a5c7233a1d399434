#pragma once
// Race-tool settings shared with the rest of the program: the race start time, the start
// display's choice of adjustment tables and the laser's distance from the bow.

#include <atomic>
#include <cstdint>

/// A calendar time as the platform's system-time record holds it (UTC here).
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;      ///< 1 to 12
    uint16_t dayOfWeek = 0;  ///< 0 Sunday to 6
    uint16_t day = 0;        ///< 1 to 31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

/// The present UTC time of the clock in use.
SystemTime CurrentUtcTime();

/// The race start (UTC); set at start-up from "starttimeutc.d", read and changed by the race tools.
extern SystemTime g_raceStartTime;
/// Set by the start display: the once-a-second wind corrections then use the two start
/// adjustment tables.
extern std::atomic<bool> g_useStartTables;
/// The laser range finder's distance behind the bow, feet (kept in "j_nav31.d").
extern std::atomic<float> g_laserToBow;

/// Puts the race globals back to their initial values (tests).
void ResetRaceGlobals();
