#pragma once
// The globals of instrument communications. Written on the instruments thread, read anywhere
// one 32-bit value at a time.

#include <atomic>
#include <cstdint>

class InstrumentSystem;

/// The instrument-system manager, created by the start-up loader and deleted at exit.
extern InstrumentSystem* g_instrumentSystem;

/// Which GPS-port sentence feeds g_gpsPosition: 0 GGA, 1 GLL, 2 RMC.
extern std::atomic<int32_t> g_gpsSourceState;
/// Wall-clock second when a GPS-port sentence last gave a position.
extern std::atomic<int32_t> g_lastGpsFixTime;
/// 1 while the GPS port delivers fixes (positions in the instrument stream are then ignored).
extern std::atomic<int32_t> g_gpsPortActive;

/// Back to the start-up values (tests).
void ResetCommsGlobals();
