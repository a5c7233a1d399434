/*
 * Tests the boat-speed calibration through its public calls and through the bytes of "vscal.d",
 * under a manual clock and a simulated GPS position. The fixture installs the clock and resets the
 * navigation positions before each test, and the Run helper drives one StartRun/EndRun cycle while
 * moving the position. The file is 452 bytes: an int32 status at 0 (run count in the low bits,
 * 0x10 while a run is in progress), the set distance as a double at 4, then five 88-byte run
 * records from offset 12. ScriptedPort stands in for the KRX link so that ExchangeRunEnd and
 * ParseKrxRunLine can be checked without hardware.
 */
#include "BoatSpeedCalibration.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "NavPositions.h"
#include "ProcessingTestSupport.h"
#include "TestSupport.h"

namespace {

// Reads a T at a byte offset of the file image in native byte order; memcpy avoids a misaligned
// read. Example: the count of record 1 is At<int32_t>(f, 12 + 88 + 68).
template <typename T>
T At(const std::string& bytes, std::size_t offset) {
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

class BoatSpeedCalibrationTest : public ::testing::Test {
protected:
    // Each test gets a clock it advances by hand and a start position at 50 degrees latitude, so
    // speeds and durations are exact.
    void SetUp() override {
        SetClock(&m_clock);
        ResetNavPositions();
        g_gpsPosition = position(50 * kDeg, 0);
    }
    // Clears the clock and positions so that no test sees another's state.
    void TearDown() override {
        SetClock(nullptr);
        ResetNavPositions();
    }
    /// One run: started here, sailed distanceNm on bearing over seconds, ended with the KRX's
    /// count and log distance.
    void Run(BoatSpeedCalibration& cal, float distanceNm, float bearing, long count, double log) {
        cal.StartRun();
        // The clock moves by the same number of seconds as the KRX count, so elapsed time and
        // count agree.
        m_clock.Advance(std::chrono::seconds(count));
        g_gpsPosition = static_cast<const position&>(g_gpsPosition) + vec(distanceNm, bearing);
        EXPECT_TRUE(cal.EndRun(KrxRunReply{count, log}));
    }
    std::string File() const { return m_data.Read("vscal.d"); }
    TempDataFolder m_data;
    ManualClock m_clock;
    RecordingCommands m_commands;
};

TEST_F(BoatSpeedCalibrationTest, NewFileHasNoRunsAndOneMile) {
    BoatSpeedCalibration cal;
    const std::string f = File();
    ASSERT_EQ(f.size(), 452u);
    EXPECT_EQ(At<int32_t>(f, 0), 0);
    EXPECT_EQ(At<double>(f, 4), 1.0);
    // An empty record holds -1 in its int32 at offset 68, which is where a finished run keeps its
    // count.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At<int32_t>(f, 12 + i * 88 + 68), -1) << i;
    EXPECT_EQ(cal.RunCount(), 0);
    EXPECT_EQ(cal.FactorText(), "####");
}

TEST_F(BoatSpeedCalibrationTest, TwoOppositeRunsUseAConstantCurrent) {
    BoatSpeedCalibration cal;
    Run(cal, 1.0f, 0.0f, 600, 0.95);
    Run(cal, 1.0f, 180.0f, 540, 1.05);
    EXPECT_EQ(m_commands.lines, (std::vector<std::string>{"KS\r", "KS\r"}));
    EXPECT_EQ(cal.Selection(), (std::vector<int>{0, 1}));
    EXPECT_EQ(cal.Model(), BoatSpeedCalibration::kConstantCurrent);
    ASSERT_TRUE(cal.Valid());
    // Run 1 covers 1 nm in 600 s, 6 knots, against a log of 0.95 nm, 5.7 knots. Run 2 covers 1 nm
    // in 540 s, 6.6667 knots, against 1.05 nm, 7.0 knots. Summing both sides gives 12.6667 / 12.7,
    // about 0.997.
    EXPECT_NEAR(cal.FactorBySet(), (6.0 + 6.6667) / (5.7 + 7.0), 1e-4);
    EXPECT_EQ(cal.FactorText(), "0.997");

    // The runs are in the file and come back after a restart.
    const std::string f = File();
    EXPECT_EQ(At<int32_t>(f, 0), 2);
    EXPECT_EQ(At<int32_t>(f, 12 + 68), 600);
    EXPECT_EQ(At<double>(f, 12 + 80), 0.95);
    EXPECT_EQ(At<int32_t>(f, 12 + 88 + 68), 540);
    // The record's int32 at offset 32 matches the current GPS latitude, which is where run 2
    // ended.
    EXPECT_EQ(At<int32_t>(f, 12 + 88 + 32), g_gpsPosition.Lat());  // run 2's end
    BoatSpeedCalibration again;
    EXPECT_EQ(again.RunCount(), 2);
    EXPECT_EQ(again.CurrentIndex(), 1);
    EXPECT_NEAR(again.Run(0).Vector().Range(), 1.0f, 1e-3);
    EXPECT_TRUE(again.Run(0).IsOpposite(again.Run(1)));

    // Sending the factor starts afresh.
    ASSERT_TRUE(cal.SendCalibration());
    EXPECT_EQ(m_commands.lines.back(), "KV0.997\r");
    EXPECT_EQ(cal.RunCount(), 0);
    EXPECT_EQ(At<int32_t>(File(), 0), 0);
    EXPECT_FALSE(cal.SendCalibration());
}

TEST_F(BoatSpeedCalibrationTest, ThreeAlternatingRunsCancelALinearCurrent) {
    // Water speed 6 knots, the log reading 5 % low; a north-going current rising from 0.25 to
    // 0.75 knots over the three runs. The GPS factor recovers 6 / 5.7 exactly.
    BoatSpeedCalibration cal;
    cal.ChooseDistanceSource(BoatSpeedCalibration::kGpsDistance);
    // Each leg lasts 600 s, so these distances give 6.25, 5.5 and 6.75 knots over ground. A log of
    // 0.95 nm in 600 s is 5.7 knots, 5 % below 6.
    Run(cal, 6.25f / 6, 0.0f, 600, 0.95);
    m_clock.Advance(std::chrono::seconds(300));
    Run(cal, 5.5f / 6, 180.0f, 600, 0.95);
    m_clock.Advance(std::chrono::seconds(300));
    Run(cal, 6.75f / 6, 0.0f, 600, 0.95);
    EXPECT_EQ(cal.Model(), BoatSpeedCalibration::kLinearCurrent);
    EXPECT_NEAR(cal.FactorByGps(), 6.0 / 5.7, 1e-3);
    EXPECT_EQ(cal.FactorText(), "1.053");

    // The user may pick a simpler model, never a richer one.
    cal.ChooseModel(BoatSpeedCalibration::kNoCurrent);
    EXPECT_EQ(cal.Model(), BoatSpeedCalibration::kNoCurrent);
    // With no current the factor is the mean ground speed over the log speed: 18.5 / 17.1, about
    // 1.082.
    EXPECT_NEAR(cal.FactorByGps(), (6.25 + 5.5 + 6.75) / (3 * 5.7), 1e-3);
}

TEST_F(BoatSpeedCalibrationTest, RunRowsShowTheirValues) {
    BoatSpeedCalibration cal;
    // 3725 s is 1 h 2 min 5 s, hence "01:02:05"; the bearing prints as three digits, "090".
    Run(cal, 1.0f, 90.0f, 3725, 12.3456);
    const auto row = cal.Run(0).ListTexts(1);
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[1].size(), 8u);  // local time of day
    EXPECT_EQ(row[2], "1.0000");
    EXPECT_EQ(row[3], "12.346");
    EXPECT_EQ(row[4], "1.0000");
    EXPECT_EQ(row[5], "01:02:05");
    EXPECT_EQ(row[6], "090");
    cal.StartRun();
    const auto empty = cal.Run(1).ListTexts(2);
    EXPECT_EQ(empty[2], "0");
    EXPECT_EQ(empty[5], "0");
    EXPECT_EQ(empty[6], "000");
    // While the run is open, Tick updates its duration from the clock; under an hour it prints as
    // minutes and seconds, "01:15".
    m_clock.Advance(std::chrono::seconds(75));
    cal.Tick();
    EXPECT_EQ(cal.Run(1).ListTexts(2)[5], "01:15");
}

TEST_F(BoatSpeedCalibrationTest, LinearChoiceWithTwoOppositeRunsKeepsConstant) {
    BoatSpeedCalibration cal;
    Run(cal, 1.0f, 0.0f, 600, 0.95);
    Run(cal, 1.0f, 180.0f, 540, 1.05);
    // Two opposite runs cannot support a linear current, so the request is refused and the
    // constant model remains.
    cal.ChooseModel(BoatSpeedCalibration::kLinearCurrent);
    EXPECT_EQ(cal.Model(), BoatSpeedCalibration::kConstantCurrent);
}

TEST_F(BoatSpeedCalibrationTest, SelectionKeepsTheLatestThree) {
    BoatSpeedCalibration cal;
    for (int i = 0; i < 4; ++i) Run(cal, 1.0f, i % 2 ? 180.0f : 0.0f, 600, 1.0);
    EXPECT_EQ(cal.Selection(), (std::vector<int>{1, 2, 3}));
    // Toggling removes a selected run; toggling an unselected run appends it.
    cal.ToggleSelection(2);
    EXPECT_EQ(cal.Selection(), (std::vector<int>{1, 3}));
    cal.ToggleSelection(0);
    EXPECT_EQ(cal.Selection(), (std::vector<int>{1, 3, 0}));
    cal.ToggleSelection(4);  // an empty record has no speed: it cannot be picked
    EXPECT_EQ(cal.Selection(), (std::vector<int>{1, 3, 0}));
}

TEST_F(BoatSpeedCalibrationTest, SixthRunPushesOutTheFirst) {
    BoatSpeedCalibration cal;
    for (int i = 0; i < 5; ++i) {
        Run(cal, 1.0f, 0.0f, 100 + i, 1.0);
        m_clock.Advance(std::chrono::seconds(10));
    }
    const int32_t secondStart = cal.Run(1).Data().startTime;
    // The selection holds at most three runs, so adding run 0 to {2, 3, 4} drops the oldest pick,
    // 2.
    cal.ToggleSelection(0);
    EXPECT_EQ(cal.Selection(), (std::vector<int>{3, 4, 0}));
    // A sixth start drops record 0 and shifts the others down one place. The selection {3, 4, 0}
    // loses 0 and becomes {2, 3}.
    cal.StartRun();
    EXPECT_EQ(cal.RunCount(), 5);
    EXPECT_EQ(cal.CurrentIndex(), 4);
    EXPECT_EQ(cal.Run(0).Data().startTime, secondStart);
    EXPECT_EQ(cal.Run(0).Data().duration, 101);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cal.Run(i).Index(), i);
    EXPECT_EQ(cal.Selection(), (std::vector<int>{2, 3}));  // run 1 left with its object
    // Five runs with the in-progress flag: the new run fills the last record.
    EXPECT_EQ(At<int32_t>(File(), 0), 5 | 0x10);
}

