#include "WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Clock.h"
#include "ProcessingGlobals.h"
#include "ShellLinks.h"
#include "ShellTestSupport.h"
#include "UserVariables.h"

namespace {

using namespace std::chrono_literals;

struct Counts {
    std::atomic<int> laser{0}, publish{0}, import{0}, comms{0};
};

// Waits (real time, bounded) until pred holds.
template <class P>
bool WaitFor(P pred) {
    for (int i = 0; i < 2000 && !pred(); ++i) std::this_thread::sleep_for(5ms);
    return pred();
}

// A manual clock that counts, per thread, how often it was read. A worker thread reads it once
// to take its next deadline and again inside each wait: two reads after a moment mean that the
// thread has taken a deadline after that moment and is waiting for it.
class CountingClock : public ManualClock {
public:
    std::chrono::steady_clock::time_point SteadyNow() const override {
        {
            std::lock_guard lock(m_readsMutex);
            ++m_reads[std::this_thread::get_id()];
        }
        return ManualClock::SteadyNow();
    }
    std::map<std::thread::id, int> Reads() const {
        std::lock_guard lock(m_readsMutex);
        return m_reads;
    }
    // True once `threads` threads each read the clock at least twice since `before`.
    bool AllWaiting(const std::map<std::thread::id, int>& before, size_t threads) const {
        const auto now = Reads();
        if (now.size() < threads) return false;
        for (const auto& [id, reads] : now) {
            const auto was = before.find(id);
            if (reads - (was == before.end() ? 0 : was->second) < 2) return false;
        }
        return true;
    }

private:
    mutable std::mutex m_readsMutex;
    mutable std::map<std::thread::id, int> m_reads;
};

// Stops the worker threads and gives the clock back however the test ends, so that no thread
// outlives the locals its steps use.
struct StopOnExit {
    ~StopOnExit() {
        StopWorkerThreads();
        SetClock(nullptr);
    }
};

TEST(WorkerThreadsTest, StepsRunOncePerPeriodOfTheClockAndStopInChainOrder) {
    CountingClock clock;
    SetClock(&clock);
    StopOnExit stopOnExit;
    Counts n;
    std::mutex endedMutex;
    std::vector<std::string> ended;
    ASSERT_TRUE(StartWorkerThreads(
        WorkerSteps{[&] { ++n.laser; }, [&] { ++n.publish; }, [&] { ++n.import; },
                    [&] { ++n.comms; }},
        [&](const std::string& name) {
            std::lock_guard lock(endedMutex);
            ended.push_back(name);
        }));
    EXPECT_FALSE(StartWorkerThreads({}, {})) << "already running";

    // The threads take their first deadline as they start; let all four get there.
    ASSERT_TRUE(WaitFor([&] { return clock.AllWaiting({}, 4); }));
    for (int step = 1; step <= 20; ++step) {
        clock.Advance(50ms);
        const int ms = step * 50;
        ASSERT_TRUE(WaitFor([&] {
            return n.comms == ms / 50 && n.laser == ms / 200 && n.publish == ms / 500 &&
                   n.import == ms / 250;
        })) << "at " << ms << " ms: comms " << n.comms << " laser " << n.laser << " publish "
            << n.publish << " import " << n.import;
        // Every thread that ran its step takes its next deadline before the clock moves again.
        const auto reads = clock.Reads();
        ASSERT_TRUE(WaitFor([&] { return clock.AllWaiting(reads, 4); })) << "at " << ms << " ms";
    }

    const auto before = std::chrono::steady_clock::now();
    StopWorkerThreads();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_FALSE(WorkerThreadsRunning());
    EXPECT_EQ(ended, (std::vector<std::string>{"laser", "publishing", "import", "instruments"}));
    // The stop does not wait for any period to run out (the clock stood still meanwhile).
    EXPECT_LT(took, 1s);
    EXPECT_EQ(n.comms, 20) << "no step ran after the stop";
}

TEST(WorkerThreadsTest, StopLetsTheRunningStepFinish) {
    std::atomic<bool> inStep{false}, finished{false};
    ASSERT_TRUE(StartWorkerThreads(WorkerSteps{{}, {}, [&] {
                                                   inStep = true;
                                                   std::this_thread::sleep_for(200ms);
                                                   finished = true;
                                               },
                                               {}}));
    ASSERT_TRUE(WaitFor([&] { return inStep.load(); }));
    StopWorkerThreads();
    EXPECT_TRUE(finished);
    StopWorkerThreads();  // a second stop does nothing
}

TEST(WorkerThreadsTest, UserVariablesRunOncePerTwoHundredMillisecondsAndCatchUpOnePerPoll) {
    struct Case {
        const char* name;
        double firstPollMs;
        int polls;  // every 50 ms from the first
        std::string expected;  // one character per poll: U a pass, . none
    } cases[] = {
        {"steady polls", 50, 20, "...U...U...U...U...U"},
        {"late start catches up", 1000, 10, "UUUUUU..U."},
    };
    for (const auto& c : cases) {
        double deadline = -1.0;
        std::string got;
        for (int i = 0; i < c.polls; ++i)
            got += UserVariablesDue(&deadline, c.firstPollMs + 50.0 * i) ? 'U' : '.';
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(WorkerThreadsTest, SteadyPollsGiveAUserVariablesPassEveryTwoHundredMilliseconds) {
    TempDataFolder tmp;
    RecordingUi ui;
    ShellState state;
    // One user variable: 90 follows 50 (no calibration file, pass-through filter), so a pass
    // shows as 90 taking 50's present value.
    std::string vars = ReadFile(SampleDataDir() / "j_vars06.d");
    vars = vars.substr(0, vars.find("[USERVARIABLES]")) +
           "[USERVARIABLES]\n90 50 none.cal pass.fil\n";
    tmp.Write("j_vars06.d", vars);
    tmp.Write("Filters/pass.fil", "0\n");
    g_userVariables = std::make_unique<UserVariables>();
    ASSERT_EQ(g_userVariables->RowCount(), 1);
    CreateInstrumentSystem(kInstrumentSimulator);

    ResetPollCommsState();
    std::string got;  // one character per poll: U a pass, . none
    for (int i = 1; i <= 40; ++i) {  // every 50 ms for two seconds
        state.clock.Advance(50ms);
        SetVariableValue(50, static_cast<float>(i));
        PollComms();
        got += Var(90) == static_cast<float>(i) ? 'U' : '.';
    }
    EXPECT_EQ(got, "...U...U...U...U...U...U...U...U...U...U");

    DestroyInstrumentSystem();
    g_userVariables.reset();
}

}  // namespace
