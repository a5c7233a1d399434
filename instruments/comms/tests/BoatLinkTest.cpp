/*
 * Tests the boat-to-boat link. A CRC-16 step is checked against fixed values, then BoatLinkChannel
 * and BoatLinkRelay are opened from profile settings. Each test writes the "Boat", "obMode" and
 * related keys just before building and opening a channel, so channels made in one test can hold
 * different roles. Inside the private network, channels exchange lines over the multicast group.
 * ReadWithin polls a channel until a line comes, and a pseudo-terminal mapped to COM6 serves as
 * the serial radio when the link is set to use it.
 */
#include "BoatLinkPorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "LocalAddress.h"
#include "NetworkNamespace.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "SerialPort.h"
#include "TestSupport.h"

namespace {

using namespace std::chrono_literals;

// The CRC starts at 0 and is folded in one byte at a time, so the empty string leaves it at 0
// because the loop never runs.
TEST(Crc16Test, XmodemCheckValues) {
    struct Case {
        const char* data;
        uint16_t crc;
    } cases[] = {{"", 0x0000}, {"123456789", 0x31C3}, {"A", 0x58E5}};
    for (const auto& c : cases) {
        uint16_t crc = 0;
        // The cast to uint8_t keeps bytes above 0x7F from sign-extending where char is signed.
        for (const char* p = c.data; *p; ++p) crc = Crc16Step(crc, static_cast<uint8_t>(*p));
        EXPECT_EQ(crc, c.crc) << c.data;
    }
}

using BoatLinkTest = PrivateNetworkTest;

// Returns the first line of more than zero bytes, or "" once the timeout passes. The 2 ms sleep
// between empty reads keeps the loop from spinning on a socket that has nothing yet.
std::string ReadWithin(CommsChannel& port, std::chrono::milliseconds timeout = 1000ms) {
    char buffer[kLineBufferSize];
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const int n = port.ReadLine(buffer);
        if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(2ms);
    }
    return "";
}

// Each boat letter is written just before its channel is built, so A and b take opposite roles.
// WriteLine returns the byte count, which is 7 for "from A\r". The 200 ms empty reads show that a
// sender does not hear its own line from the group.
TEST_F(BoatLinkTest, BoatsExchangeLinesOverTheGroupAndNeitherHearsItself) {
    Run([] {
        WriteProfileString("comms", "Boat", "A");
        BoatLinkChannel boatA('\r', "");
        CHILD_CHECK(boatA.OpenTelemetry() == 1, 1);
        WriteProfileString("comms", "Boat", "b");
        BoatLinkChannel boatB('\r', "");
        CHILD_CHECK(boatB.OpenTelemetry() == 1, 2);
        CHILD_CHECK(boatA.WriteLine("from A\r") == 7, 3);
        CHILD_CHECK(ReadWithin(boatB) == "from A\r", 4);
        CHILD_CHECK(ReadWithin(boatA, 200ms).empty(), 5);
        CHILD_CHECK(boatB.WriteLine("from B\r") == 7, 6);
        CHILD_CHECK(ReadWithin(boatA) == "from B\r", 7);
        CHILD_CHECK(ReadWithin(boatB, 200ms).empty(), 8);
        return 0;
    });
}

TEST_F(BoatLinkTest, ARelayRebroadcastsWhatItReadsToItsOwnBoat) {
    Run([] {
        // Boat B's link PC relays (obMode 0); another PC of boat B reads the re-broadcast (1).
        WriteProfileString("comms", "Boat", "A");
        BoatLinkChannel boatA('\r', "");
        CHILD_CHECK(boatA.OpenTelemetry() == 1, 1);
        WriteProfileString("comms", "Boat", "B");
        WriteProfileInt("comms", "obMode", 0);
        BoatLinkChannel relay('\r', "");
        CHILD_CHECK(relay.OpenTelemetry() == 1, 2);
        WriteProfileInt("comms", "obMode", 1);
        BoatLinkChannel onBoard('\r', "");
        CHILD_CHECK(onBoard.OpenTelemetry() == 1, 3);
        // With obMode 1 the write reports 1 rather than the 8 bytes of "dropped\r". The relay's
        // next line is boatA's telemetry, so this line never reached it.
        CHILD_CHECK(onBoard.WriteLine("dropped\r") == 1, 4);
        CHILD_CHECK(boatA.WriteLine("telemetry\r") > 0, 5);
        CHILD_CHECK(ReadWithin(relay) == "telemetry\r", 6);
        CHILD_CHECK(ReadWithin(onBoard) == "telemetry\r", 7);
        // BoatA hears neither its own line nor the relay's re-broadcast.
        CHILD_CHECK(ReadWithin(boatA, 200ms).empty(), 8);
        return 0;
    });
}

// Each case clears both keys to empty strings, then sets only the key under test to 0 in its own
// section: "comms" for obConType, "network" for BoatBObTx. The settings "6,4800,N,8,1" name COM6,
// which MapCom(6) ties to the pseudo-terminal.
TEST_F(BoatLinkTest, APortOfZeroOrConnectionTypeZeroUsesTheSerialRadio) {
    PtyLine radio;
    ASSERT_TRUE(radio.Ok());
    radio.MapCom(6);
    struct Case {
        const char* name;
        const char* key;
        int value;
    } cases[] = {{"send port 0", "BoatBObTx", 0}, {"connection type 0", "obConType", 0}};
    for (const auto& c : cases) {
        WriteProfileString("network", "BoatBObTx", "");
        WriteProfileString("comms", "obConType", "");
        WriteProfileInt(std::string(c.key) == "obConType" ? "comms" : "network", c.key, c.value);
        BoatLinkRelay relay('\r', "6,4800,N,8,1");
        EXPECT_EQ(relay.OpenTelemetry(), 1) << c.name;
        // The dynamic_cast proves the link port is a SerialPort, not a network socket.
        EXPECT_NE(dynamic_cast<SerialPort*>(relay.LinkPort()), nullptr) << c.name;
        // A frame may hold a line feed byte: only the carriage return ends it.
        radio.Send("$fr\name\r");
        EXPECT_EQ(ReadWithin(relay), "$fr\name\r") << c.name;
        EXPECT_EQ(relay.WriteLine("out\r"), 4) << c.name;
        EXPECT_EQ(radio.Receive(4), "out\r") << c.name;
    }
}

// Mode 5 is neither 0, 1 nor the default 2. Opening returns 0, and reads and writes then do
// nothing and return 0.
TEST_F(BoatLinkTest, AnyOtherModeOpensNothing) {
    WriteProfileInt("comms", "obMode", 5);
    BoatLinkChannel port('\r', "");
    EXPECT_EQ(port.OpenTelemetry(), 0);
    EXPECT_EQ(port.WriteLine("x\r"), 0);
    char buffer[kLineBufferSize];
    EXPECT_EQ(port.ReadLine(buffer), 0);
}

} // namespace
