/*
 * Runs four looping threads under one mutex-guarded record; they are started together and stopped
 * through a chain of auto-reset events, where each thread wakes the next as it leaves its loop.
 * Start resets all five events first, so a signal left from an earlier run cannot end a thread at
 * once. Stop sets only the first event and waits for the last one. It then joins all four threads
 * and clears the record, so the threads can be started again.
 */
#include "WorkerThreads.h"

#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "Clock.h"

AutoResetEvent g_stopEvent1;
AutoResetEvent g_stopEvent2;
AutoResetEvent g_stopEvent3;
AutoResetEvent g_stopEvent4;
AutoResetEvent g_threadsStoppedEvent;

namespace {

struct Running {
    std::thread laser;
    std::thread publish;
    std::thread import;
    std::thread comms;  // the instruments thread
};

std::mutex g_runMutex;  // guards g_running across start and stop
std::unique_ptr<Running> g_running;

void ThreadLoop(AutoResetEvent& own, AutoResetEvent& next, std::chrono::milliseconds period,
                const std::function<void()>& step, const std::string& name,
                const std::function<void(const std::string&)>& onEnded) {
    for (;;) {
        const Clock& clock = GetClock();
        // A true return ends the loop; otherwise the period has run out and the step runs. The
        // clock is fetched on each pass, so a clock set with SetClock takes effect from the next
        // wait.
        if (own.WaitUntil(clock, clock.SteadyNow() + period)) break;
        if (step) step();
    }
    // onEnded runs before the next event is set, so every thread's report comes before
    // StopWorkerThreads returns.
    if (onEnded) onEnded(name);
    next.Set();
}

}  // namespace

bool StartWorkerThreads(WorkerSteps steps, std::function<void(const std::string&)> onEnded) {
    std::lock_guard lock(g_runMutex);
    if (g_running != nullptr) return false;
    for (AutoResetEvent* e : {&g_stopEvent1, &g_stopEvent2, &g_stopEvent3, &g_stopEvent4,
                              &g_threadsStoppedEvent})
        e->Reset();
    auto r = std::make_unique<Running>();
    r->laser = std::thread(ThreadLoop, std::ref(g_stopEvent1), std::ref(g_stopEvent2), kLaserPeriod,
                           steps.laser, "laser", onEnded);
    r->publish = std::thread(ThreadLoop, std::ref(g_stopEvent2), std::ref(g_stopEvent3),
                             kPublishPeriod, steps.publish, "publishing", onEnded);
    r->import = std::thread(ThreadLoop, std::ref(g_stopEvent3), std::ref(g_stopEvent4),
                            kImportPeriod, steps.import, "import", onEnded);
    r->comms = std::thread(ThreadLoop, std::ref(g_stopEvent4), std::ref(g_threadsStoppedEvent),
                           kCommsPeriod, steps.comms, "instruments", onEnded);
    g_running = std::move(r);
    return true;
}

void StopWorkerThreads() {
    std::lock_guard lock(g_runMutex);
    if (g_running == nullptr) return;
    g_stopEvent1.Set();
    // Each thread ends after the step it is running; the chain reaches the last event once all
    // four have left their loops.
    while (!g_threadsStoppedEvent.WaitFor(std::chrono::seconds(1))) {
    }
    for (std::thread* t : {&g_running->laser, &g_running->publish, &g_running->import,
                           &g_running->comms})
        t->join();
    g_running.reset();
}

bool WorkerThreadsRunning() {
    std::lock_guard lock(g_runMutex);
    return g_running != nullptr;
}
