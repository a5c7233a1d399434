/*
 * Drives WindAverages with a hand-stepped clock and a variable table loaded from a small generated
 * file, and checks when it takes samples, how many it keeps and what its averages come to. Each
 * test sets variables 7, 8 and 9 (direction, angle, speed) and then calls Update once per
 * simulated second while the clock advances, so every sample time is a whole number of seconds
 * from the fixed start at 100000 s. The fixture installs its clock globally in SetUp and withdraws
 * it, with the variable globals, in TearDown, so no test sees another's state.
 */
#include "WindAverages.h"

#include "Clock.h"
#include "TestSupport.h"
#include "VariableTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

class WindAveragesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Variables 0 to 9, with 7 a magnetic bearing and 8 a relative angle.
        std::string text = "[variables]\n";
        for (int n = 0; n < 10; ++n) {
            const int type = n == 7 ? 2 : n == 8 ? 1 : 0;
            text += std::to_string(n) + " v" + std::to_string(n) + " x 1 0 " +
                    std::to_string(type) + "\n";
        }
        // The table is loaded from a file written into a temporary folder, so each test starts
        // from the same ten variables.
        m_table.Load(m_data.Write("j_vars06.d", text));
        // A fixed wall time makes sample times predictable: the first sample lands at 100000.
        m_clock.SetWall(std::chrono::system_clock::time_point{std::chrono::seconds{100000}});
        SetClock(&m_clock);
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetVariableGlobals();
    }
    void Set(float direction, float angle, float speed) {
        m_table.GetVariable(7)->SetValue(direction);
        m_table.GetVariable(8)->SetValue(angle);
        m_table.GetVariable(9)->SetValue(speed);
    }
    // One sample of these values, taken now; the blocks of 13 updates that follow each end with
    // a sample of their own seconds only.
    void Prime(WindAverages& w, float direction, float angle, float speed) {
        Set(direction, angle, speed);
        Run(w, 1);
    }
    // One update a second for n seconds.
    void Run(WindAverages& w, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            w.Update();
            m_clock.Advance(std::chrono::seconds{1});
        }
    }

    RecordingUi m_ui;
    TempDataFolder m_data;
    VariableTable m_table;
    ManualClock m_clock;
};

// Constructing the object publishes its two histories through the globals, and SampleTime is -999
// for a slot not yet filled. The first Update samples at once.
TEST_F(WindAveragesTest, FirstUpdateSamplesAndCallsInTheSameSecondChangeNothing) {
    WindAverages w(m_table);
    EXPECT_EQ(g_windDirectionHistory, &w.Direction());
    EXPECT_EQ(g_windSpeedHistory, &w.Speed());
    EXPECT_EQ(w.SampleTime(0), -999);
    Set(200.0f, -40.0f, 12.0f);
    w.Update();
    EXPECT_EQ(w.SampleCount(), 1);
    EXPECT_EQ(w.SampleTime(0), 100000);
    EXPECT_EQ(w.TackFlag(0), 0);
    EXPECT_FLOAT_EQ(w.Speed().Window(), 12.0f);
    EXPECT_FLOAT_EQ(w.Direction().Window(), 200.0f);
    // A second Update in the same clock second leaves the count and the speed values unchanged,
    // even though the inputs changed.
    Set(100.0f, 40.0f, 2.0f);
    w.Update();
    EXPECT_EQ(w.SampleCount(), 1);
    EXPECT_FLOAT_EQ(w.Speed().Current(), 12.0f);
    EXPECT_FLOAT_EQ(w.Speed().Latest(), 12.0f);
}

