#pragma once
// Conversions of the race tools' calendar times (SystemTime) between UTC, local time and seconds
// since 1970.

#include "RaceGlobals.h"

/// Seconds since 1970 of a UTC time.
long long UtcSeconds(const SystemTime& utc);
/// Seconds since 1970 of a local time.
long long LocalSeconds(const SystemTime& local);
/// The UTC time of seconds since 1970.
SystemTime UtcTimeOf(long long seconds);
/// Local time fields of a UTC time, and back (the local fields may be out of range: they are
/// carried over, 25 hours being one day and one hour).
SystemTime LocalFromUtc(const SystemTime& utc);
SystemTime UtcFromLocal(const SystemTime& local);
