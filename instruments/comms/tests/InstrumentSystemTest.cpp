/*
 * Drives InstrumentSystem over a pseudo-terminal line mapped as port 2, checking the type read
 * from instrsys.d, driver creation through the installed maker, and how Poll, SendCommand and a
 * client holding Lock() share the instrument port. Commands and KRX exchanges are checked byte for
 * byte at the line's far end, and lines the system echoes reach an attached IncomingDataMonitor
 * until it is detached or the manager is destroyed. Tests that start threads join them before
 * their final checks, so no thread outlives the system it uses.
 */
#include "InstrumentSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommsFixture.h"
#include "IncomingData.h"
#include "InstrumentDriver.h"
#include "Profile.h"
#include "PtyFixture.h"

namespace {

class InstrumentSystemTest : public CommsFixture {
protected:
    PtyLine m_line;
    void SetUp() override {
        // Each test needs the pty; port 2 is mapped onto it and the comms profile points the
        // instrument port at port 2.
        ASSERT_TRUE(m_line.Ok());
        m_line.MapCom(2);
        WriteProfileString("comms", "port", "2,4800,N,8,1");
    }
};

struct MonitorRecorder : IncomingDataMonitor {
    // Keeps each echoed line with its source and counts close requests, so a test can see the
    // manager asking the window to close.
    std::vector<std::pair<std::string, int>> lines;
    int closeRequests = 0;
    void AddLine(const std::string& text, int source) override { lines.emplace_back(text, source); }
    void RequestClose() override { ++closeRequests; }
};

}  // namespace

TEST_F(InstrumentSystemTest, TypeFileGivesTheSystemOrSimulation) {
    struct Case {
        const char* contents;
        int type;
    } cases[] = {{"6\n", 6}, {"8\r\n", 8}, {"9\n", 0}, {"-1\n", 0}, {"abc\n", 0}, {"", 0}};
    for (const auto& c : cases) {
        m_data.Write("instrsys.d", c.contents);
        EXPECT_EQ(ReadInstrumentSystemType(), c.type) << c.contents;
    }
    std::filesystem::remove(m_data.Path() / "instrsys.d");
    EXPECT_EQ(ReadInstrumentSystemType(), 0);
    ASSERT_TRUE(WriteInstrumentSystemType(4));
    EXPECT_EQ(m_data.Read("instrsys.d"), "4\n");
}

namespace {

// A processor driver that counts the manager's calls.
struct CountingDriver : InstrumentDriver {
    // The counters show that Poll reaches Receive once and SendOutputs reaches SendOutputs once.
    int receives = 0, outputs = 0;
    void Receive() override { ++receives; }
    void SendOutputs() override { ++outputs; }
    void SetOutputVariable(int, int) override {}
    void SetOutputChannel(int, int) override {}
};

std::vector<int> g_typesAsked;
std::unique_ptr<InstrumentDriver> CountingMaker(int type, InstrumentSystem&) {
    // Records each type the manager asks for; only kOckam gets a driver, the others get nullptr.
    g_typesAsked.push_back(type);
    return type == kOckam ? std::make_unique<CountingDriver>() : nullptr;
}

}  // namespace

