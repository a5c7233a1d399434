// The countdown and the instruments' start timer: the bytes each instrument system receives on
// its line (a pseudo-terminal) for start, reset, roll-over, continue and synchronisation, the
// B&G Hercules timer-ending question, and the work that never waits on the user-interface
// thread.
#include "StartModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "InstrumentSystem.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "RaceGlobals.h"
#include "SplineTables.h"
#include "StartFiles.h"
#include "StartFixture.h"
#include "StartTimerWorker.h"

namespace {

// An instrument on the line that answers: each line it hears (ended by a carriage return) may
// get a reply.
class Peer {
public:
    using Reply = std::function<std::string(const std::string& line)>;
    Peer(PtyLine& line, Reply reply) : m_line(line), m_reply(std::move(reply)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~Peer() {
        m_stop = true;
        m_thread.join();
    }
    /// What it heard, once every one of the parts is in it (or after 10 s).
    std::string Heard(std::initializer_list<std::string_view> parts) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                const bool all = std::all_of(parts.begin(), parts.end(), [this](std::string_view part) {
                    return m_heard.find(part) != std::string::npos;
                });
                if (all || std::chrono::steady_clock::now() > end) return m_heard;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    void Run() {
        std::string pending;
        while (!m_stop) {
            const std::string got = m_line.Drain(5);
            if (got.empty()) continue;
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                m_heard += got;
            }
            pending += got;
            for (std::size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
                const std::string reply = m_reply(pending.substr(0, cr));
                pending.erase(0, cr + 1);
                if (!reply.empty()) m_line.Send(reply);
            }
        }
    }
    PtyLine& m_line;
    Reply m_reply;
    std::mutex m_mutex;
    std::string m_heard;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class StartCountdownTest : public StartFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_line.Ok());
        m_line.MapCom(2);
        WriteProfileString("comms", "port", "2,4800,N,8,1");
        m_data.CopySample("adjwa.d");
        m_data.CopySample("adjvt.d");
        for (SplineTable* t : {static_cast<SplineTable*>(&g_windAngleAdjust),
                               static_cast<SplineTable*>(&g_startWindAngleAdjust)})
            t->Load((m_data.Path() / "adjwa.d").string());
        for (SplineTable* t : {static_cast<SplineTable*>(&g_windSpeedAdjust),
                               static_cast<SplineTable*>(&g_startWindSpeedAdjust)})
            t->Load((m_data.Path() / "adjvt.d").string());
        m_data.Write("start.d", FormatStartFile(m_port, m_starboard, 0, kTenOClock));
        g_startTimerWorker.SetSystemSource([this] { return m_system.get(); });
    }
    void TearDown() override {
        g_useStartTables = false;  // closing the window then switches no tables
        m_model.reset();
        Settle();
        g_startTimerWorker.SetSystemSource({});
        m_system.reset();
    }
    // The instrument system of a type on the line; the model loaded (start tables taken as
    // already in use unless asked, so that loading sends none).
    void Instruments(int type, bool tablesInUse = true) {
        m_system = std::make_unique<InstrumentSystem>(type);
        m_ui.TakeTexts();
        g_useStartTables = tablesInUse;
        m_model->LoadSettings();
        LayOut();
        Settle();
    }
    // Whether the line received exactly these bytes since the last look: it waits up to 10 s
    // for as many bytes, then takes whatever follows them at once.
    ::testing::AssertionResult Sent(const std::string& expected) {
        Settle();
        // Two statements: the operands of a '+' may be evaluated in either order, and a drain
        // first would take the bytes the receive then waits 10 s for.
        std::string got = m_line.Receive(expected.size(), std::chrono::seconds(10));
        got += m_line.Drain(30);
        if (got == expected) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "sent " << ::testing::PrintToString(got)
                                             << ", expected " << ::testing::PrintToString(expected);
    }
    std::string Countdown() { return Pass().TextOf(kCellCountdown); }

    PtyLine m_line;
    std::unique_ptr<InstrumentSystem> m_system;
};

