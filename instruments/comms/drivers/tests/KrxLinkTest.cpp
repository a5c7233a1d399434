/*
 * Exercises the KRX driver through InstrumentSystem over the fixture's pseudo-terminal line. The
 * tests cover escaping, data records into variables and positions, display and pair output, file
 * and calibration listings, file transfers, the bounds file and garbage input. A record is a 'D',
 * then the escaped channel byte and value bytes, then a carriage return. Send writes records,
 * waits 5 ms and polls once so the driver reads them. Tests that need replies run a ScriptedPeer,
 * whose heard lines show the commands the driver sent and their order, and most tests end by
 * checking that the system's lock is free.
 */
#include "KrxLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "DriverFixture.h"
#include "KrxEscape.h"
#include "NavPositions.h"
#include "Position.h"
#include "ScriptedPeer.h"
#include "VariableAccess.h"

namespace {

// Channel and variable pairs appended to the variables file in SetUp: channel 5 lands in variable
// 1 and channel 13 in variable 2, as the Var checks below show.
const char* kKrxSection = "[krx]\n5 1\n6 6\n13 2\n";

// The float's bytes in host order, used as a record's value.
std::string FloatBytes(float v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// The integer's bytes in host order; position records carry two of these.
std::string Int32Bytes(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

/// A data record as the KRX sends it.
std::string Record(int channel, const std::string& value) {
    // The channel byte is escaped along with the value, so channel 13 (a carriage return) cannot
    // end the record early.
    return "D" + KrxEscape(std::string(1, static_cast<char>(channel)) + value) + "\r";
}

class KrxTest : public DriverFixture {
protected:
    void SetUp() override { AppendVars(kKrxSection); }
    KrxLink& Driver(InstrumentSystem& system) {
        // Records a failure but still dereferences the result, so a missing driver stops the test
        // at this point.
        EXPECT_NE(system.KrxDriver(), nullptr);
        return *system.KrxDriver();
    }
    // The 5 ms sleep lets the bytes cross the pseudo-terminal before the single Poll reads them.
    void Send(InstrumentSystem& system, const std::string& records) {
        m_line.Send(records);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system.Poll();
    }
};

/// Counts the lines heard that equal text.
long Count(const std::vector<std::string>& heard, const std::string& text) {
    return std::count(heard.begin(), heard.end(), text);
}

}  // namespace

TEST_F(KrxTest, EscapingRoundTrips) {
    const std::string raw = std::string("a\\b\0c\rd", 7);
    // A backslash is doubled, a zero byte becomes backslash-0 and a carriage return becomes
    // backslash-n; the other bytes pass unchanged.
    EXPECT_EQ(KrxEscape(raw), std::string("a\\\\b\\0c\\nd"));
    EXPECT_EQ(KrxUnescape(KrxEscape(raw)), raw);
    // A lone trailing backslash, an unknown escape letter and backslash-r each fail to unescape.
    for (const char* bad : {"\\", "ab\\x", "\\r"}) EXPECT_EQ(KrxUnescape(bad), std::nullopt) << bad;
}

TEST_F(KrxTest, DataRecordsGoIntoTheirVariables) {
    InstrumentSystem system(kKrx);
    // Value bytes holding a carriage return, a zero byte and a backslash arrive escaped.
    const std::string bytes("\r\\\0\x41", 4);
    float expected;
    std::memcpy(&expected, bytes.data(), 4);
    Send(system, Record(5, bytes));
    EXPECT_FLOAT_EQ(Var(1), expected);
    // A channel that was just written has age 0.
    EXPECT_EQ(Driver(system).Age(5), 0);
    Send(system, Record(13, FloatBytes(-20.0f)));
    EXPECT_FLOAT_EQ(Var(2), -20.0f);
    // Beyond the bound of a configured channel (1000): dropped.
    Send(system, Record(5, FloatBytes(2000.0f)));
    EXPECT_FLOAT_EQ(Var(1), expected);
}

TEST_F(KrxTest, PositionChannels) {
    InstrumentSystem system(kKrx);
    // Channel 100 carries latitude then longitude in eight bytes; 360000 units make one degree, so
    // this is 50 and -4 degrees.
    Send(system, Record(100, Int32Bytes(50 * 360000) + Int32Bytes(-4 * 360000)));
    EXPECT_EQ(g_gpsPosition.Lat(), 50 * 360000);
    EXPECT_EQ(g_gpsPosition.Lon(), -4 * 360000);
    Send(system, Record(100, Int32Bytes(-30 * 360000) + Int32Bytes(100 * 360000)));  // no bound
    EXPECT_EQ(g_gpsPosition.Lat(), -30 * 360000);
    // 98 and 99: the first value passes, then the one-minute bound holds.
    Send(system, Record(98, Int32Bytes(10 * 360000)));
    EXPECT_EQ(g_gpsPosition.Lat(), 10 * 360000);
    // 6000 units is a full minute (360000 / 60) away from the last value, so the record is
    // dropped.
    Send(system, Record(98, Int32Bytes(10 * 360000 + 6000)));
    EXPECT_EQ(g_gpsPosition.Lat(), 10 * 360000);
    // 5999 units is just under a minute, so the value is taken.
    Send(system, Record(98, Int32Bytes(10 * 360000 + 5999)));
    EXPECT_EQ(g_gpsPosition.Lat(), 10 * 360000 + 5999);
    // 1000 units short of 180 degrees; the next value is 1000 beyond -180, only 2000 units away
    // across the date line, so it passes the bound.
    Send(system, Record(99, Int32Bytes(179 * 360000 + 359000)));
    Send(system, Record(99, Int32Bytes(-179 * 360000 - 359000)));  // 0.0056 degrees across
    EXPECT_EQ(g_gpsPosition.Lon(), -179 * 360000 - 359000);
}

TEST_F(KrxTest, DisplayChannelThirteenIsEscapedAndQuietChannelsAreAskedAgain) {
    // Row 1 shows channel 13 and the 13 rows after it are off (-1 -1).
    m_data.Write("KRXout.d", "1  13\n" + [] {
        std::string s;
        for (int i = 1; i < 14; ++i) s += "-1  -1\n";
        return s;
    }() + "\n");
    InstrumentSystem system(kKrx);
    system.SendDisplayText(13, "  12.5");
    // The leading spaces are dropped, and channel byte 13 goes out escaped as backslash-n.
    EXPECT_EQ(m_line.Drain(30), "ZD\\n12.5\r");
    system.SendDisplayName(300, "X");  // no such channel: nothing
    EXPECT_EQ(m_line.Drain(20), "");

    SetVar(1, 7.5f);
    Steps(system, 150);  // first pass of the watch: every configured channel once
    auto sent = Commands();
    // Each of the three configured channels, 5, 6 and 13, is asked once in the first pass.
    EXPECT_EQ(Count(sent, "V5"), 1);
    EXPECT_EQ(Count(sent, "V6"), 1);
    EXPECT_EQ(Count(sent, "V13"), 1);
    // The row's label "BOATSPEED" is sent before its value.
    EXPECT_EQ(Count(sent, "ZN\\nBOATSPEED"), 1) << "label first";
    EXPECT_GE(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& s) { return s.rfind("ZD\\n", 0) == 0; }),
              1);
    // Channel 5 answers; it is asked again on the fourth visit of the watch, and the row is
    // labelled again after that.
    Send(system, Record(5, FloatBytes(8.0f)));
    // Three more passes: channel 5 has just answered, so it is not asked.
    Steps(system, 3 * 150);
    EXPECT_EQ(Count(Commands(), "V5"), 0);
    // Fourth pass: channel 5 is asked again and its row gets its label once more.
    Steps(system, 150);
    sent = Commands();
    EXPECT_EQ(Count(sent, "V5"), 1);
    EXPECT_GE(Count(sent, "ZN\\nBOATSPEED"), 1);
}

