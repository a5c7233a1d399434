/*
 * Tests the kHercules driver over a pseudo-terminal: its set-up commands, how channel, node and
 * position replies become variables, the rotating display output, cleaned texts, the bounds and
 * calibration files, and noise. SetUp appends a channel section and writes aws.cal before each
 * test builds its own InstrumentSystem. Reply writes bytes, waits 5 ms and polls once, and
 * RunSetup runs four output steps at a time until SetupStep reports -1.
 */
#include "HerculesInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "DriverFixture.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ScriptedPeer.h"
#include "VariableAccess.h"

namespace {

// Channel 7 boat speed, R channel 17 (49) heading, channel 3 AWA with the sign character L,
// channel 4 negated, channel 10 AWS calibrated (y = 2x) into variable 12, node channel 2.5 on
// TargetVMG with its label.
const char* kHerculesSection =
    "[b&g]\n"
    "07 1 - 0\n"
    "49 6 - 0\n"
    "03 2 L 0\n"
    "04 4 L 1\n"
    "10 3 - 0 aws.cal aws.flt 12\n"
    "2.5 22 - 0 1\n";

class HerculesTest : public DriverFixture {
protected:
    // Every manager a test builds reads this section; aws.cal is the y = 2x calibration that
    // channel 10 names.
    void SetUp() override {
        AppendVars(kHerculesSection);
        m_data.Write("aws.cal", "1 0 0 10 20\n");
    }
    HerculesInput& Driver(InstrumentSystem& system) {
        auto* d = dynamic_cast<HerculesInput*>(system.Driver());
        EXPECT_NE(d, nullptr);
        return *d;
    }
    /// Runs output steps until the set-up is done; the commands it sent.
    std::vector<std::string> RunSetup(InstrumentSystem& system) {
        // Steps go in groups of four because only every fourth output step works, and the
        // 200-group cap ends a set-up that never reaches -1 instead of hanging the test.
        for (int i = 0; i < 200 && Driver(system).SetupStep() != -1; ++i) Steps(system, 4);
        return Commands();
    }
    void Reply(InstrumentSystem& system, const std::string& text) {
        m_line.Send(text);
        // The pause lets the bytes cross the pseudo-terminal before the single Poll that should
        // read them.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system.Poll();
    }
};

}  // namespace

TEST_F(HerculesTest, SetUpSwitchesOnEveryConfiguredChannelThenTheNodesOneCommandAStep) {
    InstrumentSystem system(kHercules);
    EXPECT_TRUE(m_ui.TakeTexts().empty());
    EXPECT_EQ(m_data.Read("bgout.d"), [] {
        std::string s;
        for (int i = 0; i < 14; ++i) s += "-1  -1\n";
        return s + "\n";
    }());
    Steps(system, 3);
    EXPECT_TRUE(Commands(20).empty()) << "only every fourth step works";
    const auto sent = RunSetup(system);
    // Channels go out in ascending order with 49 sent as R channel 17, then the node's two
    // commands with its TARGETVMG label, and #OS,1 last.
    const std::vector<std::string> expected = {
        "#OE,03,1,H", "#OE,04,1,H", "#OE,07,1,H", "#OE,10,1,H", "#OE,17,1,R",
        "#IV,255,002,005,002,TARGETVMG ", "#OV,002,001,005,1", "#OS,1"};
    EXPECT_EQ(sent, expected);
}

TEST_F(HerculesTest, WithoutChannelsTheFirstWorkingStepEndsTheSetUp) {
    AppendVars("");
    // Only the file is cut, after the reload, so the manager built next finds no [b&g] section in
    // it.
    m_data.Write("j_vars06.d", m_data.Read("j_vars06.d").substr(0, m_data.Read("j_vars06.d").find("[b&g]")));
    InstrumentSystem system(kHercules);
    Steps(system, 4);
    EXPECT_EQ(Commands(), std::vector<std::string>{"#OS,1"});
    EXPECT_EQ(Driver(system).SetupStep(), -1);
}

