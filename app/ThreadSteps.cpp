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
// last reset (start-up), and the deadline that moves forward by whole periods.
std::mutex g_pollMutex;
bool g_pollClockStarted = false;
std::chrono::steady_clock::time_point g_pollClockStart;
double g_userVariablesDeadline = -1.0;

double PollClockMs() {
    const auto now = GetClock().SteadyNow();
    if (!g_pollClockStarted) {
        g_pollClockStart = now;
        g_pollClockStarted = true;
    }
    return std::chrono::duration<double, std::milli>(now - g_pollClockStart).count();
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
    g_pollClockStarted = false;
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
