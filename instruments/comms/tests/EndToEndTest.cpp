// Whole road over a pseudo-terminal: NMEA lines written on the master arrive through the serial
// port, the manager's Poll and the NMEA driver into the variable table and g_gpsPosition; output
// sentences come back on the same line.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "CNumbers.h"
#include "CommsFixture.h"
#include "CommsGlobals.h"
#include "IncomingData.h"
#include "InstrumentSystem.h"
#include "NavPositions.h"
#include "NmeaChecksum.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "VariableTable.h"

namespace {

std::vector<std::string> PlakaLines() {
    std::ifstream in(CommsSourceTree() / "instruments/comms/tests/data/plaka-head.log");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct Recorder : IncomingDataMonitor {
    std::vector<std::pair<std::string, int>> lines;
    int closeRequests = 0;
    void AddLine(const std::string& text, int source) override { lines.emplace_back(text, source); }
    void RequestClose() override { ++closeRequests; }
};

class EndToEndTest : public CommsFixture {
protected:
    void Start(int type, const std::string& nmea = "VHW 5 0 1\nMWV 1 2 2\nMWV 3 0 3\nHDM 1 0 6\nVTG 5 0 17\nVTG 3 0 18\n") {
        WriteVars(nmea);
        ASSERT_TRUE(m_line.Ok());
        m_line.MapCom(2);
        WriteProfileString("comms", "port", "2,4800,N,8,1");
        m_system = std::make_unique<InstrumentSystem>(type);
    }
    // Sends text and polls until the line is quiet (the reads are real, so allow a little time).
    void SendAndPoll(const std::string& text) {
        m_line.Send(text);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            m_system->Poll();
        }
    }
    PtyLine m_line;
    std::unique_ptr<InstrumentSystem> m_system;
};

}  // namespace

TEST_F(EndToEndTest, InstrumentLinesArriveInTheVariableTable) {
    Start(kNmea);
    Recorder monitor;
    m_system->AttachMonitor(&monitor);
    SendAndPoll("$IIVHW,,T,,M,06.11,N,11.31,K*51\r\n"
                "$IIMWV,338,R,13.41,N,A*2C\r\n"
                "$IIVTG,224.44,T,224.44,M,5.81,N,,,D*68\r\n"
                "$IIHDT,,T*0C\r\n"
                "$IIHDM,123.4,M*26\r\n"
                "$GPGLL,6005.071,N,02332.346,E,095559,A,D*43\r\n");
    EXPECT_NEAR(Var(1), 6.11, 1e-5);
    EXPECT_NEAR(Var(2), -22.0, 1e-4);
    EXPECT_NEAR(Var(3), 13.41, 1e-5);
    EXPECT_NEAR(Var(17), 5.81, 1e-5);
    EXPECT_NEAR(Var(18), 224.44, 1e-3);
    EXPECT_NEAR(Var(6), 123.4, 1e-3);
    EXPECT_EQ(g_gpsPosition.Lat(), 60 * 360000 + 5071 * 6);
    EXPECT_EQ(g_gpsPosition.Lon(), 23 * 360000 + 32346 * 6);
    ASSERT_GE(monitor.lines.size(), 6u);
    EXPECT_EQ(monitor.lines[0].first, "$IIVHW,,T,,M,06.11,N,11.31,K*51");
    EXPECT_EQ(monitor.lines[1].first, "$IIMWV,338,R,13.41,N,A*2C") << "the LF of CR LF ends the line";
    EXPECT_EQ(monitor.lines[1].second, 0);

    // Lines of 10 characters or fewer (the terminator counted) are neither parsed nor echoed.
    monitor.lines.clear();
    SendAndPoll("$IIXDR,99\r\n$IIXDR,999\r\n");  // "$IIXDR,99\r" is 10 characters
    ASSERT_EQ(monitor.lines.size(), 1u);
    EXPECT_EQ(monitor.lines[0].first, "$IIXDR,999");

    // Once a second the derived figures follow.
    AdvanceSeconds(1);
    m_system->Poll();
    EXPECT_NE(Var(12), 0.0f);
    EXPECT_NEAR(Var(5), 123.4 - Var(4), 1e-3);
    EXPECT_NEAR(Var(16), 6.11 * std::cos(Var(13) / 57.29578), 1e-3);
    m_system->DetachMonitor();
}

