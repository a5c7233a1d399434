/*
 * Defines the shared objects and the current source settings, with manual entry (32/33) as the
 * default.
 */
#include "ShellGlobals.h"

std::unique_ptr<UserVariables> g_userVariables;

std::atomic<int> g_currentRateVariable{32};
std::atomic<int> g_currentDirectionVariable{33};
std::atomic<float> g_currentUpdateMinutes{0.0f};

void ResetCurrentSource() {
    g_currentRateVariable = 32;
    g_currentDirectionVariable = 33;
    g_currentUpdateMinutes = 0.0f;
}