TEST_F(BoatSpeedCalibrationTest, RunInProgressSurvivesAReopen) {
    {
        BoatSpeedCalibration cal;
        cal.StartRun();
        EXPECT_TRUE(cal.InProgress());
    }
    m_clock.Advance(std::chrono::seconds(400));
    BoatSpeedCalibration cal;
    ASSERT_TRUE(cal.InProgress());
    cal.Tick();
    EXPECT_EQ(cal.Run(0).Data().duration, 400);
    // The reply's count of 398 differs from the 400 s on the clock and is still accepted.
    EXPECT_TRUE(cal.EndRun(KrxRunReply{398, 1.1}));
    EXPECT_FALSE(cal.InProgress());
    EXPECT_EQ(At<int32_t>(File(), 0), 1);
}

TEST_F(BoatSpeedCalibrationTest, BadKrxCountsDropTheRun) {
    RecordingUi ui;
    BoatSpeedCalibration cal;
    cal.StartRun();
    // A count of 25 is refused here even though ParseKrxRunLine accepts the line "K 25 0.1". A
    // missing reply is refused as well, and each refusal shows the same error.
    EXPECT_FALSE(cal.EndRun(KrxRunReply{25, 0.1}));
    cal.StartRun();
    EXPECT_FALSE(cal.EndRun(std::nullopt));
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"ERROR: bad calibration run",
                                                        "ERROR: bad calibration run"}));
    EXPECT_EQ(cal.RunCount(), 0);
    EXPECT_EQ(cal.CurrentIndex(), -1);
    EXPECT_EQ(At<int32_t>(File(), 0), 0);
}

