// The steps of the program's worker threads.

#include <chrono>
#include <mutex>

#include "Clock.h"
#include "LaserInput.h"
#include "ProcessingGlobals.h"
#include "SharedMemoryExchange.h"
#include "ShellLinks.h"
#include "UserVariables.h"
#include "WorkerThreads.h"

namespace {

// The instruments thread's clock for the user variables: milliseconds since the poll state was
// last reset (start-up; without a reset, the first poll), and the deadline that moves forward by
// whole periods. This is the only pacing of the user variables: UserVariables::Update runs one
// pass whenever it is called.
std::mutex g_pollMutex;
bool g_pollClockStarted = false;
std::chrono::steady_clock::time_point g_pollClockStart;
double g_userVariablesDeadline = -1.0;

void StartPollClock() {
    g_pollClockStart = GetClock().SteadyNow();
    g_pollClockStarted = true;
}

double PollClockMs() {
    if (!g_pollClockStarted) StartPollClock();
    return std::chrono::duration<double, std::milli>(GetClock().SteadyNow() - g_pollClockStart)
        .count();
}

}  // namespace

bool UserVariablesDue(double* deadlineMs, double clockMs) {
    // The deadline moves by whole periods, so after a slow start it catches up one period per
    // poll; never more than one pass per poll.
    if (*deadlineMs + kUserVariablesPeriodMs < clockMs) {
        *deadlineMs += kUserVariablesPeriodMs;
        return true;
    }
    return false;
}

void ResetPollCommsState() {
    std::lock_guard lock(g_pollMutex);
    StartPollClock();
    g_userVariablesDeadline = -1.0;
}

void PollComms() {
    if (InstrumentSystemExists()) {
        PollInstrumentSystem();
        bool runUserVariables = false;
        {
            std::lock_guard lock(g_pollMutex);
            runUserVariables = UserVariablesDue(&g_userVariablesDeadline, PollClockMs());
        }
        if (runUserVariables && g_userVariables) g_userVariables->Update();
    }
    PollTwoBoatLink();
}

void PollLaser() { g_laserInput.Poll(); }

WorkerSteps ProgramWorkerSteps() {
    return WorkerSteps{&PollLaser, &PublishSharedMemory, [] { ImportSharedMemory(); }, &PollComms};
}
