#pragma once
// The four worker threads and their stop chain.
//
// Each thread waits on its own stop event for at most its period; when the period runs out it
// runs its step once and waits again, so a long step delays the next one and never overlaps it.
// When its event is set it leaves the loop and sets the next event of the chain:
//   StopWorkerThreads -> g_stopEvent1 -> laser -> g_stopEvent2 -> publishing -> g_stopEvent3
//   -> import -> g_stopEvent4 -> instruments -> g_threadsStoppedEvent -> StopWorkerThreads
// so the threads end in the order laser, publishing, import, instruments, each after finishing
// the step it is running. Periods are measured on the clock in use (GetClock()).

#include <chrono>
#include <functional>
#include <string>

#include "AutoResetEvent.h"

inline constexpr std::chrono::milliseconds kLaserPeriod{200};
inline constexpr std::chrono::milliseconds kPublishPeriod{500};
inline constexpr std::chrono::milliseconds kImportPeriod{250};
inline constexpr std::chrono::milliseconds kCommsPeriod{50};
/// Period of the user variables within the instruments thread.
inline constexpr double kUserVariablesPeriodMs = 200.0;

extern AutoResetEvent g_stopEvent1;
extern AutoResetEvent g_stopEvent2;
extern AutoResetEvent g_stopEvent3;
extern AutoResetEvent g_stopEvent4;
extern AutoResetEvent g_threadsStoppedEvent;

/// The step each thread runs once per period.
struct WorkerSteps {
    std::function<void()> laser;    ///< PollLaser
    std::function<void()> publish;  ///< PublishSharedMemory
    std::function<void()> import;   ///< ImportSharedMemory
    std::function<void()> comms;    ///< PollComms
};

/// The program's steps.
WorkerSteps ProgramWorkerSteps();

/// Starts the threads in the order laser, publishing, import, instruments. onEnded (optional)
/// is called by each thread with its name ("laser", "publishing", "import", "instruments") as
/// it ends. False when the threads are already running.
bool StartWorkerThreads(WorkerSteps steps = ProgramWorkerSteps(),
                        std::function<void(const std::string&)> onEnded = {});
/// Runs the stop chain and returns when all four threads have ended and are released. Does
/// nothing when they are not running.
void StopWorkerThreads();
bool WorkerThreadsRunning();

/// The instruments thread's step: polls the instrument system and sends its outputs, runs the
/// user variables once per 200 ms on the clock, polls the two-boat link.
void PollComms();
/// The laser thread's step.
void PollLaser();

/// The instruments thread's test for a user-variables pass: true when deadline + 200 ms is
/// before clockMs, and then the deadline moves on by 200 ms (not to the clock). The deadline
/// starts at -1 on a clock that starts at 0.
bool UserVariablesDue(double* deadlineMs, double clockMs);
/// Starts the user-variable clock of PollComms at 0 with the deadline at -1 (start-up, tests).
void ResetPollCommsState();
