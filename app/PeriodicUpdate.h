#pragma once
// The once-a-second update, run by the tick on the user-interface thread: the values derived
// from the instruments, the logs, the averages, the tidal stream and the magnetic variation.
//
// Order of one update: corrected true wind and ground wind; polar targets and performance;
// navigation values towards the mark; two-boat comparison; data log; running averages; tidal
// stream and current server (every 31 s, only with tidal diamonds loaded); wind averages; log
// files; laser wind average; magnetic variation (on UTC seconds that are multiples of 300).
// The first call only starts the tidal timer.

#include <cstdint>

/// Corrected true wind (variables 7, 8, 9) through the adjustment tables, unless the instrument
/// system computes its own (KRX) or there is none; then the ground wind (10, 11) from the
/// corrected true wind less the current in use.
void UpdateWindCorrections();
/// Polar targets and performance percentages (variables 22 to 28 and the target apparent wind
/// angle less leeway).
void UpdatePerformanceValues();
/// Tidal stream from the diamonds at the boat (36, 37) and the outside current server's current
/// (38, 39), for now in seconds since 1970.
void UpdateTidalCurrent(int32_t now);

class PeriodicUpdate {
public:
    /// Seconds that must have passed (more than this) between two tidal updates.
    static constexpr long long kTidalIntervalSeconds = 30;
    /// The magnetic variation is recomputed on UTC seconds divisible by this.
    static constexpr long long kVariationPeriodSeconds = 300;

    /// One update; the time comes from the clock in use.
    void Run();
    /// Forgets the tidal timer: the next Run is a first call again.
    void Reset() { m_lastTidalUpdate = kFirstCall; }

private:
    static constexpr long long kFirstCall = -999;
    long long m_lastTidalUpdate = kFirstCall;
};

/// The program's periodic update (the tick runs it).
PeriodicUpdate& ProgramPeriodicUpdate();