TEST_F(KrxTest, PairAndPositionAreEscaped) {
    InstrumentSystem system(kKrx);
    system.SendKrxPair(13, 0x5c);
    // Channel 13 and 0x5c go out as four-byte integers, low byte first: 13 becomes backslash-n,
    // zero bytes become backslash-0, and 0x5c, a backslash, is doubled.
    EXPECT_EQ(m_line.Drain(30), std::string("H\\n\\0\\0\\0\\\\\\0\\0\\0\r"));
    system.SendKrxPosition(position(1, 2));
    // Bytes 0x01 and 0x02 need no escape; only the zero bytes do.
    EXPECT_EQ(m_line.Drain(30), std::string("W\x01\\0\\0\\0\x02\\0\\0\\0\r"));
}

TEST_F(KrxTest, FileListAndCalibrationListCome) {
    InstrumentSystem system(kKrx);
    int next = 0;
    // Two well-formed entries, then "Vbad" with no number, which is left out of the list.
    const std::vector<std::string> entries = {"VBSPCAL 3\r", "VAWSCAL_LONGNAME 4\r", "Vbad\r"};
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        if (line == "S") return {"stale\r"};
        // "LC" restarts the entries; each "#" fetches the next one, and "E" follows the last.
        if (line == "LC") next = 0;
        if (line == "LC" || line == "#") {
            if (next < static_cast<int>(entries.size())) return {entries[static_cast<std::size_t>(next++)]};
            return {"E\r"};
        }
        if (line == "LS") return {"VBoatSpeed B 1 5 2 1.05\r", "E\r"};
        return {};
    });
    std::vector<KrxFileEntry> list;
    EXPECT_TRUE(Driver(system).ListFiles(list, true));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "BSPCAL");
    EXPECT_EQ(list[0].number, 3);
    // The leading 'V' is dropped and the name is cut to 11 characters: AWSCAL_LONGNAME becomes
    // AWSCAL_LONG.
    EXPECT_EQ(list[1].name, "AWSCAL_LONG");
    system.LoadCalibrations(0);
    ASSERT_EQ(system.CalibrationCount(), 1);
    EXPECT_EQ(system.CalibrationText(0), "1.05");
    system.SetCalibration(0, 1.1f);
    // Listing: S, LC, three "#" (entry 1, entry 2, then "E"), Q. Calibration load: S, LS, one "#"
    // for the "E", Q. Then the new value is sent as "UB1  1.10".
    const std::vector<std::string> expected = {"S", "LC", "#", "#", "#", "Q", "S", "LS", "#", "Q", "UB1  1.10"};
    EXPECT_TRUE(peer.WaitForLines(expected.size()));
    peer.Stop();
    const auto heard = peer.Heard();
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(LockIsFree(system));
}

