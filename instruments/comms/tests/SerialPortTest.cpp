/*
 * Tests SerialPort and SerialChannel against a pseudo-terminal. The fixture resets the application
 * profile, maps COM5 to the pseudo-terminal and maps COM7 and COM9 to paths that do not exist.
 * Each test builds a port from a settings text (port, baud, parity, data bits, stop bits) and a
 * profile key. It then checks how lines are split, how a port reopens after it goes away, and what
 * is reported. ScriptedPrompt stands in for the retry dialog and answers with queued port indexes.
 */
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "PortSettingsPrompt.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "SerialChannel.h"
#include "TestSupport.h"

namespace {

// Reads lines for up to the timeout, until count lines arrived.
std::vector<std::string> ReadLines(CommsChannel& port, std::size_t count,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(1)) {
    // ReadLine returns 0 until a whole line is there, so this polls every 2 ms. It can return
    // fewer than count lines when time runs out.
    std::vector<std::string> lines;
    char buf[kLineBufferSize];
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (lines.size() < count && std::chrono::steady_clock::now() < end) {
        const int n = port.ReadLine(buf);
        if (n > 0) lines.emplace_back(buf, static_cast<std::size_t>(n));
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return lines;
}

class ScriptedPrompt : public PortSettingsPrompt {
public:
    std::vector<PortSettingsChoice> asked;
    // Port indexes start at zero: 4 is COM5, 6 is COM7. Both -2 and an empty queue make Ask return
    // false, which means cancel.
    std::vector<int> newPortIndexes;  // -2: cancel
    bool Ask(PortSettingsChoice& choice) override {
        // The choice is recorded as it was offered, before being changed, so tests can check the
        // preset index and caption.
        asked.push_back(choice);
        const int next = newPortIndexes.empty() ? -2 : newPortIndexes.front();
        if (!newPortIndexes.empty()) newPortIndexes.erase(newPortIndexes.begin());
        if (next == -2) return false;
        choice.portIndex = next;
        return true;
    }
};

struct SerialPortTest : ::testing::Test {
    TempDataFolder tmp;
    RecordingUi ui;
    PtyLine pty;
    // Resetting the profile here and in TearDown keeps one test's mappings and saved settings out
    // of the next.
    void SetUp() override {
        ResetAppProfile();
        ASSERT_TRUE(pty.Ok());
        pty.MapCom(5);
        // Opening COM7 or COM9 fails with ENOENT, since these paths are never created.
        for (int com : {7, 9}) {
            WriteProfileString("serial devices", "COM" + std::to_string(com),
                               (tmp.Root() / ("missing-com" + std::to_string(com))).string());
        }
    }
    void TearDown() override { ResetAppProfile(); }
};

}  // namespace

// Lines end at CR and keep it, while the LF after it is dropped. The "$IIHDM," fragment is held
// until the second send completes it.
TEST_F(SerialPortTest, LinesFromTheLineArriveWholeAndInOrder) {
    SerialPort port('\r', "5,4800,N,8,1", "port");
    ASSERT_TRUE(port.IsOpen());
    pty.Send("$GPGLL,6005.071,N,02332.346,E,095559,A,D*43\r\n$IIHDM,");
    pty.Send("123.4,M*26\r\n");
    const auto lines = ReadLines(port, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "$GPGLL,6005.071,N,02332.346,E,095559,A,D*43\r");
    EXPECT_EQ(lines[1], "$IIHDM,123.4,M*26\r");
    char buf[kLineBufferSize];
    // After both lines nothing is left, so ReadLine returns 0.
    EXPECT_EQ(port.ReadLine(buf), 0);
    char text[32];
    EXPECT_STREQ(port.SettingsText(text), "5,4800,N,8,1");
}

TEST_F(SerialPortTest, WritesGoOutUnchanged) {
    SerialPort port('\r', "5,9600,E,7,1", "port");
    // The constructor reports that the pseudo-terminal refuses even parity with 7 bits; taking the
    // messages clears them.
    ui.TakeMessages();  // a pseudo-terminal takes no parity (below)
    const std::string line = "$IIVHW,6.2,N,11.6,K*5A\r\n";
    EXPECT_EQ(port.WriteLine(line.c_str()), static_cast<int>(line.size()));
    EXPECT_EQ(pty.Receive(line.size()), line);
}

// 700 noise bytes, a 300-byte run with no line end and a partial line must not stop later lines.
// Every line returned stays within 100 bytes, the MTW line still comes last, and the partial VHW
// line is completed by a later send.
TEST_F(SerialPortTest, NoiseLongLinesAndPartialLinesDoNotLoseLaterLines) {
    SerialPort port('\r', "5,4800,N,8,1", "port");
    std::string noise;
    for (int i = 0; i < 700; ++i) noise.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    pty.Send(noise);
    pty.Send(std::string(300, 'Z') + "\r$IIMTW,12.5,C*00\r\n");
    pty.Send("$IIVHW,,T,,M,06.11,N,");
    // Asking for 100 lines in 200 ms collects whatever the noise yields.
    auto lines = ReadLines(port, 100, std::chrono::milliseconds(200));
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) EXPECT_LE(l.size(), 100u);
    EXPECT_EQ(lines.back(), "$IIMTW,12.5,C*00\r");
    pty.Send("11.31,K*51\r\n");
    lines = ReadLines(port, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "$IIVHW,,T,,M,06.11,N,11.31,K*51\r");
}