TEST_F(WindAveragesTest, SamplesEveryThirteenSecondsAndAFullWindowHoldsFortySeven) {
    WindAverages w(m_table);
    Set(90.0f, 30.0f, 10.0f);
    // Updates at 100000 to 100013 give samples at 100000 and 100013; the first sample's tack flag
    // is 0, the second's is 1.
    Run(w, 14);
    EXPECT_EQ(w.SampleCount(), 2);
    EXPECT_EQ(w.SampleTime(1) - w.SampleTime(0), 13);
    EXPECT_EQ(w.TackFlag(1), 1);
    // The clock reaches 100793, which is 13 × 61 past the start, so 62 samples are taken in all.
    // Only 47 stay: 46 gaps of 13 s span 598 s, and a 48th sample would stretch the span to 611 s,
    // too long for the window.
    Run(w, 13 * 60);
    EXPECT_EQ(w.SampleCount(), 47);
    // Next is the slot the next sample goes to, so the newest sample is in the slot before it,
    // wrapping from 0 to kSlots - 1.
    const int newest = (w.Next() + WindAverages::kSlots - 1) % WindAverages::kSlots;
    EXPECT_EQ(w.SampleTime(newest) - w.SampleTime(w.Oldest()), 598);
    const int oldest = w.Oldest();
    // One more sample pushes one out: the count holds and the oldest slot moves on by one, modulo
    // kSlots.
    Run(w, 13);
    EXPECT_EQ(w.SampleCount(), 47);
    EXPECT_EQ(w.Oldest(), (oldest + 1) % WindAverages::kSlots);
}

TEST_F(WindAveragesTest, SpeedWindowIsTheMeanOfItsSamples) {
    WindAverages w(m_table);
    Prime(w, 0.0f, 10.0f, 10.0f);
    for (const float s : {14.0f, 6.0f, 8.0f}) {
        Set(0.0f, 10.0f, s);
        Run(w, 13);
    }
    // Samples 10, 14, 6 and 8 average to 38 / 4 = 9.5.
    EXPECT_EQ(w.SampleCount(), 4);
    EXPECT_NEAR(w.Speed().Window(), 9.5f, 1e-4);
    // A sample is the mean of the seconds since the one before.
    Set(0.0f, 10.0f, 20.0f);
    Run(w, 6);
    Set(0.0f, 10.0f, 8.0f);
    Run(w, 7);
    const int newest = (w.Next() + WindAverages::kSlots - 1) % WindAverages::kSlots;
    // Six seconds at 20 and seven at 8 give 176 / 13, about 13.54, and not the last reading.
    EXPECT_NEAR(w.Speed().Sample(newest), (6 * 20.0f + 7 * 8.0f) / 13.0f, 1e-4);
}

TEST_F(WindAveragesTest, DirectionsAverageAlongTheShorterArc) {
    WindAverages w(m_table);
    Prime(w, 350.0f, 30.0f, 10.0f);
    for (int i = 1; i < 20; ++i) {
        // The prime and the even steps give ten samples at 350, and the odd steps give ten at 10.
        // A plain mean of these numbers would be 180, while the mean along the arc is 0 or 360,
        // hence the comparison after NormaliseRelAngle.
        Set(i % 2 == 0 ? 350.0f : 10.0f, 30.0f, 10.0f);
        Run(w, 13);
    }
    EXPECT_EQ(w.SampleCount(), 20);
    EXPECT_NEAR(NormaliseRelAngle(w.Direction().Window()), 0.0f, 0.01f);
}

TEST_F(WindAveragesTest, PauseLongerThanTheWindowStartsAgain) {
    WindAverages w(m_table);
    Prime(w, 90.0f, 30.0f, 10.0f);
    Run(w, 7 * 13);
    EXPECT_EQ(w.SampleCount(), 8);
    // After eight samples (the prime plus seven blocks), a 700 s jump puts every kept sample
    // outside the window, so the next Update starts afresh: one sample, the window equal to the
    // new readings, and a tack flag of 0.
    m_clock.Advance(std::chrono::seconds{700});
    Set(180.0f, -30.0f, 20.0f);
    w.Update();
    EXPECT_EQ(w.SampleCount(), 1);
    EXPECT_FLOAT_EQ(w.Speed().Window(), 20.0f);
    EXPECT_FLOAT_EQ(w.Direction().Window(), 180.0f);
    EXPECT_EQ(w.TackFlag((w.Next() + WindAverages::kSlots - 1) % WindAverages::kSlots), 0);
}

