/*
 * Builds DampingFilter objects from filter files, each a kind number followed by its parameters,
 * and feeds input sequences through Filter. It checks each kind's first steps, its angle wrapping
 * and its settling on a steady input. GetParameter and SetParameter show and take times.
 * SetParameter either changes the filter in memory or marks a rebuild; a marked rebuild happens at
 * the next Filter call, and text stored by WriteText also takes effect at that call. Warnings and
 * write failures arrive at RecordingUi as posted messages, and Inner() exposes the kind object so
 * its fields can be checked with dynamic_cast.
 */
#include "DampingFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "DampingKinds.h"
#include "ProcessingTestSupport.h"
#include "TestSupport.h"

namespace {

// Worked cases: the exponential with factor 0.5 goes 0, 5, 7.5. A moving average of 3 gives 3,
// then (3+6)/2 = 4.5, then 6, then (6+9+12)/3 = 9. The bearing exponential goes halfway from 350
// to 10 across north, which gives 0.
struct StepCase {
    const char* name;
    const char* file;
    std::vector<float> in;
    // Each output must lie within 1e-3 of the value expected at that step.
    std::vector<float> out;
};

// The worked examples, and each kind's first steps and angle handling.
const StepCase kStepCases[] = {
    {"exponential", "1 0.5\n", {0, 10, 10}, {0, 5, 7.5f}},
    {"bearing exponential crosses north", "2 0.5\n", {350, 10}, {350, 0}},
    {"relative exponential crosses 180", "3 0.5\n", {170, -170}, {170, -180}},
    {"alpha-beta", "4 0.5 0.1\n", {0, 10, 10}, {0, 5, 8}},
    {"two-rate difference starts at 0", "5 1 0.5\n", {4, 8}, {0, 2}},
    {"moving average", "6 3\n", {3, 6, 9, 12}, {3, 4.5f, 6, 9}},
    {"moving average of one sample", "6 1\n", {3, 6, 9}, {3, 6, 9}},
    {"moving average of no samples takes the latest", "6 0\n", {3, 6, 9}, {3, 6, 9}},
    {"bearing moving average", "16 2\n", {350, 10, 30}, {350, 0, 20}},
    {"relative moving average", "17 2\n", {170, -170}, {170, -180}},
    {"low pass returns its input twice", "7 2.0\n", {5, 7}, {5, 7}},
    {"bearing low pass returns its input twice", "8 2.0\n", {355, 5}, {355, 5}},
    {"low pass of no time passes through", "7 0\n", {5, 7, 9}, {5, 7, 9}},
    {"band pass returns 0 twice", "10\n", {5, 7}, {0, 0}},
    {"non-linear small change", "11 0.5 1\n", {0, 0.5f}, {0, 0.25049f}},
    {"non-linear large change", "11 0.5 1\n", {0, 100}, {0, 99.84f}},
    {"bearing non-linear crosses north", "12 0.5 1\n", {350, 10}, {350, 9.2f}},
    {"relative non-linear with zero scale", "13 0.5 0\n", {0, 0, 5}, {0, 0, 5}},
    {"deviation", "14 0.5\n", {0, 2}, {0, 1}},
    {"unknown kind passes through", "99 1\n", {1, 2}, {1, 2}},
};

TEST(DampingFilterTest, StepsEveryKindFromItsFile) {
    TempDataFolder data;
    for (const auto& c : kStepCases) {
        // Each case overwrites the file and builds a fresh filter.
        DampingFilter f(data.Write("Filters/f.txt", c.file), 1);
        EXPECT_EQ(f.IsLoaded(), 1) << c.name;
        for (std::size_t i = 0; i < c.in.size(); ++i)
            EXPECT_NEAR(f.Filter(c.in[i]), c.out[i], 1e-3) << c.name << " step " << i;
    }
}

TEST(DampingFilterTest, SmoothingKindsSettleOnASteadyInput) {
    TempDataFolder data;
    // "6 900" is included so that the grouped moving average must settle too.
    const char* files[] = {"1 0.2\n", "4 0.3 0.05\n", "6 20\n", "7 1.5\n", "11 0.1 2\n",
                           "6 900\n"};
    for (const char* file : files) {
        DampingFilter f(data.Write("Filters/f.txt", file), 1);
        f.Filter(0.0f);
        float y = 0;
        // A single step of 0 is followed by 3000 steps of 10, and the output must end within 1e-3
        // of 10.
        for (int i = 0; i < 3000; ++i) y = f.Filter(10.0f);
        EXPECT_NEAR(y, 10.0f, 1e-3) << file;
    }
    // The band pass takes out a steady level.
    DampingFilter band(data.Write("Filters/f.txt", "10\n"), 1);
    float y = 1;
    for (int i = 0; i < 3000; ++i) y = band.Filter(10.0f);
    EXPECT_NEAR(y, 0.0f, 1e-3);
}

TEST(DampingFilterTest, LongMovingAverageGroupsItsSamples) {
    TempDataFolder data;
    DampingFilter f(data.Write("Filters/f.txt", "6 900\n"), 1);
    const auto* kind = dynamic_cast<const MovingAverageFilter*>(f.Inner());
    ASSERT_NE(kind, nullptr);
    // The 900 samples are taken in groups of 4.
    EXPECT_EQ(kind->GroupSize(), 4);
    EXPECT_EQ(kind->Window(), 226);
    // The first three inputs of a group leave the output alone; the fourth gives their mean.
    EXPECT_EQ(f.Filter(1), 0);
    EXPECT_EQ(f.Filter(2), 0);
    EXPECT_EQ(f.Filter(3), 0);
    // The mean of 1, 2, 3 and 6 is 12 / 4 = 3.
    EXPECT_FLOAT_EQ(f.Filter(6), 3.0f);
}

TEST(DampingFilterTest, NonLinearScaleNotAboveOneTenthIsWarnedAndRaised) {
    TempDataFolder data;
    RecordingUi ui;
    // A scale of 0.05 is raised to 0.1 when the filter is built, and the warning is given as plain
    // text.
    DampingFilter f(data.Write("Filters/f.txt", "11 0.5 0.05\n"), 1);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"WARNING: 2nd parameter in nlexpfil looks bad\nparameter set to 0.1"});
    const auto* kind = dynamic_cast<const NonLinearExpFilter*>(f.Inner());
    ASSERT_NE(kind, nullptr);
    EXPECT_FLOAT_EQ(kind->Scale(), 0.1f);
}

