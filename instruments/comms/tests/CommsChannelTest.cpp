/*
 * Tests CommsChannel, the wrapper that builds a transport from a network type, together with the
 * profile readers and writers for comms settings and DevicePort. With no transport, the wrapper
 * answers every call with a neutral value. With one, OpenByNetworkType only builds it and leaves
 * opening for later. The profile tests pin defaults, clamping, and how the boat letter picks the
 * multicast group and telemetry ports.
 */
#include "CommsChannel.h"

#include <gtest/gtest.h>

#include "CommsProfile.h"
#include "DevicePort.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "SerialPort.h"
#include "TestSupport.h"

#include <thread>

namespace {
struct CommsChannelTest : ::testing::Test {
    TempDataFolder tmp;
    RecordingUi ui;
    // Resetting in both SetUp and TearDown keeps one test's profile writes out of the next.
    void SetUp() override { ResetAppProfile(); }
    void TearDown() override { ResetAppProfile(); }
};
}  // namespace

TEST_F(CommsChannelTest, AWrapperWithoutTransportReadsAndSendsNothing) {
    // These are types the factory does not build; each one leaves the wrapper with no transport.
    for (int type : {-1, 3, 99}) {
        CommsChannel wrapper;
        EXPECT_EQ(wrapper.OpenByNetworkType(type), 0) << type;
        EXPECT_FALSE(wrapper.HasTransport());
        // The buffer is filled beforehand so the test can see that GetServerName leaves it
        // untouched.
        char buf[kLineBufferSize] = "unchanged";
        EXPECT_EQ(wrapper.Open('\r'), 0);
        EXPECT_EQ(wrapper.ReadLine(buf), 0);
        EXPECT_EQ(wrapper.WriteLine("x\r"), 0);
        EXPECT_FALSE(wrapper.BeginPoll());
        wrapper.EndPoll();
        EXPECT_FALSE(wrapper.Acquire(0, 0));
        EXPECT_FALSE(wrapper.TryLock());
        // With no transport the keep-alive period is 120000, against 60000 for the serial
        // transport.
        EXPECT_EQ(wrapper.KeepAlivePeriod(), 120000);
        wrapper.ApplySettings();
        wrapper.GetServerName(buf);
        EXPECT_STREQ(buf, "unchanged");
        EXPECT_EQ(wrapper.SettingsText(buf), nullptr);
        EXPECT_EQ(wrapper.GetSerialPort(), nullptr);
    }
}

TEST_F(CommsChannelTest, FactoryMakesTheSerialTransportWithoutOpeningIt) {
    CommsChannel wrapper;
    // The serial transport reports kind 2, and GetSerialPort stays null until the transport is
    // opened.
    ASSERT_EQ(wrapper.OpenByNetworkType(kNetworkSerial), 1);
    ASSERT_TRUE(wrapper.HasTransport());
    EXPECT_EQ(wrapper.Transport()->Kind(), 2);
    EXPECT_EQ(wrapper.GetSerialPort(), nullptr) << "not opened yet";
    EXPECT_EQ(wrapper.KeepAlivePeriod(), 60000);
    // Only a wrapper makes transports.
    EXPECT_EQ(wrapper.Transport()->OpenByNetworkType(kNetworkSerial), 0);
}

TEST_F(CommsChannelTest, FactoryMakesTheNetworkTransportsWithoutOpeningThem) {
    struct Case {
        int type;
        int kind;
        int isClient;
    } cases[] = {{kNetworkServer, 0, 0}, {kNetworkClient, 1, 1}};
    // A server transport has kind 0 and is not a client; a client transport has kind 1. Building
    // either one puts no text in the UI.
    for (const auto& c : cases) {
        CommsChannel wrapper;
        ASSERT_EQ(wrapper.OpenByNetworkType(c.type), 1);
        ASSERT_TRUE(wrapper.HasTransport());
        EXPECT_EQ(wrapper.Transport()->Kind(), c.kind);
        EXPECT_EQ(wrapper.IsClient(), c.isClient);
        EXPECT_EQ(wrapper.GetSerialPort(), nullptr) << "not opened yet";
        EXPECT_TRUE(ui.TakeTexts().empty());
    }
}

