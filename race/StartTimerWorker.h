#pragma once
// The thread that talks to the instruments for the start display: countdown commands to the
// instruments' start timer, the switch between the normal and the start adjustment tables, and
// the question for the B&G Hercules timer command's ending. Each of these waits on the port
// (retries 50 ms apart, 500 ms between two tables, up to 4 s for a reply), so the start display
// hands them to this thread in order and goes on; the user-interface thread never waits for the
// instruments, and no paint sends anything itself.
//
// A job sees the instrument system as it is when the job runs. Messages a job has for the user
// are posted through the UI services (Ui().PostMessage), never waited on.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class InstrumentSystem;

class StartTimerWorker {
public:
    using Job = std::function<void(InstrumentSystem*)>;

    StartTimerWorker() = default;
    ~StartTimerWorker();
    StartTimerWorker(const StartTimerWorker&) = delete;
    StartTimerWorker& operator=(const StartTimerWorker&) = delete;

    /// Queues a job; the thread starts with the first one. Jobs run one at a time, in order.
    void Post(Job job);
    /// Waits until every queued job has run, at most bound; false when some are still waiting.
    bool WaitIdle(std::chrono::milliseconds bound = std::chrono::seconds(30));
    /// Runs what is queued, then ends the thread (program exit, before the instrument system
    /// goes). Jobs posted later start it again.
    void Stop();

    /// Where the jobs find the instruments (default: the program's instrument system).
    void SetSystemSource(std::function<InstrumentSystem*()> source);

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
    std::function<InstrumentSystem*()> m_source;
};

/// The program's one start-timer thread.
extern StartTimerWorker g_startTimerWorker;