// The KRX answers every line with '#', as it does during a table transfer.
std::string KrxAnswer(const std::string&) { return "#\r"; }

TEST_F(StartCountdownTest, KrxStartRollOverContinueAndSync) {
    Instruments(kKrx);
    EXPECT_EQ(Countdown(), "10:00");
    m_model->StartCountdown();
    EXPECT_TRUE(Sent("C\r"));
    EXPECT_EQ(m_model->countdownEnd, kTenOClock + 600);
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).flags, StartModel::kFlagRunning);
    EXPECT_EQ(m_data.Read("starttimeutc.d"), "2024 6 1 10 10 0\n");
    m_model->StartCountdown();
    EXPECT_TRUE(Sent("")) << "already running";

    AdvanceSeconds(599);  // 10:09:59
    EXPECT_EQ(Countdown(), " 0:01");
    EXPECT_EQ(Var(StartVar(start_vars::kCountdown)), 1.0f);

    {
        Peer krx(m_line, KrxAnswer);
        AdvanceSeconds(2);  // 10:10:01: zero has passed
        EXPECT_EQ(Countdown(), "10:00");
        EXPECT_EQ(m_model->CountdownState(), 2);
        EXPECT_EQ(m_model->countdownEnd, kTenOClock + 1200) << "moved on to 10:20:00";
        EXPECT_FALSE(g_useStartTables);
        Settle();
        // The normal tables go to the KRX: angle table 'A', then speed table 'T'.
        const std::string heard = krx.Heard({"S\rA\r", "S\rT\r", "    5   2.00   30.0"});
        const std::size_t angle = heard.find("S\rA\r");
        const std::size_t speed = heard.find("S\rT\r");
        ASSERT_NE(angle, std::string::npos) << heard;
        ASSERT_NE(speed, std::string::npos) << heard;
        EXPECT_LT(angle, speed);
        EXPECT_NE(heard.find("    5   2.00   30.0"), std::string::npos) << "the angle table's rows";
    }
    m_line.Drain(30);
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).countdownEnd, kTenOClock + 1200);

    // Continue at 10:12:00: counting on to 10:20:00.
    AdvanceSeconds(119);
    {
        Peer krx(m_line, KrxAnswer);
        m_model->ResetCountdown();
        Settle();
        EXPECT_EQ(krx.Heard({"F\r"}).substr(0, 2), "F\r");
        EXPECT_TRUE(g_useStartTables) << "the start tables again";
    }
    m_line.Drain(30);
    EXPECT_EQ(Countdown(), " 8:00");

    // Sync with 4:31 to go makes it 5:00; with 4:29, 4:00.
    AdvanceSeconds(209);  // 10:15:29
    EXPECT_EQ(m_model->SyncCountdown(), 1);
    EXPECT_TRUE(Sent("C300\r"));
    EXPECT_EQ(m_model->countdownEnd, kTenOClock + 929 + 300);
    AdvanceSeconds(31);  // 4:29 to go
    EXPECT_EQ(m_model->SyncCountdown(), 1);
    EXPECT_TRUE(Sent("C240\r"));
    EXPECT_EQ(Countdown(), " 4:00");

    // Reset: the KRX's timer to the length; "toggle instruments".
    m_model->ResetCountdown();
    EXPECT_TRUE(Sent("B600\r"));
    EXPECT_EQ(m_model->CountdownState(), 0);
    EXPECT_EQ(m_model->SyncCountdown(), 0) << "nothing to synchronise";
    m_model->ToggleInstrumentTimer();
    EXPECT_TRUE(Sent("F\r"));
}

TEST_F(StartCountdownTest, KrxGetsTheStartTablesWhenTheWindowLoads) {
    Peer krx(m_line, KrxAnswer);
    Instruments(kKrx, false);
    EXPECT_TRUE(g_useStartTables);
    const std::string heard = krx.Heard({"S\rA\r", "S\rT\r"});
    EXPECT_NE(heard.find("S\rA\r"), std::string::npos) << heard;
    EXPECT_NE(heard.find("S\rT\r"), std::string::npos) << heard;
}