TEST_F(BoatSpeedCalibrationTest, RunsWithNoLogDistanceGiveNoFactor) {
    RecordingUi ui;
    BoatSpeedCalibration cal;
    // A run with zero log distance is still recorded, but no factor can be derived from it.
    Run(cal, 1.0f, 0.0f, 600, 0.0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: bad calibration"});
    EXPECT_FALSE(cal.Valid());
    EXPECT_EQ(cal.FactorText(), "####");
}

TEST_F(BoatSpeedCalibrationTest, DeleteLastAsksFirst) {
    RecordingUi ui;
    BoatSpeedCalibration cal;
    Run(cal, 1.0f, 0.0f, 600, 1.0);
    Run(cal, 1.0f, 180.0f, 600, 1.0);
    // The first confirmation is cancelled and nothing is deleted; the second is accepted.
    ui.ScriptAnswers({IDCANCEL, IDOK});
    EXPECT_FALSE(cal.DeleteLast());
    EXPECT_EQ(cal.RunCount(), 2);
    EXPECT_TRUE(cal.DeleteLast());
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{"Delete the last run?", "Delete the last run?"}));
    EXPECT_EQ(cal.RunCount(), 1);
    EXPECT_EQ(cal.Selection(), std::vector<int>{0});
    EXPECT_EQ(cal.Model(), BoatSpeedCalibration::kNoCurrent);
    EXPECT_EQ(At<int32_t>(File(), 0), 1);
    // The deleted record reverts to the empty marker -1.
    EXPECT_EQ(At<int32_t>(File(), 12 + 88 + 68), -1);
}