TEST_F(HerculesTest, ChannelRepliesAreSignedGatedAndCalibrated) {
    // A variation of 10 turns the true R17 heading 123 into 113 magnetic, and 124 into 114.
    g_magVariation = 10.0f;
    InstrumentSystem system(kHercules);
    struct Case {
        const char* reply;
        int variable;
        float expected;
    } cases[] = {
        {"07,12.5\r", 1, 12.5f},   // first value whatever the variable held
        {"03,L 12\r", 2, -12.0f},  // one sign character
        {"03,LL12\r", 2, 12.0f},   // two flip back
        {"04,12\r", 4, -12.0f},    // negated without a sign character
        {"R17,123\r", 6, 113.0f},  // R channel 17 is true: made magnetic
        {"r17,124\r", 6, 114.0f},
        {"\n07,13.5\r", 1, 13.5f}, // a leading line feed is skipped
    };
    for (const auto& c : cases) {
        Reply(system, c.reply);
        EXPECT_NEAR(Var(c.variable), c.expected, 1e-4) << c.reply;
    }
    // Beyond the default bound of 1000 the value is dropped.
    Reply(system, "07,1500\r");
    // 13.5 from the last case stays, because 1500 − 13.5 = 1486.5 exceeds 1000.
    EXPECT_FLOAT_EQ(Var(1), 13.5f);
    // The calibrated copy goes to the destination from the second value on.
    SetVar(12, 0.0f);
    Reply(system, "10,5.0\r");  // a reply is 6 characters at least
    EXPECT_FLOAT_EQ(Var(3), 5.0f);
    EXPECT_FLOAT_EQ(Var(12), 0.0f);
    Reply(system, "10,6.0\r");
    // The second value, 6.0, goes through y = 2x into variable 12 as 12.0.
    EXPECT_FLOAT_EQ(Var(12), 12.0f);
}

TEST_F(HerculesTest, AValueExactlyTheBoundAwayIsDroppedButCountsAsData) {
    InstrumentSystem system(kHercules);
    HerculesInput& d = Driver(system);
    RunSetup(system);
    ASSERT_EQ(d.SetupStep(), -1);
    // Bound entry 2 is channel 7 (channels in channel order: 3, 4, 7, 10, 49, then the node).
    ASSERT_EQ(system.BoundItem(2), 1);
    system.SetBound(2, 5.0f);
    // With a bound of 5 around 10, the value 15 is exactly 5 away and is dropped, while 14.9 is
    // 4.9 away and is taken.
    Reply(system, "07,10\r");
    AdvanceSeconds(8);
    Reply(system, "07,15\r");
    EXPECT_FLOAT_EQ(Var(1), 10.0f);
    Reply(system, "07,14.9\r");
    EXPECT_FLOAT_EQ(Var(1), 14.9f);
    // The dropped value at 8 s kept the watchdog quiet; 11 s after the last data it restarts.
    AdvanceSeconds(10);
    system.Poll();
    // Ten seconds after the last reply set-up has not restarted; one more second makes 11, and
    // SetupStep goes back to 0.
    EXPECT_EQ(d.SetupStep(), -1);
    AdvanceSeconds(1);
    system.Poll();
    EXPECT_EQ(d.SetupStep(), 0);
    Commands();
    Steps(system, 4);
    EXPECT_EQ(Commands(), std::vector<std::string>{"#OE,03,1,H"});
}

TEST_F(HerculesTest, IgnoredReplies) {
    InstrumentSystem system(kHercules);
    Reply(system, "07,12.5\r");
    // Each reply breaks one rule: an unknown R channel, a semicolon, a one-digit channel, the
    // unconfigured channel 05, a non-numeric or empty value, a leading letter, or no comma.
    for (const char* reply : {"R40,5\r", "07;13\r", "7,13\r", "05,13\r", "07,abc\r", "07,\r",
                              "X07,13\r", "0713\r"}) {
        Reply(system, reply);
        EXPECT_FLOAT_EQ(Var(1), 12.5f) << reply;
    }
}

TEST_F(HerculesTest, NodeRepliesFindTheirNodeChannel) {
    InstrumentSystem system(kHercules);
    Reply(system, "V2,1,5,6.25\r");
    EXPECT_FLOAT_EQ(Var(22), 6.25f);
    // Each variant changes one field of the accepted reply or drops its value, and none of them
    // reaches variable 22.
    for (const char* reply : {"V2,2,5,7.0\r", "V3,1,5,7.0\r", "V2,1,5\r", "V2,1,6,7.0\r"}) {
        Reply(system, reply);
        EXPECT_FLOAT_EQ(Var(22), 6.25f) << reply;
    }
}