TEST_F(StartCountdownTest, HerculesAsksForTheTimerEndingAndUsesIt) {
    Instruments(kHercules);
    {
        Peer hercules(m_line, [](const std::string& line) {
            return line == "#TC" ? std::string("STC,2,1\r") : std::string();
        });
        m_model->QueryTimerFormat();
        Settle();
        EXPECT_EQ(m_model->TimerEnding(), ",2,1\r");
        EXPECT_EQ(hercules.Heard({"#OS,1\r"}), "#OS,0\r#TC\r#OS,1\r") << "output off, the question, output on";
    }
    m_model->StartCountdown();
    EXPECT_TRUE(Sent("#TC,1,2,1\r"));
    m_model->SetCountdownLength(300);
    EXPECT_TRUE(Sent("#TC,2,2,1\r#TC,-5,2,1\r"));
    EXPECT_EQ(m_model->CountdownState(), 0);
    m_model->ToggleInstrumentTimer();
    m_model->StartCountdown();
    EXPECT_TRUE(Sent("#TC,1,2,1\r")) << "toggle is the KRX's only";
    EXPECT_EQ(m_model->SyncCountdown(), 1);
    EXPECT_TRUE(Sent("")) << "synchronising is the KRX's only";
    AdvanceSeconds(301);
    EXPECT_EQ(Countdown(), " 5:00");
    EXPECT_EQ(m_model->CountdownState(), 2);
    EXPECT_TRUE(Sent("")) << "the roll-over sends the Hercules nothing";
}

TEST_F(StartCountdownTest, HerculesTimerEndingIsBoundedOrDefaultsWithoutAReply) {
    Instruments(kHercules);
    {
        Peer hercules(m_line, [](const std::string& line) {
            return line == "#TC" ? "STC," + std::string(60, '7') + "\r" : std::string();
        });
        m_model->QueryTimerFormat();
        Settle();
    }
    EXPECT_EQ(m_model->TimerEnding(), "," + std::string(13, '7') + "\r") << "15 characters";
    m_model->StartCountdown();
    EXPECT_TRUE(Sent("#TC,1," + std::string(13, '7') + "\r"));

    m_model->QueryTimerFormat();  // nobody answers
    Settle();
    EXPECT_EQ(m_model->TimerEnding(), ",1,1\r");
    m_line.Drain(30);
}

