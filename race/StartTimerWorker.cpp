/*
 * Runs posted jobs one at a time, in order, on one thread that Post starts when none is running.
 * Each job gets the instrument system that the source gives at the moment it runs. Post and Run
 * share the queue and the busy flag under one mutex: Run takes a job under the lock and runs it
 * outside. WaitIdle waits for an empty queue with no job running. Stop drains the queue, then
 * joins the thread.
 */
#include "StartTimerWorker.h"

#include "CommsGlobals.h"

StartTimerWorker g_startTimerWorker;

StartTimerWorker::~StartTimerWorker() { Stop(); }

void StartTimerWorker::Post(Job job) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_jobs.push_back(std::move(job));
    // After Stop has moved the thread out, it is no longer joinable, so a later Post starts a new
    // one; clearing m_stopping keeps that thread from ending once the queue drains.
    if (!m_thread.joinable()) {
        m_stopping = false;
        m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

bool StartTimerWorker::WaitIdle(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> hold(m_mutex);
    return m_idle.wait_for(hold, bound, [this] { return m_jobs.empty() && !m_busy; });
}

void StartTimerWorker::Stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stopping = true;
        // The join happens outside the lock because Run needs the mutex to take the remaining
        // jobs; joining while holding it would deadlock.
        thread = std::move(m_thread);
        m_wake.notify_one();
    }
    if (thread.joinable()) thread.join();
}

void StartTimerWorker::SetSystemSource(std::function<InstrumentSystem*()> source) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_source = std::move(source);
}

void StartTimerWorker::Run() {
    for (;;) {
        Job job;
        std::function<InstrumentSystem*()> source;
        {
            std::unique_lock<std::mutex> hold(m_mutex);
            m_wake.wait(hold, [this] { return !m_jobs.empty() || m_stopping; });
            if (m_jobs.empty()) return;  // stopping, and everything has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            source = m_source;
        }
        // The job runs unlocked, so Post and WaitIdle are not held up by a slow port.
        job(source ? source() : g_instrumentSystem);
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_busy = false;
            // Wakes waiters only when nothing is queued, which is the state WaitIdle waits for.
            if (m_jobs.empty()) m_idle.notify_all();
        }
    }
}
