/*
 * Defines the shared processing state with its start-up values. ResetProcessingGlobals puts each
 * value back and starts a fresh tracker at the present wall-clock second.
 */
#include "ProcessingGlobals.h"

#include "Clock.h"
#include "CurrentTracker.h"
#include "UserVariables.h"

std::atomic<int> g_currentRateVariable{32};
std::atomic<int> g_currentDirectionVariable{33};
std::atomic<float> g_currentUpdateMinutes{0.0f};
std::unique_ptr<UserVariables> g_userVariables;
long long g_lastDrTime = 0;
long long g_lastFixResetTime = 0;
CurrentTracker g_currentTracker;

void ResetProcessingGlobals() {
    g_currentRateVariable = 32;
    g_currentDirectionVariable = 33;
    g_currentUpdateMinutes = 0.0f;
    g_userVariables.reset();
    g_lastDrTime = 0;
    g_lastFixResetTime = 0;
    g_currentTracker = CurrentTracker(WallSeconds());
}
