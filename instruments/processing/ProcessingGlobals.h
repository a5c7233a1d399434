#pragma once
// The settings and working values of instrument processing that other modules share.

#include <atomic>
#include <memory>

class UserVariables;
class CurrentTracker;

/// The numbers of the two variables that give the current in use: 32/33 entered by hand,
/// 34/35 measured, 36/37 tidal diamonds, 38/39 the outside current server.
extern std::atomic<int> g_currentRateVariable;
extern std::atomic<int> g_currentDirectionVariable;
/// The "current update (mins):" setting: the period after which the estimated and
/// dead-reckoned positions go back to the GPS fix, and the window of the measured current.
extern std::atomic<float> g_currentUpdateMinutes;

/// The user variables, created by the start-up loader after the variable table.
extern std::unique_ptr<UserVariables> g_userVariables;

/// Dead reckoning's clock: the wall-clock second of the last step (0 before the first) and of
/// the last reset to the GPS fix.
extern long long g_lastDrTime;
extern long long g_lastFixResetTime;
/// The measured current's tracker.
extern CurrentTracker g_currentTracker;

/// Back to the start-up state (tests): current 32/33, period 10 minutes, no user variables,
/// dead reckoning not started, tracker idle.
void ResetProcessingGlobals();
