#include "Ticker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"

namespace {

// Runs ticks on a manual clock and writes down what each one did.
struct TickRecorder {
    ManualClock clock;
    std::string log;
    bool activeWindow = true;
    Ticker ticker{[this] { log += "U"; },
                  TickHooks{[this] { log += "W"; },
                            [this] {
                                log += "a";
                                return activeWindow;
                            },
                            [this] { log += "D"; }}};
    TickRecorder() { SetClock(&clock); }
    ~TickRecorder() { SetClock(nullptr); }
    std::string Tick() {
        log.clear();
        ticker.OnTick();
        return log;
    }
};

TEST(TickerTest, NewSecondUpdatesEverythingAndBetweenSecondsOnlyTheActiveWindow) {
    TickRecorder r;
    struct Step {
        int advanceMs;
        bool activeWindow;
        const char* expected;  // U periodic update, W all windows, a active window, D data bar
    } steps[] = {
        {0, true, "UWD"},     // first tick: a new second
        {200, true, "aD"},    // same second
        {200, false, "a"},    // no active child window: no data bar either
        {600, false, "UWD"},  // the next second refreshes the data bar without an active window
        {400, true, "aD"},
    };
    for (const auto& s : steps) {
        r.clock.Advance(std::chrono::milliseconds(s.advanceMs));
        r.activeWindow = s.activeWindow;
        EXPECT_EQ(r.Tick(), s.expected) << "after " << s.advanceMs << " ms";
    }
}

TEST(TickerTest, ClockSetBackDoesNotFreezeTheOnceASecondWork) {
    TickRecorder r;
    ASSERT_EQ(r.Tick(), "UWD");
    // A GPS time sync puts the wall clock back an hour.
    r.clock.SetWall(r.clock.WallNow() - std::chrono::hours(1));
    EXPECT_EQ(r.Tick(), "UWD");
    int updates = 0;
    for (int i = 0; i < 10; ++i) {
        r.clock.Advance(std::chrono::milliseconds(200));
        updates += r.Tick().find('U') != std::string::npos;
    }
    EXPECT_EQ(updates, 2) << "two seconds passed after the sync";
}

}  // namespace
