/*
 * Converts between SystemTime fields and seconds since 1970 through the C library's struct tm.
 * timegm and gmtime_r handle UTC; mktime and localtime_r use the machine's time zone.
 */
#include "RaceTime.h"

#include <ctime>

namespace {

std::tm TmOf(const SystemTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A value of -1 lets mktime decide for itself whether daylight saving applies to the local
    // time.
    tm.tm_isdst = -1;
    return tm;
}

SystemTime SystemTimeOf(const std::tm& tm) {
    SystemTime t;
    t.year = static_cast<uint16_t>(tm.tm_year + 1900);
    t.month = static_cast<uint16_t>(tm.tm_mon + 1);
    t.day = static_cast<uint16_t>(tm.tm_mday);
    t.dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    t.hour = static_cast<uint16_t>(tm.tm_hour);
    t.minute = static_cast<uint16_t>(tm.tm_min);
    t.second = static_cast<uint16_t>(tm.tm_sec);
    // Milliseconds stay 0, because struct tm holds whole seconds.
    return t;
}

}  // namespace

long long UtcSeconds(const SystemTime& utc) {
    std::tm tm = TmOf(utc);
    // The milliseconds and dayOfWeek of the input are not used.
    return static_cast<long long>(timegm(&tm));
}

SystemTime UtcTimeOf(long long seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return SystemTimeOf(tm);
}

SystemTime LocalFromUtc(const SystemTime& utc) {
    // The local fields come from the same instant: UTC fields become seconds, and those seconds
    // become local fields.
    const auto t = static_cast<std::time_t>(UtcSeconds(utc));
    std::tm tm{};
    localtime_r(&t, &tm);
    return SystemTimeOf(tm);
}

SystemTime UtcFromLocal(const SystemTime& local) {
    std::tm tm = TmOf(local);
    // mktime normalises out-of-range fields before the result is turned back into UTC fields.
    return UtcTimeOf(static_cast<long long>(std::mktime(&tm)));
}

long long LocalSeconds(const SystemTime& local) {
    std::tm tm = TmOf(local);
    return static_cast<long long>(std::mktime(&tm));
}
