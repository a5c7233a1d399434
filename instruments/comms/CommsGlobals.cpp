/*
 * Defines the comms globals; ResetCommsGlobals zeroes the three GPS atomics but leaves
 * g_instrumentSystem as it is.
 */
#include "CommsGlobals.h"

InstrumentSystem* g_instrumentSystem = nullptr;
std::atomic<int32_t> g_gpsSourceState{0};
std::atomic<int32_t> g_lastGpsFixTime{0};
std::atomic<int32_t> g_gpsPortActive{0};

void ResetCommsGlobals() {
    g_gpsSourceState = 0;
    g_lastGpsFixTime = 0;
    g_gpsPortActive = 0;
}