TEST_F(BoatSpeedCalibrationTest, SetDistanceAboveOneHundredthIsStored) {
    BoatSpeedCalibration cal;
    // Distances of one hundredth of a mile or less are refused; a stored distance is copied into
    // each new run.
    EXPECT_FALSE(cal.SetDistance(0.005));
    EXPECT_TRUE(cal.SetDistance(1.5));
    EXPECT_EQ(At<double>(File(), 4), 1.5);
    cal.StartRun();
    EXPECT_EQ(cal.Run(0).Data().setDistanceNm, 1.5);
}

// The dialog's commands rewrite "vscal.d"; where a folder stands in its place each failure went
// unsaid and the runs were gone at the next opening. Each command now tells the file and the
// system's reason; the folder stays.
// Reading the folder threw from the stream library, which ended the program.
TEST_F(BoatSpeedCalibrationTest, AFolderInTheFilesPlaceOpensWithNoRuns) {
    // A folder occupies the file's path; opening must neither throw nor remove it.
    const std::filesystem::path file = m_data.Path() / "vscal.d";
    std::filesystem::create_directory(file);
    BoatSpeedCalibration cal;
    EXPECT_EQ(cal.RunCount(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(file)) << "the folder stays";
}

TEST_F(BoatSpeedCalibrationTest, ACommandWhoseFileCannotBeWrittenIsTold) {
    RecordingUi ui;
    BoatSpeedCalibration cal;
    const std::filesystem::path file = m_data.Path() / "vscal.d";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    // Each command that rewrites the file must report the path and the system's reason, here
    // EISDIR.
    const struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"set distance", [&] { cal.SetDistance(1.5); }},
        {"start a run", [&] { cal.StartRun(); }},
        {"end the run",
         [&] {
             m_clock.Advance(std::chrono::seconds(600));
             cal.EndRun(KrxRunReply{600, 1.0});
         }},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(ui.TakeTexts(),
                  std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))})
            << c.name;
    }
    ui.ScriptAnswers({IDOK});
    // DeleteLast still returns true after confirmation even though the write fails; the failure is
    // only reported.
    EXPECT_TRUE(cal.DeleteLast());
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{"Delete the last run?",
                                        CannotWriteMessage(file, std::strerror(EISDIR))}));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(BoatSpeedCalibrationTest, DamagedFileNeverReachesPastTheFiveRuns) {
    std::string bytes(452, '\0');
    // A status claiming seven runs is clamped to the five records the file holds.
    const int32_t status = 7 | 0x10;
    std::memcpy(bytes.data(), &status, 4);
    m_data.Write("vscal.d", bytes);
    BoatSpeedCalibration cal;
    EXPECT_EQ(cal.RunCount(), 5);
    EXPECT_EQ(cal.CurrentIndex(), 4);

    // A file too short to hold any record reads as no runs and no open run, with the default set
    // distance of one mile.
    m_data.Write("vscal.d", std::string("\x10\0\0\0", 4));  // a run in progress, no runs
    BoatSpeedCalibration shortFile;
    EXPECT_EQ(shortFile.RunCount(), 0);
    EXPECT_FALSE(shortFile.InProgress());
    EXPECT_EQ(shortFile.SetDistanceNm(), 1.0);
}