TEST(DampingFilterTest, ABadScaleEditedInIsPostedByTheStepThatRereadsIt) {
    // The window writes the file; the instruments thread's next step rereads it and must go on
    // without waiting for anyone to read the warning.
    TempDataFolder data;
    RecordingUi ui;
    // A message that is not posted and comes from another thread would block here. That makes the
    // stepped flag proof that the rereading step posted its warning.
    ui.NeverAnswerOtherThreads();
    DampingFilter f(data.Write("Filters/f.txt", "1 0.5\n"), 1);
    ASSERT_TRUE(f.WriteText("11 0.5 0.05\n"));
    std::atomic<bool> stepped{false};
    std::thread instruments([&] {
        f.Filter(4);
        stepped = true;
    });
    // This waits at most 1000 × 10 ms for the step to finish.
    for (int i = 0; i < 1000 && !stepped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(stepped) << "the step waited for an answer";
    // The release comes before the join, so a step that did wait cannot hang the test.
    ui.ReleaseWaiting();
    instruments.join();
    const auto told = ui.TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "WARNING: 2nd parameter in nlexpfil looks bad\nparameter set to 0.1");
    EXPECT_TRUE(told[0].posted);
    const auto* kind = dynamic_cast<const NonLinearExpFilter*>(f.Inner());
    ASSERT_NE(kind, nullptr);
    EXPECT_FLOAT_EQ(kind->Scale(), 0.1f);
}

TEST(DampingFilterTest, OscillationPeriodFollowsReversals) {
    TempDataFolder data;
    ManualClock clock;
    SetClock(&clock);
    // Time comes only from the manual clock, so every reversal falls on a whole second.
    DampingFilter f(data.Write("Filters/f.txt", "15 1 1\n"), 1);
    const float in[] = {0, 1, 2, 1, 2, 3};
    // The output is twice the time between reversals. The drop from 2 to 1 comes 3 s after
    // creation, which gives 6; the rise 1 s later gives 2.
    const float out[] = {0, 0, 0, 6, 2, 2};  // reversals 3 s after creation, then 1 s later
    for (int i = 0; i < 6; ++i) {
        if (i > 0) clock.Advance(std::chrono::seconds(1));
        EXPECT_NEAR(f.Filter(in[i]), out[i], 1e-4) << "step " << i;
    }
    // The process-wide clock is restored for later tests.
    SetClock(nullptr);
}

