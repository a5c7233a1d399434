/*
 * Runs the program loop headless. StartUp loads the sample files and creates the global tables,
 * StartWorkerThreads runs the worker steps, and ProgramTicker's OnTick calls the window and
 * data-bar hooks from the shared clock. Data is followed from the simulator through the
 * instruments thread and the periodic update into the variables, and out through the publishing
 * thread into shared memory. Teardown goes StopWorkerThreads, then ShutDown, then clearing the
 * ticker hooks and the periodic update, so later tests start fresh.
 */
#include "AppRuntime.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "DataLog.h"
#include "LogDefinition.h"
#include "ShRvx2.h"
#include "WindAverages.h"
#include "ShellTestSupport.h"
#include "ShmTestName.h"

namespace {

using namespace std::chrono_literals;

TEST(RuntimeTest, StartsHeadlessRunsThreadsAndTickOnTheClockAndStopsInChainOrder) {
    TempDataFolder tmp;
    RecordingUi ui;
    ShmTestName shm;
    ShellState state;
    for (const char* f : {"j_vars06.d", "navpol.d", "perfpol.d", "startpol.d", "adjwa.d",
                          "adjvt.d", "wmm.d"})
        tmp.CopySample(f);
    tmp.Write("instrsys.d", "0\n");  // the simulator

    StartUp();
    ASSERT_TRUE(g_userVariables);
    ASSERT_TRUE(g_dataLog);
    ASSERT_TRUE(g_logDefinition);
    ASSERT_NE(g_windAverages, nullptr);

    std::mutex endedMutex;
    std::vector<std::string> ended;
    ASSERT_TRUE(StartWorkerThreads(ProgramWorkerSteps(), [&](const std::string& name) {
        std::lock_guard lock(endedMutex);
        ended.push_back(name);
    }));

    int windows = 0, dataBar = 0;
    Ticker& ticker = ProgramTicker();
    // The first and third hooks count window and data-bar updates. The second returns false, so no
    // window counts as active.
    ticker.SetHooks(TickHooks{[&] { ++windows; }, [] { return false; }, [&] { ++dataBar; }});
    SetVariableValue(15, 3.5f);  // wind shear: entered by hand, never written by the simulator
    for (int i = 0; i < 15; ++i) {  // three seconds of the 200 ms timer
        state.clock.Advance(200ms);
        ticker.OnTick();
        std::this_thread::sleep_for(20ms);  // the threads look at the clock every 10 ms
    }
    EXPECT_EQ(windows, 4) << "a new second at the first tick and three more";
    EXPECT_EQ(dataBar, windows) << "no active window: the data bar only once a second";
    // The simulator's wind went through the periodic update into the performance polar.
    EXPECT_GT(Var(12), 0.0f) << "the instruments thread polled the simulator";
    EXPECT_GT(Var(25), 1.0f) << "the periodic update looked up the performance polar";

    // The publishing thread put the variables out for other programs.
    int32_t status = -1;
    float shear = 0;
    ShMem_Lock(&status);
    ASSERT_EQ(status, 0);
    Rvx_Read(&status, 15, &shear);
    int32_t unlock = 0;
    ShMem_UnLock(&unlock);
    // A successful Rvx_Read leaves a nonzero status, so it must differ from the 0 left by the
    // lock.
    EXPECT_NE(status, 0);
    EXPECT_FLOAT_EQ(shear, 3.5f);

    const auto before = std::chrono::steady_clock::now();
    StopWorkerThreads();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms)
        << "every thread stops within its period";
    EXPECT_EQ(ended, (std::vector<std::string>{"laser", "publishing", "import", "instruments"}));

    ShutDown();
    EXPECT_FALSE(g_userVariables);
    EXPECT_FALSE(g_dataLog);
    EXPECT_FALSE(g_logDefinition);
    EXPECT_EQ(g_windAverages, nullptr);
    ticker.SetHooks({});
    ProgramPeriodicUpdate().Reset();
    ui.TakeTexts();
}

}  // namespace
