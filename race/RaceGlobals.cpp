/*
 * Defines the race tools' shared settings with their initial values, and builds a calendar UTC
 * time from the clock's wall time.
 */
#include "RaceGlobals.h"

#include <chrono>

#include "Clock.h"

SystemTime g_raceStartTime;
std::atomic<bool> g_useStartTables{false};
std::atomic<float> g_laserToBow{36.0f};

SystemTime CurrentUtcTime() {
    using namespace std::chrono;
    const auto now = GetClock().WallNow();
    // Flooring to whole days splits the time into a date and the time since midnight. This keeps
    // the hour to millisecond fields in range even for times before 1970.
    const auto days = floor<std::chrono::days>(now);
    const year_month_day ymd{days};
    const hh_mm_ss hms{floor<milliseconds>(now - days)};
    SystemTime t;
    t.year = static_cast<uint16_t>(int(ymd.year()));
    t.month = static_cast<uint16_t>(unsigned(ymd.month()));
    t.day = static_cast<uint16_t>(unsigned(ymd.day()));
    // c_encoding numbers the days 0 for Sunday to 6.
    t.dayOfWeek = static_cast<uint16_t>(weekday{days}.c_encoding());
    t.hour = static_cast<uint16_t>(hms.hours().count());
    t.minute = static_cast<uint16_t>(hms.minutes().count());
    t.second = static_cast<uint16_t>(hms.seconds().count());
    t.milliseconds = static_cast<uint16_t>(hms.subseconds().count());
    return t;
}

void ResetRaceGlobals() {
    // These values must stay equal to the initialisers of the definitions above.
    g_raceStartTime = SystemTime{};
    g_useStartTables = false;
    g_laserToBow = 36.0f;
}