// The manager builds a processor's driver through the maker handed to it, and only for the
// processor types; without a maker those types run with their ports open and no driver.
TEST_F(InstrumentSystemTest, ProcessorTypesTakeTheirDriverFromTheInstalledMaker) {
    const ProcessorDriverMaker before = GetProcessorDriverMaker();
    // The maker is global, so the previous one is saved here and put back at the end.
    SetProcessorDriverMaker(nullptr);
    {
        InstrumentSystem system(kHercules);
        // Without a maker a processor type has no driver but still opens its port; polling then
        // reads nothing into calibrations.
        EXPECT_EQ(system.Driver(), nullptr);
        EXPECT_NE(system.InstrumentPort(), nullptr);
        m_line.Send("$IIHDM,123.4,M\r\n");
        system.Poll();
        system.SendOutputs();
        EXPECT_EQ(system.CalibrationCount(), 0);
    }
    // Empties the line's far end before the next systems use it.
    m_line.Drain(5);

    SetProcessorDriverMaker(&CountingMaker);
    g_typesAsked.clear();
    for (int type : {kSimulation, kNmea, kHercules, kOckam, kKrx}) {
        InstrumentSystem system(type);
        EXPECT_EQ(system.Driver() != nullptr, type == kOckam) << type;
        if (auto* d = dynamic_cast<CountingDriver*>(system.Driver())) {
            system.Poll();
            system.SendOutputs();
            EXPECT_EQ(d->receives, 1);
            EXPECT_EQ(d->outputs, 1);
        }
    }
    // Only the three processor types reach the maker, in construction order; kSimulation and kNmea
    // never do.
    EXPECT_EQ(g_typesAsked, (std::vector<int>{kHercules, kOckam, kKrx}));
    SetProcessorDriverMaker(before);
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

TEST_F(InstrumentSystemTest, CommandsGoOutWholeAndWaitForThePoll) {
    InstrumentSystem system(kNmea);
    // SendCommand returns the bytes written, 7 here, and the whole command arrives in one piece.
    EXPECT_EQ(system.SendCommand("#OS,0\r\n"), 7);
    EXPECT_EQ(m_line.Receive(7), "#OS,0\r\n");

    // A command from another thread waits while the poll holds the lock, then goes.
    std::unique_lock<InstrumentLock> held(system.Lock());
    int result = -1;
    std::thread ui([&] { result = system.SendCommand("D\r"); });
    // 30 ms lets the thread reach the lock; result still −1 shows SendCommand is waiting on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(result, -1);
    held.unlock();
    ui.join();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(m_line.Receive(2), "D\r");
}

TEST_F(InstrumentSystemTest, PollGivesWayWhileAnotherPartyHoldsTheInstruments) {
    // With this vars entry a heading read from HDM lands in variable 6, as the end of the test
    // checks.
    WriteVars("HDM 1 0 6\n");
    InstrumentSystem system(kNmea);
    // A client PC served by this one holds the instruments (its connection took the lock).
    std::atomic<bool> held{false}, release{false};
    std::thread client([&] {
        std::lock_guard<InstrumentLock> hold(system.Lock());
        held = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_line.Send("$IIHDM,123.4,M\r\n");
    // The instruments thread's steps come back within their bound instead of waiting.
    std::atomic<bool> stepped{false};
    std::thread instruments([&] {
        system.Poll();
        system.SendOutputs();
        stepped = true;
    });
    // Each step gives way after InstrumentSystem::kPollLockWaitMs: two of them well within 3 s,
    // also on a machine many times slower.
    for (int i = 0; i < 600 && !stepped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(stepped) << "the poll waited for the holder of the instruments";
    // The HDM sent while the lock was held has not been read.
    EXPECT_EQ(Var(6), 0.0f) << "nothing is read under another's control";
    release = true;
    client.join();
    instruments.join();
    // After release the line may need several polls; 20 s bounds the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Var(6) == 0.0f && std::chrono::steady_clock::now() < until) {
        system.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FLOAT_EQ(Var(6), 123.4f) << "the next poll after the release reads again";
}

TEST_F(InstrumentSystemTest, ThePollAndAClientHoldingTheLockShareThePortLineByLine) {
    // A client PC served by this one reads the instrument port under the instrument lock while
    // the instruments thread keeps polling: each line goes to one of them, whole and once.
    InstrumentSystem system(kNmea);
    struct Polled : IncomingDataMonitor {
        // AddLine runs on the instruments thread; the vector is read only after that thread is
        // joined, and count is atomic for the wait loop.
        std::mutex mutex;
        std::vector<std::string> lines;
        std::atomic<int> count{0};
        void AddLine(const std::string& text, int) override {
            std::lock_guard hold(mutex);
            lines.push_back(text);
            ++count;
        }
        void RequestClose() override {}
    } polled;
    system.AttachMonitor(&polled);
    std::vector<std::string> clientRead;
    std::atomic<int> clientCount{0};
    std::atomic<bool> done{false};
    std::thread instruments([&] {
        while (!done) {
            system.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread client([&] {
        char buffer[kLineBufferSize];
        while (!done) {
            {
                std::lock_guard<InstrumentLock> hold(system.Lock());
                // ReadLine returns one more than the text length, so n − 1 keeps the text alone;
                // the loop stops when it returns 0 or less.
                for (int n; (n = system.InstrumentPort()->ReadLine(buffer)) > 0; ++clientCount)
                    clientRead.emplace_back(buffer, static_cast<std::size_t>(n - 1));
                // Sleeping with the lock held makes the poll meet a held lock; sleeping after
                // release gives the poll its turns.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<std::string> sent;
    for (int i = 0; i < 200; ++i) {
        sent.push_back("$IIHDM," + std::to_string(100 + i) + ".5,M");
        m_line.Send(sent.back() + "\r");
        // A short pause every ten lines lets both readers run while lines still arrive.
        if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until all 200 lines are accounted for, 10 s at most.
    while (polled.count + clientCount < 200 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    done = true;
    client.join();
    instruments.join();
    system.DetachMonitor();
    std::vector<std::string> received = clientRead;
    received.insert(received.end(), polled.lines.begin(), polled.lines.end());
    // Sorting both sides compares them as multisets: each sent line must arrive whole and exactly
    // once, whichever reader took it.
    std::sort(received.begin(), received.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(received, sent);
}

TEST_F(InstrumentSystemTest, EchoedLinesAreCleanedAndGoToTheAttachedWindowOnly) {
    InstrumentSystem system(kNmea);
    MonitorRecorder window;
    // No monitor is attached yet, so this line is dropped.
    system.EchoLine("before", 0);
    system.AttachMonitor(&window);
    // Tab, CR, byte 0xb0 and 0x7f each become '.', giving "a.b...".
    system.EchoLine(std::string("a\tb\r\xb0") + '\x7f', 1);
    system.EchoLine(std::string(300, 'x'), 0);
    system.DetachMonitor();
    system.EchoLine("after", 0);
    ASSERT_EQ(window.lines.size(), 2u);
    EXPECT_EQ(window.lines[0], (std::pair<std::string, int>{"a.b...", 1}));
    // A 300-character line is cut to 254.
    EXPECT_EQ(window.lines[1].first, std::string(254, 'x'));

    MonitorRecorder open;
    {
        InstrumentSystem other(kSimulation);
        // The system is destroyed with the monitor still attached.
        other.AttachMonitor(&open);
    }
    EXPECT_EQ(open.closeRequests, 1) << "a manager going away closes the window";
}

TEST_F(InstrumentSystemTest, IncomingListKeepsItsLastLines) {
    IncomingLineList list;
    // Add refuses while running is false, and refuses source 1 once running.
    EXPECT_FALSE(list.Add("x", 0)) << "stopped";
    list.running = true;
    EXPECT_FALSE(list.Add("gps", 1)) << "another source";
    // After 202 adds the list keeps the last 187, so the oldest 15 are gone and "202" is the
    // newest.
    for (int i = 1; i <= 202; ++i) list.Add(std::to_string(i), 0);
    EXPECT_EQ(list.lines.size(), 187u);
    EXPECT_EQ(list.lines.back(), "202");
}

TEST_F(InstrumentSystemTest, TypesChangeAndOwnRowsFollowTheirOwner) {
    InstrumentSystem system(kSimulation);
    EXPECT_EQ(system.Type(), 0);
    system.SetOutputVariable(3, 12);
    system.SetOutputChannel(3, 5);
    EXPECT_EQ(system.Row(3).variable, 12);
    EXPECT_EQ(system.Row(3).channel, 5);
    // Switching to kNmea opens the instrument port and builds the NMEA reader in place of the
    // simulator, with 6 calibrations.
    system.SetType(kNmea);
    EXPECT_EQ(system.Type(), kNmea);
    ASSERT_NE(system.InstrumentPort(), nullptr);
    EXPECT_NE(system.Nmea(), nullptr);
    EXPECT_EQ(system.Simulator(), nullptr);
    EXPECT_EQ(system.CalibrationCount(), 6);
    system.SetType(kSilvaNexus);
    EXPECT_EQ(system.Nmea(), nullptr);
    // kSilvaNexus drops the NMEA reader: an HDM on the line is not read, though commands still go
    // out whole.
    m_line.Send("$IIHDM,123.4,M\r\n");
    system.Poll();
    EXPECT_EQ(Var(6), 0.0f) << "type 8 reads nothing";
    EXPECT_EQ(system.SendCommand("x\r"), 2);
}

TEST_F(InstrumentSystemTest, NoTransportMeansNoPollAndNoCommand) {
    // comnettype 7 gives a port with no transport: Poll does nothing and SendCommand writes 0
    // bytes.
    WriteProfileInt("comms", "comnettype", 7);
    InstrumentSystem system(kNmea);
    ASSERT_NE(system.InstrumentPort(), nullptr);
    EXPECT_FALSE(system.InstrumentPort()->HasTransport());
    system.Poll();
    EXPECT_EQ(system.SendCommand("x\r"), 0);
}

TEST_F(InstrumentSystemTest, KrxProbeAndTableTransfer) {
    InstrumentSystem system(kKrx);
    // Drops texts shown during construction so the probe's message is checked alone.
    m_ui.TakeTexts();  // the KRX driver itself comes later
    EXPECT_EQ(system.GpsPort(), nullptr);

    // Nobody answers the probe.
    EXPECT_EQ(system.ProbeKrx(), 1);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No instruments connected"});
    EXPECT_EQ(m_line.Drain(), "Q\r");

    // A KRX that answers every line; the table goes over line by line.
    const auto table = m_data.Write("perf.pol", "0 0 0\r\n6 40 5.1\n8 38 6.2");
    std::atomic<bool> stop{false};
    std::string heard;
    // The transfer's last lines, the end "E" and a new probe "Q", may still be on their way when
    // SendKrxTable returns: the KRX listens until they came (for 10 s at most).
    std::thread krx([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends once the transfer has returned and the closing E and Q have arrived, or after 10 s.
        while (!(stop && (heard.ends_with("E\rQ\r") || std::chrono::steady_clock::now() > until))) {
            const std::string got = m_line.Drain(5);
            if (got.empty()) continue;
            heard += got;
            // Answers every chunk it heard with '#' and CR.
            m_line.Send("#\r");
        }
    });
    system.SendKrxTable(table.string(), "P");
    stop = true;
    krx.join();
    // The exchange: probe Q, S, the second argument P, the table lines, E, then a new probe Q.
    EXPECT_EQ(heard, "Q\rS\rP\r0 0 0\r6 40 5.1\r8 38 6.2\rE\rQ\r");

    system.SendKrxText("HELLO");
    // SendKrxText prefixes O and ends the text with CR.
    EXPECT_EQ(m_line.Drain(), "OHELLO\r");
    InstrumentSystem nmea(kSimulation);
    EXPECT_EQ(nmea.ProbeKrx(), 0) << "other types: no exchange";
}