TEST_F(HerculesTest, PositionRepliesAreGatedAndAskedForEveryTwoSeconds) {
    InstrumentSystem system(kHercules);
    Commands(5);
    system.Poll();
    EXPECT_EQ(Commands(), (std::vector<std::string>{"#OL", "#OS,1"}));
    AdvanceSeconds(1);
    system.Poll();
    EXPECT_TRUE(Commands(20).empty());
    AdvanceSeconds(1);
    system.Poll();
    EXPECT_EQ(Commands().size(), 2u);

    Reply(system, "L,5000.000,N,17954.000,E\r");
    const int32_t lat = g_gpsPosition.Lat();
    // 5000.000 N is 50° 00.000', kept as 50 × 360000 = 18000000.
    EXPECT_NEAR(lat, 50 * 360000, 1);
    // Two degrees of longitude away: dropped; across the date line 0.2 degrees: taken.
    Reply(system, "L,5000.000,N,17754.000,E\r");
    // 177.9 E lies 2°, or 720000 units, from 179.9 E; 179.9 W is only 0.2° away across the date
    // line and comes out negative.
    EXPECT_NEAR(g_gpsPosition.Lon(), static_cast<int32_t>(179.9 * 360000), 2);
    Reply(system, "L,5000.000,N,17954.000,W\r");
    EXPECT_NEAR(g_gpsPosition.Lon(), static_cast<int32_t>(-179.9 * 360000), 2);
}

TEST_F(HerculesTest, DisplayOutputCyclesChannelsAndLabelsChanges) {
    // Each row is a variable and then a channel: variables 1 and 2 share channel 3, variable 6
    // (HEADING) shows on channel 5, and the other 11 rows are empty.
    std::string rows = "1  3\n2  3\n6  5\n";
    for (int i = 3; i < 14; ++i) rows += "-1  -1\n";
    m_data.Write("bgout.d", rows + "\n");
    InstrumentSystem system(kHercules);
    RunSetup(system);
    SetVar(1, 7.25f);
    SetVar(2, 30.0f);
    SetVar(6, 123.0f);
    std::vector<std::string> sent;
    for (int second = 0; second < 4; ++second) {
        // Twelve steps give three working steps each second, and the clock then moves on so the
        // next cycle can start.
        Steps(system, 12);
        for (const auto& c : Commands()) sent.push_back(c);
        AdvanceSeconds(1);
    }
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0].substr(0, 7), "#IR,03,");
    EXPECT_NE(sent[0].find("BOATSPEED,BSP"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("HEADING,HDG"), std::string::npos) << sent[1];
    // After the next rotation channel 3 shows AWA with its label; channel 5 without one.
    const auto awa = std::find_if(sent.begin(), sent.end(), [](const std::string& s) {
        return s.find("AWA,AWA") != std::string::npos;
    });
    ASSERT_NE(awa, sent.end());
    EXPECT_EQ(awa->substr(0, 7), "#IR,03,");
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& s) { return s.find("HEADING") != std::string::npos; }),
              1);

    // Moving a row's channel clears the old one and labels the new one.
    system.SetOutputChannel(2, 8);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"#IR,05", "#IR,08,,HEADING,HDG"}));
    system.SetOutputVariable(2, 3);
    EXPECT_EQ(Commands(), std::vector<std::string>{"#IR,08,,AWS,AWS"});
    system.SetOutputChannel(2, 500);  // no such display channel: refused
    EXPECT_EQ(system.Row(2).channel.load(), 8);
    system.SaveOutputs();
    EXPECT_EQ(m_data.Read("bgout.d").substr(0, 21), "1  3\n2  3\n3  8\n-1  -1");
}

TEST_F(HerculesTest, TextsFromOtherProgramsAreCutAndCleaned) {
    InstrumentSystem system(kHercules);
    struct Case {
        bool name;
        int channel;
        const char* text;
        const char* expected;  // nullptr: nothing sent
    } cases[] = {
        {false, 4, "  12.5 kn", "#IR,04,12.5 k"},
        {false, 4, "1#2,3\x01\x7f" "456789", "#IR,04,123456"},
        {true, 7, "MARK,#OS,0", "#IR,07,,MARKOS0,XXX"},
        {true, 7, "ABCDEFGHIJKLMN", "#IR,07,,ABCDEFGHIJ,XXX"},
        {false, -1, "x", nullptr},
        {true, 100, "x", nullptr},
    };
    // Texts lose leading spaces, '#', commas and control bytes and are cut to 6 characters; names
    // are cut to 10 and sent with XXX; channels -1 and 100 send nothing.
    for (const auto& c : cases) {
        Commands(5);
        if (c.name) system.SendDisplayName(c.channel, c.text);
        else system.SendDisplayText(c.channel, c.text);
        const auto sent = Commands();
        if (c.expected) EXPECT_EQ(sent, std::vector<std::string>{c.expected}) << c.text;
        else EXPECT_TRUE(sent.empty()) << c.channel;
    }
}