// The line starts sending three seconds after the program: the damped true wind direction
// (10 s) takes the line's first direction, 123.4 + 338 - 360 = 101.4 at rest, not a tenth of the
// way there from the zeros of the seconds before.
TEST_F(EndToEndTest, TheTrueWindDampingStartsWhenTheLineDoes) {
    m_data.Write("nmeacal.d", "1.000 Port boatspeed\n1.000 Stbd boatspeed\n 00.0 App wind angle\n"
                              "    0 Heel maximum\n 0.00 Leeway cal\n   10 TWD damp (secs)\n");
    Start(kNmea);
    for (int second = 0; second < 3; ++second) {
        AdvanceSeconds(1);
        m_system->Poll();
    }
    EXPECT_EQ(Var(14), 0.0f);
    SendAndPoll("$IIVHW,,T,,M,00.00,N,00.00,K\r\n"
                "$IIMWV,338,R,13.41,N,A*2C\r\n"
                "$IIHDM,123.4,M*26\r\n");
    for (int second = 0; second < 3; ++second) {
        AdvanceSeconds(1);
        m_system->Poll();
        EXPECT_NEAR(Var(14), 101.4, 1e-3) << "second " << second;
    }
}

TEST_F(EndToEndTest, ALineHoldingAZeroByteIsRefusedWhole) {
    Start(kNmea);
    // Cut at the zero byte, the front would pass as a sentence without checksum: 1.0 knots.
    const char raw[] = "$IIVHW,,T,,M,1\0" "9.99,N,,K*73\r\n";
    SendAndPoll(std::string(raw, sizeof raw - 1));
    EXPECT_EQ(Var(1), 0.0f);
    SendAndPoll("$IIVHW,,T,,M,06.11,N,11.31,K*51\r\n");
    EXPECT_NEAR(Var(1), 6.11, 1e-5) << "the next line is read as ever";
}

TEST_F(EndToEndTest, ARealRecordingPassesThroughAndEmptyFieldsChangeNothing) {
    Start(kNmea);
    const auto lines = PlakaLines();
    ASSERT_EQ(lines.size(), 2000u);
    std::string burst;
    float lastVhw = -1, lastAws = -1;
    for (const auto& l : lines) {
        burst += l + "\r\n";
        float v = 0;
        if (l.rfind("$IIVHW", 0) == 0 && CSscanf(l.c_str(), "$IIVHW,,T,,M,%f", &v) == 1) lastVhw = v;
        if (l.rfind("$IIMWV", 0) == 0 && l.find(",R,") != std::string::npos)
            CSscanf(l.c_str() + l.find(",R,") + 3, "%f", &lastAws);
        if (burst.size() > 1500) {
            SendAndPoll(burst);
            AdvanceSeconds(1);
            burst.clear();
        }
    }
    SendAndPoll(burst);
    EXPECT_NEAR(Var(1), lastVhw, 1e-4);
    EXPECT_NEAR(Var(3), lastAws, 1e-4);
    EXPECT_NE(g_gpsPosition.Lat(), 0);
    for (int n : {0, 1, 2, 3, 4, 5, 12, 13, 14, 16, 17, 18}) EXPECT_TRUE(std::isfinite(Var(n))) << n;
    // Heading only ever came empty ($IIHDM,,M): untouched.
    EXPECT_EQ(Var(6), 0.0f);
}

TEST_F(EndToEndTest, OutputSentencesGoOutOnTheSameLine) {
    CopySampleFile("h1000out.xml");
    Start(kH1000);
    EXPECT_EQ(m_system->Row(0).channel, 1);
    EXPECT_EQ(m_system->Row(0).variable, 7);
    EXPECT_EQ(m_system->Row(4).variable, 20);
    EXPECT_EQ(m_system->Row(5).variable, 26);
    EXPECT_EQ(m_system->Row(6).variable, -1);
    EXPECT_EQ(m_system->OutputText(2).value(), "True wind speed");
    SetVar(7, 245.3f);
    SetVar(9, -999.0f);
    for (int i = 0; i < 4; ++i) m_system->SendOutputs();
    const std::string first = m_line.Drain();
    EXPECT_EQ(first.substr(0, 24), "$IIMWD,245.3,T,,M,,N,,M*") << "no value: an empty field";
    EXPECT_EQ(CheckNmeaChecksum(first), NmeaChecksumState::kGood);
    EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
    for (int i = 0; i < 40; ++i) m_system->SendOutputs();
    m_line.Drain();
    // In a new second: one sentence every fourth step, the four of them, then nothing more.
    AdvanceSeconds(1);
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) {
        m_system->SendOutputs();
        const std::string got = m_line.Drain(5);
        if (!got.empty()) sent.push_back(got.substr(0, 9) + "@" + std::to_string(i % 4));
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"$IIMWD,24@3", "$IIVPW,0.@3", "$IIXDR,A,@3",
                                              "$IIXDR,G,@3"}));
}