TEST(DampingFilterTest, MissingFilePassesThroughWithNoParameter) {
    TempDataFolder data;
    DampingFilter f(data.Path() / "Filters" / "none.txt", 1);
    EXPECT_EQ(f.IsLoaded(), 0);
    EXPECT_EQ(f.Filter(3.5f), 3.5f);
    float v = -1;
    // With nothing loaded there is no parameter, and the output is left untouched.
    EXPECT_EQ(f.GetParameter(&v), 0);
    EXPECT_EQ(f.ReadText(), "0");
}

struct ParameterCase {
    const char* name;
    const char* file;
    // A value of -1 in the before and after fields means no parameter is expected.
    float before;       // GetParameter before the change (-1: none)
    float time;         // the value set
    const char* line;   // the file afterwards
    int rebuild;        // SetParameter's result
    float after;        // GetParameter after (-1: none)
};

// For the factor kinds, time = 0.2 / factor, so 0.5 shows 0.4 and setting 2.0 writes 0.1. The
// two-rate kind sets its second factor and the oscillation kind its first. For moving averages,
// samples = 5 × time, so 10 shows 2.0; 0.1 gives 0.5, which is written as 1 and then reads back as
// 0.2. The low pass takes the time itself.
const ParameterCase kParameterCases[] = {
    {"no damping", "1 0.5\n", 0.4f, 0.2f, "1    1.0000\n", 0, 0.2f},
    {"exponential", "1 0.5\n", 0.4f, 2.0f, "1    0.1000\n", 0, 2.0f},
    {"bearing exponential", "2 0.5\n", 0.4f, 1.0f, "2    0.2000\n", 0, 1.0f},
    {"relative exponential", "3 0.5\n", 0.4f, 1.0f, "3    0.2000\n", 0, 1.0f},
    {"deviation", "14 0.1\n", 2.0f, 0.4f, "14    0.5000\n", 0, 0.4f},
    {"non-linear keeps scale", "11 0.5 2\n", 0.4f, 1.0f, "11    0.2000   2.0000\n", 0, 1.0f},
    {"bearing non-linear", "12 0.5 2\n", 0.4f, 1.0f, "12    0.2000   2.0000\n", 0, 1.0f},
    {"relative non-linear", "13 0.5 2\n", 0.4f, 1.0f, "13    0.2000   2.0000\n", 0, 1.0f},
    {"two-rate sets the slow factor", "5 0.5 0.1\n", 2.0f, 4.0f, "5    0.5000   0.0500\n", 0,
     4.0f},
    {"oscillation sets its first factor", "15 0.2 0.3\n", 1.0f, 2.0f, "15    0.1000   0.3000\n",
     0, 2.0f},
    {"moving average", "6 10\n", 2.0f, 3.0f, "6  15\n", 1, 3.0f},
    {"bearing moving average short", "16 10\n", 2.0f, 0.1f, "16  1\n", 1, 0.2f},
    {"relative moving average", "17 10\n", 2.0f, 1.0f, "17  5\n", 1, 1.0f},
    {"low pass", "7 2.0\n", 2.0f, 3.0f, "7   3.0000\n", 1, 3.0f},
    {"bearing low pass keeps its kind", "8 2.0\n", 2.0f, 3.0f, "8   3.0000\n", 1, 3.0f},
    {"alpha-beta has none", "4 0.5 0.1\n", -1, 3.0f, "4 0.5 0.1\n", 0, -1},
    {"band pass has none", "10\n", -1, 3.0f, "10\n", 0, -1},
    {"zero factor has no time", "1 0\n", -1, 1.0f, "1    0.2000\n", 0, 1.0f},
};

TEST(DampingFilterTest, ParametersAreShownAndSetAsTimes) {
    TempDataFolder data;
    for (const auto& c : kParameterCases) {
        DampingFilter f(data.Write("Filters/f.txt", c.file), 1);
        float v = -1;
        EXPECT_EQ(f.GetParameter(&v), c.before >= 0 ? 1 : 0) << c.name;
        if (c.before >= 0) {
            EXPECT_NEAR(v, c.before, 1e-4) << c.name;
        }
        EXPECT_EQ(f.SetParameter(c.time), c.rebuild) << c.name;
        // Only the window kinds and the low pass mark a rebuild.
        EXPECT_EQ(f.ReloadPending(), c.rebuild != 0) << c.name;
        // Kinds with no parameter leave the file byte for byte.
        EXPECT_EQ(data.Read("Filters/f.txt"), c.line) << c.name;
        f.Filter(1.0f);  // a pending rebuild happens here
        v = -1;
        EXPECT_EQ(f.GetParameter(&v), c.after >= 0 ? 1 : 0) << c.name;
        if (c.after >= 0) {
            EXPECT_NEAR(v, c.after, 1e-4) << c.name;
        }
    }
}

