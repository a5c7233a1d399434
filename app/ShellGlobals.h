#pragma once
// The objects the start-up loader creates and the settings it reads, shared by the worker
// threads, the tick and the windows.
//
// The owned objects live from StartUp to ShutDown; null before and after. The current source
// settings come from "j_nav31.d" and the navigation options.

#include <atomic>
#include <memory>

#include "UserVariables.h"

extern std::unique_ptr<UserVariables> g_userVariables;

/// Numbers of the two variables that give the current in use: 32/33 entered by hand, 34/35
/// measured, 36/37 tidal diamonds, 38/39 outside current server.
extern std::atomic<int> g_currentRateVariable;
extern std::atomic<int> g_currentDirectionVariable;
/// Minutes after which the estimated positions are reset to the GPS fix and over which the
/// current is measured.
extern std::atomic<float> g_currentUpdateMinutes;

/// Puts the current source settings back to their initial values (tests).
void ResetCurrentSource();