TEST_F(EndToEndTest, SourcesTakeTurnsAboutEveryThreeSeconds) {
    m_data.Write("h1000out.xml", "<o>\n  <sentence code=\"$IIXDR,G,\">\n"
                                 "    <output ID=\"01\" dec=\"0\" abs=\"0\" append=\",,T\" name=\"t\">\n"
                                 "      <src>  3 </src>\n      <src>  5 </src>\n    </output>\n"
                                 "  </sentence>\n</o>\n");
    Start(kH1000);
    SetVar(3, 33);
    SetVar(5, 55);
    std::string seen;
    for (int second = 0; second < 9; ++second) {
        for (int i = 0; i < 8; ++i) m_system->SendOutputs();
        const std::string got = m_line.Drain(20);
        seen += got.empty() ? "- " : got.substr(got.rfind('$') + 9, 2) + " ";
        AdvanceSeconds(1);
    }
    EXPECT_EQ(seen, "55 55 55 33 33 33 55 55 55 ") << seen;
}

TEST_F(EndToEndTest, BadInputNeitherCrashesNorHangsNorLosesLaterLines) {
    const auto link = m_data.Root() / "com2";
    std::filesystem::create_symlink(m_line.SlavePath(), link);
    Start(kNmea);
    WriteProfileString("serial devices", "COM2", link.string());
    m_system->ReopenPorts();
    std::string noise;
    for (int i = 0; i < 3000; ++i) noise.push_back(static_cast<char>((i * 131 + 7) % 256));
    SendAndPoll(noise);
    SendAndPoll("\r$IIVHW," + std::string(400, '9') + "\r\n");        // far too long
    SendAndPoll("$IIVHW\r\n$IIMWV,,R\r\n$IIMWV\r\n,,,,\r\n$\r\n");      // fields missing
    SendAndPoll("$IIHDM,12");                                           // split across reads
    SendAndPoll("3.4,M*26\r\n$IIVHW,,T,,M,07.25,N,,K*00\r\n");
    EXPECT_NEAR(Var(6), 123.4, 1e-3);
    EXPECT_EQ(Var(1), 0.0f) << "its checksum is wrong";
    SendAndPoll(WithChecksum("$IIVHW,,T,,M,07.25,N,,K") + "\r\n");
    EXPECT_NEAR(Var(1), 7.25, 1e-5);

    // The line goes away and comes back (on another pseudo-terminal behind the same name).
    m_line.Close();
    m_system->Poll();
    PtyLine second;
    ASSERT_TRUE(second.Ok());
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.SlavePath(), link);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::fabs(Var(6) - 200.0f) > 1e-3 && std::chrono::steady_clock::now() < until) {
        second.Send(WithChecksum("$IIHDM,200.0,M") + "\r\n");
        AdvanceSeconds(1);  // the port tries its device again at most once a second
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_system->Poll();
        }
    }
    EXPECT_NEAR(Var(6), 200.0, 1e-3);

    // The instrument lock is free after every poll.
    std::atomic<bool> got{false};
    std::thread other([&] {
        if (m_system->Lock().try_lock()) {
            got = true;
            m_system->Lock().unlock();
        }
    });
    other.join();
    EXPECT_TRUE(got);
}

TEST_F(EndToEndTest, AGpsPortFeedsThePositionAndTakesPrecedence) {
    PtyLine gps;
    ASSERT_TRUE(gps.Ok());
    gps.MapCom(3);
    WriteProfileString("comms", "comgps", "3,4800,N,8,1");
    Start(kNmea);
    ASSERT_NE(m_system->GpsPort(), nullptr);
    EXPECT_EQ(m_system->GpsPaneFlag(), 0);
    m_system->Poll();
    EXPECT_EQ(m_system->GpsPaneFlag(), 1);
    gps.Send(WithChecksum("$GPRMC,120000,A,6005.000,N,02330.000,E,5.3,054.7,141226,,") + "\r\n");
    SendAndPoll("");
    EXPECT_EQ(g_gpsPosition.Lat(), 60 * 360000 + 5 * 6000);
    EXPECT_EQ(g_gpsPortActive, 1);
    // The instrument stream's positions are ignored while the GPS port delivers.
    SendAndPoll("$GPGLL,6006.000,N,02332.346,E,095559,A,D\r\n");
    EXPECT_EQ(g_gpsPosition.Lat(), 60 * 360000 + 5 * 6000);
    AdvanceSeconds(11);
    SendAndPoll("");
    EXPECT_EQ(g_gpsPortActive, 0);
    EXPECT_EQ(Var(g_gpsFixVariable), 0.0f);
    SendAndPoll("$GPGLL,6006.000,N,02332.346,E,095559,A,D\r\n");
    EXPECT_EQ(g_gpsPosition.Lat(), 60 * 360000 + 6 * 6000);
}