TEST(DampingFilterTest, FactorChangeKeepsStateWindowChangeStartsAfresh) {
    TempDataFolder data;
    DampingFilter exp(data.Write("Filters/e.txt", "1 0.5\n"), 1);
    exp.Filter(0);
    exp.Filter(10);  // 5
    // 0.2 / 0.4 gives the same factor, 0.5, so the state is kept: 5 + 0.5 × (20 − 5) = 12.5.
    exp.SetParameter(0.4f);  // k = 0.5 again, state kept
    EXPECT_FLOAT_EQ(exp.Filter(20), 12.5f);

    DampingFilter avg(data.Write("Filters/a.txt", "6 3\n"), 1);
    avg.Filter(3);
    avg.Filter(6);
    EXPECT_EQ(avg.SetParameter(3.0f), 1);
    // The rebuilt window starts empty, so its first output is the input itself.
    EXPECT_FLOAT_EQ(avg.Filter(100), 100.0f);  // a fresh window
    const auto* kind = dynamic_cast<const MovingAverageFilter*>(avg.Inner());
    ASSERT_NE(kind, nullptr);
    // 3 s × 5 = 15 samples.
    EXPECT_EQ(kind->Samples(), 15);
}

// A new time whose file cannot be written holds for this session, and the navigator is told the
// file and the system's reason (posted: it happens under the lock of the instruments' pass).
TEST(DampingFilterTest, UnwritableFileKeepsItsTextAndTheFilterGoesOn) {
    TempDataFolder data;
    RecordingUi ui;
    const auto told = [&ui](const std::filesystem::path& file) {
        const auto messages = ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, CannotWriteMessage(file, std::strerror(ENAMETOOLONG)));
        EXPECT_TRUE(messages[0].posted);
    };
    // The long name makes every rewrite of this file fail.
    const auto expFile = data.Write("Filters/" + LongFileName(), "1 0.5\n");
    DampingFilter exp(expFile, 1);
    EXPECT_EQ(exp.SetParameter(2.0f), 0);
    told(expFile);
    EXPECT_EQ(ReadFile(expFile), "1 0.5\n");
    float v = 0;
    ASSERT_EQ(exp.GetParameter(&v), 1);
    // The file still holds the old text, but GetParameter reports the new time.
    EXPECT_FLOAT_EQ(v, 2.0f);  // the new time holds in memory
    EXPECT_FALSE(exp.WriteText("6 3\n"));
    // A text that was refused marks nothing to reload.
    EXPECT_FALSE(exp.ReloadPending());

    std::filesystem::remove(expFile);
    const auto avgFile = data.Write("Filters/" + LongFileName(), "6 3\n");
    DampingFilter avg(avgFile, 1);
    avg.Filter(3);
    // The file still holds "6 3", so no rebuild is marked and the two samples average to (3 + 6) /
    // 2 = 4.5.
    EXPECT_EQ(avg.SetParameter(3.0f), 0);  // nothing to rebuild from: the window goes on
    told(avgFile);
    EXPECT_FALSE(avg.ReloadPending());
    EXPECT_FLOAT_EQ(avg.Filter(6), 4.5f);
}

TEST(DampingFilterTest, WriteTextTakesEffectAtTheNextStep) {
    TempDataFolder data;
    DampingFilter f(data.Write("Filters/f.txt", "1 0.5\n"), 1);
    f.Filter(0);
    // The factor 0.5 takes 0 to 5 at the second step.
    EXPECT_FLOAT_EQ(f.Filter(10), 5.0f);
    EXPECT_TRUE(f.WriteText("6 2\r\n"));
    EXPECT_EQ(data.Read("Filters/f.txt"), "6 2\r\n");
    // ReadText returns the stored text with its CRLF unchanged.
    EXPECT_EQ(f.ReadText(), "6 2\r\n");
    EXPECT_FLOAT_EQ(f.Filter(4), 4.0f);  // the moving average's first step
    // A moving average of 2 gives 4, then (4 + 8) / 2 = 6.
    EXPECT_FLOAT_EQ(f.Filter(8), 6.0f);
}

}  // namespace