TEST_F(HerculesTest, BoundsFileKeepsItsLayoutAndOtherLayoutsAreRefused) {
    {
        InstrumentSystem system(kHercules);
        // Six bounds cover the five channels and the node; indices 6 and 7 still give text, the
        // defaults 60.0, and index 8 is past the end.
        ASSERT_EQ(system.BoundCount(), 6);
        EXPECT_EQ(system.BoundText(6), "60.0");
        EXPECT_EQ(system.BoundText(7), "60.0");
        EXPECT_EQ(system.BoundText(8), std::nullopt);
        system.SetBound(0, 12.5f);
        system.SetBound(6, 2.0f);
    }
    const std::string bytes = m_data.Read("bgbounds.d");
    // The file is six floats (24 bytes) followed by two 32-bit integers at offsets 24 and 28, 32
    // bytes in all.
    ASSERT_EQ(bytes.size(), 6u * 4 + 8);
    EXPECT_EQ(FloatAt(bytes, 0), 12.5f);
    EXPECT_EQ(FloatAt(bytes, 4), 1000.0f);
    // Index 6 set to 2.0 is stored as 12000, and the default 60.0 as 360000, so one unit of the
    // text is 6000 in the file.
    EXPECT_EQ(Int32At(bytes, 24), 12000);
    EXPECT_EQ(Int32At(bytes, 28), 360000);
    {
        InstrumentSystem system(kHercules);
        EXPECT_EQ(Driver(system).Channel(3)->maxChange.load(), 12.5f);
        EXPECT_EQ(system.BoundText(6), "2.00");
    }
    // A file of another configuration (one channel more) is not read.
    m_data.Write("bgbounds.d", bytes + std::string(4, '\0'));
    InstrumentSystem system(kHercules);
    EXPECT_EQ(Driver(system).Channel(3)->maxChange.load(), 1000.0f);
    EXPECT_EQ(Driver(system).MaxLatChange(), 360000);
}

TEST_F(HerculesTest, ConfigurationChannelsOutsideTheTableOrTwiceAreRefused) {
    AppendVars("[b&g]\n64 1 - 0\n-1 1 - 0\n07 2 - 0\n2.5 3 - 0\n63 5 - 0\n[krx]\n5 1\n");
    // Drops the SetUp section, from the first [b&g] up to the second, leaving only this test's
    // section.
    m_data.Write("j_vars06.d", [&] {
        std::string s = m_data.Read("j_vars06.d");
        const auto first = s.find("[b&g]");
        const auto second = s.find("[b&g]", first + 1);
        return s.substr(0, first) + s.substr(second);
    }());
    InstrumentSystem system(kHercules);
    EXPECT_EQ(system.BoundCount(), 3);  // 07, 63 and the node
    EXPECT_EQ(Driver(system).Channel(7)->variable, 2);
    EXPECT_NE(Driver(system).Channel(63), nullptr);
}

TEST_F(HerculesTest, CalibrationListSendsAndRewrites) {
    m_data.Write("bgcalib.d", "BoatSpeed B 1 5 2 1.05\nbad line\nAWA-offset A 3 4 1 -2.5\n");
    InstrumentSystem system(kHercules);
    system.LoadCalibrations(0);
    ASSERT_EQ(system.CalibrationCount(), 2);
    EXPECT_EQ(system.CalibrationItem(1), "AWA-offset");
    EXPECT_EQ(system.CalibrationText(0), "1.05");
    EXPECT_EQ(system.CalibrationText(2), std::nullopt);
    Commands(5);
    system.SetCalibration(0, 1.1f);
    // 1.1 goes out as 01.10, and the file is rewritten in fixed columns without the bad line.
    EXPECT_EQ(Commands(), std::vector<std::string>{"#IB,1,01.10"});
    EXPECT_EQ(m_data.Read("bgcalib.d"),
              "BoatSpeed      B  1  5  2  1.10\nAWA-offset     A  3  4  1 -2.50\n");
    system.LoadCalibrations(1);  // no "bgdamp.d": an empty list
    EXPECT_EQ(system.CalibrationCount(), 0);
}

TEST_F(HerculesTest, BadInputNeitherCrashesNorHoldsTheLock) {
    InstrumentSystem system(kHercules);
    std::string noise;
    // 131 is odd, so each run of 256 values of i covers every byte value once.
    for (int i = 0; i < 3000; ++i) noise += static_cast<char>((i * 131 + 7) % 256);
    m_line.Send(noise);
    m_line.Send(std::string(500, '9') + "\r");      // over-long line
    m_line.Send("07,1\r07,\r0\r\r,,,\rV,,,\rL\r");  // cut records
    m_line.Send("07,12.5\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 5; ++i) {
        system.Poll();
        system.SendOutputs();
    }
    // After noise, an over-long line and cut records, no lock stays held and the last clean record
    // still sets 12.5.
    EXPECT_TRUE(LockIsFree(system));
    EXPECT_FLOAT_EQ(Var(1), 12.5f);
}