// A lone LF also ends a line. A CR and an LF that arrive in separate sends still make one line,
// not an extra empty one. Every line is returned ending in CR.
TEST_F(SerialPortTest, LfOnlyAndCrLfSourcesLoseNoLine) {
    SerialPort port('\r', "5,4800,N,8,1", "port");
    ASSERT_TRUE(port.IsOpen());
    pty.Send("$IIHDM,123.4,M*26\n$IIMTW,12.5,C*00\r\n");
    pty.Send("$IIVHW,,T,,M,06.11,N,11.31,K*51\r");
    pty.Send("\n$IIDBT,,f,12.4,M,,F*2B\n");
    const auto lines = ReadLines(port, 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"$IIHDM,123.4,M*26\r", "$IIMTW,12.5,C*00\r",
                                               "$IIVHW,,T,,M,06.11,N,11.31,K*51\r",
                                               "$IIDBT,,f,12.4,M,,F*2B\r"}));
}

// The port opens COM6 through a symbolic link, so replacing the link target acts like the device
// coming back.
TEST_F(SerialPortTest, APortThatGoesAwayIsOpenedAgainWhenItComesBack) {
    // COM6 names a link that we point at one pseudo-terminal, then at another.
    const auto link = tmp.Root() / "com6";
    std::filesystem::create_symlink(pty.SlavePath(), link);
    WriteProfileString("serial devices", "COM6", link.string());
    SerialPort port('\r', "6,4800,N,8,1", "port");
    ASSERT_TRUE(port.IsOpen());
    pty.Send("$A,1\r\n$B,");
    ASSERT_EQ(ReadLines(port, 1).size(), 1u);

    // After the hang-up, reads and writes return 0 instead of failing.
    pty.Close();
    char buf[kLineBufferSize];
    EXPECT_EQ(port.ReadLine(buf), 0);
    EXPECT_EQ(port.WriteLine("$X\r\n"), 0);

    PtyLine second;
    ASSERT_TRUE(second.Ok());
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.SlavePath(), link);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::vector<std::string> lines;
    // The send is repeated until the port has reopened, for up to 3 s.
    while (lines.empty() && std::chrono::steady_clock::now() < until) {
        second.Send("$C,3\r\n");
        lines = ReadLines(port, 1, std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(lines.empty()) << "the port did not come back";
    // Only the text from the first '$' is compared, because the first line after reopening may
    // carry leading bytes.
    EXPECT_EQ(lines[0].substr(lines[0].find('$')), "$C,3\r");
    EXPECT_EQ(port.WriteLine("$OUT\r\n"), 6);
    EXPECT_EQ(second.Receive(6), "$OUT\r\n");
}

// The first prompt shows COM9 (index 8); the answer COM7 (index 6) fails too. The second prompt
// shows COM7 and is cancelled. The chosen settings are still saved under "comgps". One warning
// names the last device and its error, and the port stays closed.
TEST_F(SerialPortTest, AMissingDeviceAsksTwiceThenReportsAndStaysClosed) {
    ScriptedPrompt prompt;
    SetPortSettingsPrompt(&prompt);
    prompt.newPortIndexes = {6, -2};  // OK with COM7, then cancel
    SerialPort port('\r', "9,4800,O,8,2", "comgps");
    SetPortSettingsPrompt(nullptr);
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].portIndex, 8);
    EXPECT_EQ(prompt.asked[0].caption, "Communications: GPS");
    EXPECT_EQ(prompt.asked[1].portIndex, 6);
    EXPECT_EQ(GetProfileString("comms", "comgps"), "7,4800,O,8,2");
    const auto messages = ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "ERROR: no COM port available\n" +
                                    (tmp.Root() / "missing-com7").string() + ": " +
                                    std::strerror(ENOENT))
        << "the device that failed and why";
    EXPECT_EQ(messages[0].style & MB_ICONWARNING, static_cast<unsigned>(MB_ICONWARNING));
    char buf[kLineBufferSize];
    EXPECT_EQ(port.ReadLine(buf), 0);
    EXPECT_EQ(port.WriteLine("x\r"), 0);
}