// These are the defaults read from an empty profile. Passing kDefaultServerKeepAliveS changes only
// the fallback of TcpTimeoutSeconds, giving 120 instead of 60.
TEST_F(CommsChannelTest, ProfileDefaults) {
    EXPECT_EQ(CommNetType(), 2);
    EXPECT_EQ(DeviceMode("comgps"), 2);
    EXPECT_EQ(DeviceMode("laser"), 2);
    EXPECT_EQ(BoatLinkMode(), 2);
    EXPECT_EQ(BoatLinkConnectionType(), 1);
    EXPECT_EQ(FullServer(), 1);
    EXPECT_EQ(TcpTimeoutSeconds(), 60);
    EXPECT_EQ(TcpTimeoutSeconds(kDefaultServerKeepAliveS), 120);
    EXPECT_EQ(Verbose(), 0);
    EXPECT_EQ(DetectLocalIp(), 1);
    EXPECT_EQ(ServerUdpPort(), 5602);
    EXPECT_EQ(ServerTcpPort(), 5603);
    EXPECT_EQ(BoatToBoatGroup(), "234.1.2.1");
    EXPECT_EQ(BoatLinkLocalPort(), 5606);
    EXPECT_EQ(LastLocalIp(), "0");
    EXPECT_EQ(PortSettingsText("port"), "");
    struct Case {
        const char* key;
        int port;
    } cases[] = {{"laser", 5604}, {"comgps", 5605}, {"obPort", 5607}, {"other", 5607}};
    // Any device key with no port of its own falls to 5607, the same as obPort.
    for (const auto& c : cases) EXPECT_EQ(DeviceUdpPort(c.key), c.port) << c.key;
    // A LASERUDPPORT entry in [network] overrides the laser default of 5604.
    WriteProfileInt("network", "LASERUDPPORT", 6000);
    EXPECT_EQ(DeviceUdpPort("laser"), 6000);
}

// Only a single "B" or "b" picks the B group and swaps the ports. "A", "C" and the two-letter "Bb"
// all take the A settings. For B, send is 5601 and receive is 5600, the reverse of A, so each boat
// sends on the port the other one receives on.
TEST_F(CommsChannelTest, BoatLetterChoosesGroupAndTelemetryPorts) {
    struct Case {
        const char* boat;
        const char* group;
        int send, receive;
    } cases[] = {{"A", "234.1.1.1", 5600, 5601}, {"B", "234.1.1.2", 5601, 5600},
                 {"b", "234.1.1.2", 5601, 5600}, {"C", "234.1.1.1", 5600, 5601},
                 {"Bb", "234.1.1.1", 5600, 5601}};
    for (const auto& c : cases) {
        WriteProfileString("comms", "boat", c.boat);
        EXPECT_EQ(GetBoatGroup(), c.group) << c.boat;
        int send = 0, receive = 0;
        GetBoatLinkPorts(send, receive);
        EXPECT_EQ(send, c.send) << c.boat;
        EXPECT_EQ(receive, c.receive) << c.boat;
    }
    // BoatBGrp in [network] replaces the B group address.
    WriteProfileString("network", "BoatBGrp", "239.9.9.9");
    WriteProfileString("comms", "Boat", "B");
    EXPECT_EQ(GetBoatGroup(), "239.9.9.9");
}

// TCP timeout writes are clamped: 2 reads back as 5 and 9999 as 600. Setting the GPS mode to
// kGpsOnInstruments clears the comgps port settings, so they read back "".
TEST_F(CommsChannelTest, WritersStoreWhatTheReadersRead) {
    WriteTcpTimeoutSeconds(2);
    EXPECT_EQ(TcpTimeoutSeconds(), 5);
    WriteTcpTimeoutSeconds(9999);
    EXPECT_EQ(TcpTimeoutSeconds(), 600);
    WritePortSettingsText("comgps", "3,4800,N,8,1");
    WriteGpsMode(kGpsOnInstruments);
    EXPECT_EQ(DeviceMode("comgps"), kGpsOnInstruments);
    EXPECT_EQ(PortSettingsText("comgps"), "");
    WriteGpsMode(1);
    EXPECT_EQ(DeviceMode("comgps"), 1);
    WriteCommNetType(0);
    EXPECT_EQ(CommNetType(), 0);
}

// Create returns 0 and leaves Inner null when the mode is 2 with empty settings, and also when the
// mode is "7" even with settings. With mode 2 and COM5 mapped to the pseudo-terminal, Create wraps
// a DeviceSerialPort keyed "comgps" that ends lines at '\r'.
TEST_F(CommsChannelTest, DevicePortsOpenOnlyWithSettings) {
    DevicePort empty;
    EXPECT_EQ(empty.Create("comgps"), 0) << "mode 2 with empty settings: no port, no message";
    EXPECT_EQ(empty.Inner(), nullptr);

    WriteProfileString("comms", "comgpsmode", "7");
    WriteProfileString("comms", "comgps", "5,4800,N,8,1");
    EXPECT_EQ(empty.Create("comgps"), 0);

    PtyLine pty;
    ASSERT_TRUE(pty.Ok());
    pty.MapCom(5);
    WriteProfileInt("comms", "comgpsmode", 2);
    DevicePort gps;
    ASSERT_EQ(gps.Create("comgps"), 1);
    auto* serial = dynamic_cast<DeviceSerialPort*>(gps.Inner());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->Port()->Key(), "comgps");
    EXPECT_EQ(serial->Port()->Terminator(), '\r');
    pty.Send("$GPGLL,1\r\n");
    char buf[kLineBufferSize];
    int n = 0;
    // The read goes through a real pseudo-terminal, so the loop polls for up to 20 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (n == 0 && std::chrono::steady_clock::now() < until) {
        n = gps.ReadLine(buf);
        if (!n) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The device sends CR LF, but the line read ends at the CR, so the LF is not part of it.
    EXPECT_EQ(std::string(buf, n), "$GPGLL,1\r");

}