/// A KRX that answers from a script.
class ScriptedPort : public KrxRunPort {
public:
    bool TryLock() override { return lockable; }
    void Unlock() override { unlocked = true; }
    void WriteLine(const std::string& line) override { written.push_back(line); }
    // An empty string stands for a line that did not arrive, both when the script runs out and for
    // the "" entries.
    std::string ReadLine() override {
        if (replies.empty()) return {};
        std::string r = replies.front();
        replies.pop_front();
        return r;
    }
    void WaitMs(int ms) override { waited += ms; }
    bool lockable = true, unlocked = false;
    std::deque<std::string> replies;
    std::vector<std::string> written;
    int waited = 0;
};

TEST(KrxRunExchangeTest, EndOfRunConversation) {
    ScriptedPort port;
    // The exchange writes KE, S, KT and Q, skips the lines that are not an answer, and takes the
    // one starting with "K". It unlocks the port when done.
    port.replies = {"old line\r", "", "", "Xjunk\r", "K 600 0.9500\r"};
    std::optional<KrxRunReply> reply;
    EXPECT_EQ(ExchangeRunEnd(port, &reply), KrxExchange::kAnswered);
    EXPECT_EQ(port.written, (std::vector<std::string>{"KE\r", "S\r", "KT\r", "Q\r"}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->count, 600);
    EXPECT_DOUBLE_EQ(reply->logDistanceNm, 0.95);
    EXPECT_TRUE(port.unlocked);

    ScriptedPort silent;
    EXPECT_EQ(ExchangeRunEnd(silent, &reply), KrxExchange::kNoAnswer);
    EXPECT_FALSE(reply);
    // With no replies the exchange waits 300 ms and then 16 further times 300 ms, 5100 ms in all,
    // and still ends with "Q".
    EXPECT_EQ(silent.waited, 300 + 16 * 300);
    EXPECT_EQ(silent.written.back(), "Q\r");

    ScriptedPort busy;
    busy.lockable = false;
    // If the port cannot be locked nothing is sent.
    EXPECT_EQ(ExchangeRunEnd(busy, &reply), KrxExchange::kNoControl);
    EXPECT_TRUE(busy.written.empty());
}

TEST(KrxRunExchangeTest, AnswerLines) {
    struct {
        const char* line;
        bool ok;
        long count;
    } cases[] = {{"K 600 0.95\r", true, 600}, {"K 25 0.1\r", true, 25}, {"Kx\r", false, 0},
                 {"K 600\r", false, 0}, {"V 600 1\r", false, 0}, {"K", false, 0}};
    for (const auto& c : cases) {
        const auto r = ParseKrxRunLine(c.line);
        EXPECT_EQ(r.has_value(), c.ok) << c.line;
        if (r) {
            EXPECT_EQ(r->count, c.count) << c.line;
        }
    }
}

}  // namespace