// The refusal is reported once per opening, lines are still read, and the settings text keeps E,7.
TEST_F(SerialPortTest, SettingsTheDeviceRefusesAreReportedOnceAndTheRestApplied) {
    // A pseudo-terminal refuses 7 data bits with even parity outright from its second opening.
    for (int opening = 1; opening <= 2; ++opening) {
        SerialPort port('\r', "5,4800,E,7,1", "port");
        ASSERT_TRUE(port.IsOpen()) << opening;
        const auto messages = ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << opening;
        EXPECT_EQ(messages[0].text, "COM5 (" + pty.SlavePath() +
                                        ") does not take 7 data bits, even parity (it runs "
                                        "with 8 data bits, no parity).");
        pty.Send("$IIHDM,123.4,M*26\r\n");
        EXPECT_EQ(ReadLines(port, 1), std::vector<std::string>{"$IIHDM,123.4,M*26\r"});
        char text[32];
        EXPECT_STREQ(port.SettingsText(text), "5,4800,E,7,1") << "the settings stay as chosen";
    }
}

// Answering COM5 opens the pseudo-terminal on the first retry and saves that port under "port".
TEST_F(SerialPortTest, TheRetryDialogCanPointTheUserAtTheRightPort) {
    ScriptedPrompt prompt;
    SetPortSettingsPrompt(&prompt);
    prompt.newPortIndexes = {4};  // COM5, our pseudo-terminal
    SerialPort port('\r', "9,4800,N,8,1", "port");
    SetPortSettingsPrompt(nullptr);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(GetProfileString("comms", "port"), "5,4800,N,8,1");
}

// Before Open, reads give 0 and SettingsText gives null. Open takes its settings from
// "comms"/"port" in the profile.
TEST_F(SerialPortTest, SerialChannelOpensCommsPort) {
    WriteProfileString("comms", "port", "5,4800,N,8,1");
    SerialChannel channel;
    EXPECT_EQ(channel.Kind(), 2);
    char buf[kLineBufferSize];
    EXPECT_EQ(channel.ReadLine(buf), 0);
    EXPECT_EQ(channel.SettingsText(buf), nullptr);
    ASSERT_EQ(channel.Open('\r'), 1);
    ASSERT_NE(channel.GetSerialPort(), nullptr);
    EXPECT_STREQ(channel.SettingsText(buf), "5,4800,N,8,1");
    EXPECT_EQ(channel.KeepAlivePeriod(), 60000);
    EXPECT_TRUE(channel.BeginPoll());
    EXPECT_TRUE(channel.Acquire(0, 0));
    EXPECT_TRUE(channel.TryLock());
    EXPECT_FALSE(channel.IsClient());
    pty.Send("$A,1\r");
    EXPECT_EQ(ReadLines(channel, 1).size(), 1u);
}