TEST_F(KrxTest, DownloadOfSixHundredLinesKeepsFourHundredNinetyNine) {
    InstrumentSystem system(kKrx);
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        if (line != "RC7") return {};
        std::string all;
        for (int i = 0; i < 600; ++i) all += "Rline " + std::to_string(i) + "\r";
        // All 600 lines and the end marker arrive in a single reply.
        return {all + "E\r"};
    });
    std::string text;
    EXPECT_TRUE(Driver(system).GetFile(7, true, text));
    EXPECT_TRUE(peer.WaitFor("Q"));
    peer.Stop();
    // Only 499 lines are kept, each with its leading 'R' dropped and ended by "\r\n".
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 499);
    EXPECT_EQ(text.substr(0, 16), "line 0\r\nline 1\r\n");
    EXPECT_NE(text.find("line 498\r\n"), std::string::npos);
    EXPECT_EQ(text.find("line 499"), std::string::npos);
    const auto heard = peer.Heard();
    // 500 acknowledgements were heard, one more than the lines kept, and "Q" closes the transfer.
    EXPECT_EQ(Count(heard, "#"), 500);
    EXPECT_EQ(heard.back(), "Q");
}

TEST_F(KrxTest, UploadSendsEachLineAndWaitsForItsAcknowledgement) {
    InstrumentSystem system(kKrx);
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        // Every line except the transfer's commands and markers gets a "#" acknowledgement, so
        // each file line waits for one.
        if (line == "S" || line == "GF2" || line == "GC4" || line == "E" || line == "Q") return {};
        return {"#\r"};
    });
    EXPECT_TRUE(Driver(system).PutFile(4, true, "x"));
    // The text splits at "\r\n" and at a lone "\r", and the last piece, which has no line ending,
    // is sent too.
    EXPECT_TRUE(Driver(system).PutFile(2, false, "1 2\r\n3 4\r5"));
    // The bool picks the command: true sent "GC4" for file 4, false sent "GF2" for file 2.
    const std::vector<std::string> expected = {"S", "GC4", "x", "E", "Q", "S", "GF2", "1 2", "3 4", "5", "E", "Q"};
    EXPECT_TRUE(peer.WaitForLines(expected.size()));
    peer.Stop();
    EXPECT_EQ(peer.Heard(), expected);
}