TEST_F(WindAveragesTest, AllSlotsInUseDropTheOldest) {
    WindAverages w(m_table);
    // A window this long never drops a sample by age, so only the slot count limits it. kSlots +
    // 10 samples are taken, the oldest ten are overwritten, and with every slot full Oldest equals
    // Next.
    w.SetWindowLength(1000000);
    Prime(w, 0.0f, 10.0f, 4.0f);
    for (int i = 1; i < WindAverages::kSlots + 10; ++i) {
        Set(0.0f, 10.0f, static_cast<float>(i % 2 == 0 ? 4 : 6));
        Run(w, 13);
    }
    EXPECT_EQ(w.SampleCount(), WindAverages::kSlots);
    EXPECT_EQ(w.Oldest(), w.Next());
    // Speeds alternate 4 and 6, so the kept samples average 5.
    EXPECT_NEAR(w.Speed().Window(), 5.0f, 1e-3);
}

TEST_F(WindAveragesTest, MissingSpeedIsNotAveraged) {
    WindAverages w(m_table);
    Prime(w, 0.0f, 10.0f, 10.0f);
    // A kNoValue speed still yields a sample (the count rises to 2) but leaves the speed average
    // at the earlier 10.
    Set(0.0f, 10.0f, kNoValue);
    Run(w, 13);
    EXPECT_EQ(w.SampleCount(), 2);
    EXPECT_FLOAT_EQ(w.Speed().Window(), 10.0f);
}

TEST_F(WindAveragesTest, RecountTakesTheSamplesOfANewWindowAndGoesOnFromThem) {
    WindAverages w(m_table);
    // Five samples 13 s apart: speeds 10, 12, 14, 16, 18; directions 340, 350, 0, 10, 20.
    Prime(w, 340.0f, 10.0f, 10.0f);
    for (int i = 1; i < 5; ++i) {
        Set(340.0f + 10.0f * static_cast<float>(i), 10.0f, 10.0f + 2.0f * static_cast<float>(i));
        Run(w, 13);
    }
    ASSERT_EQ(w.SampleCount(), 5);
    w.Recount(30);  // the newest three: 0, 13 and 26 s old
    EXPECT_EQ(w.WindowLength(), 30);
    EXPECT_EQ(w.SampleCount(), 3);
    EXPECT_EQ(w.Oldest(), 2);
    // Speeds 14, 16 and 18 average 16, and directions 0, 10 and 20 average 10; the oldest kept
    // sample is the third one written, in slot 2.
    EXPECT_NEAR(w.Speed().Window(), 16.0f, 1e-4);
    EXPECT_NEAR(w.Direction().Window(), 10.0f, 1e-3);
    w.Recount(600);  // all five come back
    EXPECT_EQ(w.SampleCount(), 5);
    EXPECT_EQ(w.Oldest(), 0);
    // With all five back, speeds 10 to 18 average 14, and directions 340 to 20 average 0 along the
    // short arc.
    EXPECT_NEAR(w.Speed().Window(), 14.0f, 1e-4);
    EXPECT_NEAR(NormaliseRelAngle(w.Direction().Window()), 0.0f, 1e-3);
    Set(0.0f, 10.0f, 20.0f);
    Run(w, 13);
    EXPECT_EQ(w.SampleCount(), 6);
    // The new sample extends the recounted mean: 14 + (20 - 14) / 6 = 15 over six samples.
    EXPECT_NEAR(w.Speed().Window(), 14.0f + (20.0f - 14.0f) / 6.0f, 1e-3) << "goes on from it";

    WindAverages none(m_table);
    Set(123.0f, 10.0f, 7.5f);
    // Recount with no samples taken leaves the history empty; setting the variables alone adds
    // nothing.
    none.Recount(120);
    EXPECT_EQ(none.SampleCount(), 0);
    EXPECT_EQ(none.Oldest(), none.Next());
}

TEST(WindAverages, DestructionWithdrawsTheHistories) {
    VariableTable empty;
    {
        WindAverages w(empty);
        // Even an empty variable table yields a sample, and leaving the scope must reset both
        // globals to null.
        w.Update();
        EXPECT_EQ(w.SampleCount(), 1);
    }
    EXPECT_EQ(g_windDirectionHistory, nullptr);
    EXPECT_EQ(g_windSpeedHistory, nullptr);
}

}  // namespace