TEST_F(StartCountdownTest, HerculesThatWillNotQuietenIsNotAsked) {
    Instruments(kHercules);
    std::atomic<bool> talking{true};
    std::thread chatter([&] {
        while (talking) {
            m_line.Send("$IIMWV,045,R,10.0,N,A\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    m_model->QueryTimerFormat();
    Settle();
    talking = false;
    chatter.join();
    EXPECT_EQ(m_model->TimerEnding(), "");
    const std::string sent = m_line.Drain(30);
    EXPECT_EQ(sent.find("#TC"), std::string::npos) << sent;
}

TEST_F(StartCountdownTest, OckamResetSendsItsCodes) {
    Instruments(kOckam);
    m_model->StartCountdown();
    EXPECT_TRUE(Sent("\x14"));
    m_model->ResetCountdown();  // running, length 600
    EXPECT_TRUE(Sent("\x14\x14\x14\x12\x12\x12"));
    m_model->ResetCountdown();  // stopped
    EXPECT_TRUE(Sent("\x14\x14\x12\x12\x12"));
    m_model->SetCountdownLength(300);
    EXPECT_TRUE(Sent("\x14\x14\x12\x12"));

    m_model->StartCountdown();
    EXPECT_TRUE(Sent("\x14"));
    EXPECT_EQ(m_model->SyncCountdown(), 1);
    EXPECT_TRUE(Sent("")) << "synchronising is the KRX's only";
    AdvanceSeconds(301);
    EXPECT_EQ(Countdown(), " 5:00");
    EXPECT_EQ(m_model->CountdownState(), 2);
    EXPECT_TRUE(Sent("")) << "the roll-over sends an Ockam system nothing";
}

TEST_F(StartCountdownTest, AnUnavailablePortIsSaidOnceAndNothingIsWritten) {
    WriteProfileInt("comms", "comnettype", 7);  // an instrument port without a transport
    Instruments(kOckam);
    // The start-timer thread posts its message and goes on; nobody answers a box from it.
    m_ui.NeverAnswerOtherThreads();
    m_model->ResetCountdown();
    Settle();
    const auto messages = m_ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Comport unavailable: Nothing will be written to the instruments");
    EXPECT_TRUE(messages[0].posted);
    EXPECT_EQ(m_line.Drain(30), "");

    // The simulator has no port and is told nothing.
    m_system = std::make_unique<InstrumentSystem>(kSimulation);
    m_model->ResetCountdown();
    Settle();
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

TEST_F(StartCountdownTest, ACountdownThreeHoursOverdueIsResetWhenDrawn) {
    m_data.Write("start.d", FormatStartFile(m_port, m_starboard, StartModel::kFlagRunning,
                                            kTenOClock - 3 * 3600));
    Instruments(kKrx);
    EXPECT_EQ(m_model->CountdownState(), 1);
    EXPECT_EQ(Countdown(), "10:00");
    EXPECT_EQ(m_model->CountdownState(), 0);
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).flags, 0);
    EXPECT_TRUE(Sent("B600\r"));

    // One that ran out an hour ago rolls over by whole periods instead (here without
    // instruments).
    m_data.Write("start.d", FormatStartFile(m_port, m_starboard, StartModel::kFlagRunning,
                                            kTenOClock - 3600 + 10));
    m_system.reset();
    m_model = std::make_unique<StartModel>();
    m_model->LoadSettings();
    LayOut();
    EXPECT_EQ(Countdown(), "10:00");
    EXPECT_EQ(m_model->CountdownState(), 2);
    EXPECT_EQ(m_model->countdownEnd, kTenOClock + 10);
}

TEST_F(StartCountdownTest, TypedLengthsAreNormalisedAndAtLeastOneSecond) {
    struct Case {
        int typed, seconds;
    };
    for (const Case& c : {Case{530, 330}, Case{99, 99}, Case{1000, 600}, Case{0, 1}, Case{-5, 1},
                          Case{2147483647, 9999 * 60 + 99}})
        EXPECT_EQ(StartModel::CountdownLengthFromTyped(c.typed), c.seconds) << c.typed;
    Instruments(kSimulation);
    m_model->SetCountdownLength(0);
    EXPECT_EQ(m_model->countdownLength, 1);
    EXPECT_EQ(Countdown(), " 0:01");
    m_model->StartCountdown();
    AdvanceSeconds(5);
    EXPECT_EQ(Countdown(), " 0:01") << "rolled over by whole seconds";
    EXPECT_EQ(m_model->CountdownState(), 2);
}

TEST_F(StartCountdownTest, AnUpdatePassNeverWaitsForTheInstruments) {
    Instruments(kKrx);
    m_model->StartCountdown();
    Settle();
    // The start-timer thread is busy (as with a slow table transfer).
    std::mutex gate;
    std::unique_lock<std::mutex> closed(gate);
    g_startTimerWorker.Post([&gate](InstrumentSystem*) { std::lock_guard<std::mutex> wait(gate); });
    AdvanceSeconds(601);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Countdown(), "10:00") << "the roll-over, with its table switch queued";
    m_model->ResetCountdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_FALSE(g_startTimerWorker.WaitIdle(std::chrono::milliseconds(0)));
    closed.unlock();
    Settle();
    m_line.Drain(30);
    m_ui.TakeTexts();  // nobody answers the table transfer's probe
}

}  // namespace