TEST_F(KrxTest, PeerFallingSilentMidTransferEndsItAndFreesTheLock) {
    InstrumentSystem system(kKrx);
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        if (line == "RF1") return {"Rfirst\r", "Rsecond\r"};
        return {};  // then nothing more
    });
    std::string text;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Driver(system).GetFile(1, false, text));
    // The transfer must end well within five seconds even though the peer has stopped answering.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The two lines that did arrive are kept.
    EXPECT_EQ(text, "first\r\nsecond\r\n");
    std::vector<KrxFileEntry> list;
    EXPECT_FALSE(Driver(system).ListFiles(list, false));
    EXPECT_TRUE(peer.WaitForLines(8));  // S RF1 # # Q S LF Q
    peer.Stop();
    EXPECT_EQ(peer.Heard().back(), "Q");
    EXPECT_TRUE(LockIsFree(system));
}

TEST_F(KrxTest, BoundsFileAndConfigurationRefusals) {
    // Channel 5 appears twice, 150 and -1 fall outside the table, and channel 20 maps to variable
    // 0.
    m_data.Write("j_vars06.d", m_data.Read("j_vars06.d").substr(0, m_data.Read("j_vars06.d").find("[krx]")) +
                                   "[krx]\n5 1\n5 2\n150 3\n-1 4\n20 0\n");
    {
        InstrumentSystem system(kKrx);
        ASSERT_EQ(system.BoundCount(), 2);  // 5 and 20
        EXPECT_EQ(system.BoundText(2), "1.00");
        system.SetBound(0, 3.5f);
        system.SetBound(3, 2.0f);
    }
    const std::string bytes = m_data.Read("krxbnd2.d");
    ASSERT_EQ(bytes.size(), 149u * 4 + 8);  // channel 20 (variable 0) has none
    // Bound 0 is stored at channel 5's place, offset 5 * 4.
    EXPECT_EQ(FloatAt(bytes, 5 * 4), 3.5f);
    // An unconfigured channel's slot holds 9999.
    EXPECT_EQ(FloatAt(bytes, 0), 9999.0f);
    EXPECT_EQ(Int32At(bytes, 149 * 4 + 4), 12000);
    {
        InstrumentSystem system(kKrx);
        EXPECT_EQ(system.BoundText(3), "2.00");
    }
    // Four extra bytes make the file the wrong size, so it is ignored and bound 3 reads 1.00
    // again, the same value bound 2 showed at first.
    m_data.Write("krxbnd2.d", bytes + "xxxx");
    InstrumentSystem system(kKrx);
    EXPECT_EQ(system.BoundText(3), "1.00");
}

TEST_F(KrxTest, BadInputNeitherCrashesNorHoldsTheLock) {
    InstrumentSystem system(kKrx);
    std::string noise;
    // 3000 bytes from a fixed formula, sent before the malformed records.
    for (int i = 0; i < 3000; ++i) noise += static_cast<char>((i * 53 + 11) % 256);
    m_line.Send(noise + "\r");
    Send(system, "D\\x\x05\x00\x00\r");                        // wrong escape
    Send(system, "D\x05\x00\x00\x80\r");                       // cut: four bytes
    Send(system, "D\x05" + FloatBytes(3.0f) + "xx\r");         // run together
    Send(system, "D" + std::string(300, '\\') + "\r");         // over-long
    Send(system, "D\x99" + FloatBytes(3.0f) + "\r");           // channel 153
    Send(system, Record(5, FloatBytes(4.0f)));
    for (int i = 0; i < 40; ++i) system.Poll();
    EXPECT_TRUE(LockIsFree(system));
    // The good record after all the bad ones still lands in its variable.
    EXPECT_FLOAT_EQ(Var(1), 4.0f);
}
