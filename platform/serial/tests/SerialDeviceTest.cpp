/*
 * Runs SerialDevice against a pseudo-terminal whose master end the test holds. It covers opening
 * with line settings, passing bytes both ways, losing the other end, failing to open, and
 * reporting settings the device did not take. It also checks ComDevicePath's mapping and
 * DescribeDifference's wording. ReadSome polls Read, which returns kNothing at once when no byte
 * waits, until enough bytes arrive or a second has passed.
 */
#include "SerialDevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "Profile.h"
#include "TestSupport.h"

namespace {

// A pseudo-terminal: the test plays the instruments on the master side.
struct Pty {
    int master = -1;
    std::string slavePath;
    Pty() {
        int slave = -1;
        char name[128] = {};
        // openpty writes the slave's path into name. The slave descriptor is closed right away so
        // the device opens the path by itself. On failure slavePath stays empty, which the tests
        // assert on.
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            slavePath = name;
            ::close(slave);
        }
    }
    ~Pty() { CloseMaster(); }
    void CloseMaster() {
        // Setting master to -1 lets the destructor run after CloseMaster without closing twice.
        if (master >= 0) ::close(master);
        master = -1;
    }
    void Send(const std::string& s) const {
        // A short write fails the test; the ASSERT only returns from Send.
        ASSERT_EQ(::write(master, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
};

// Reads until want bytes arrived or a second has passed.
std::string ReadSome(SerialDevice& dev, std::size_t want) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    char buf[256];
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        const long n = dev.Read(buf, sizeof buf);
        // Any result that is not positive, such as kNothing, sleeps 2 ms before trying again.
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

}  // namespace

TEST(SerialDeviceTest, ComNumbersMapThroughTheProfileOrToTtyS) {
    TempDataFolder tmp;
    // Clears keys left by an earlier test, so only COM3 is mapped here.
    ResetAppProfile();
    WriteProfileString("serial devices", "COM3", "/dev/ttyUSB0");
    struct Case {
        int com;
        const char* path;
    } cases[] = {{3, "/dev/ttyUSB0"}, {1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}, {12, "/dev/ttyS11"}};
    for (const auto& c : cases) EXPECT_EQ(ComDevicePath(c.com).string(), c.path) << c.com;
    // Key names match without regard to case, as every profile key.
    WriteProfileString("Serial Devices", "com4", "/dev/pts/9");
    EXPECT_EQ(ComDevicePath(4).string(), "/dev/pts/9");
    ResetAppProfile();
}

TEST(SerialDeviceTest, OpenAppliesTheLineSettings) {
    Pty pty;
    ASSERT_FALSE(pty.slavePath.empty());
    // The device holds the line exclusively once open: only root could open it a second time,
    // so the settings are read through a descriptor opened before.
    const int fd = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    SerialDevice dev;
    // The fields are baud, parity (0 none, 1 odd, 2 even), data bits and two stop bits, as
    // DescribeDifference's cases below name them.
    ASSERT_TRUE(dev.Open(pty.slavePath, {4800, 1, 8, true}));
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B4800));
    // A pseudo-terminal keeps no parity or byte size (it is always 8 bits, no parity).
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    // Raw input: no line editing and no echo.
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
    EXPECT_FALSE(tio.c_iflag & ICRNL) << "a carriage return must reach us as it is";
}

TEST(SerialDeviceTest, BytesPassBothWaysUnchanged) {
    Pty pty;
    SerialDevice dev;
    ASSERT_TRUE(dev.Open(pty.slavePath, {}));
    char nothing[8];
    // Nothing waiting is kNothing, not kLost; the device stays open.
    EXPECT_EQ(dev.Read(nothing, sizeof nothing), SerialDevice::kNothing);
    // The length is given so that every byte is counted, the two after the line end included, and
    // all of them must arrive unchanged.
    const std::string in = std::string("$IIHDM,123.4,M*2C\r\n\x01\xff", 21);
    pty.Send(in);
    EXPECT_EQ(ReadSome(dev, in.size()), in);

    const std::string out = "$IIVHW,6.2,N*00\r\n";
    ASSERT_TRUE(dev.WaitWritable(100));
    EXPECT_EQ(dev.Write(out.data(), out.size()), static_cast<long>(out.size()));
    char buf[64] = {};
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < out.size() && std::chrono::steady_clock::now() < end) {
        // The test reads the master end directly, bypassing SerialDevice, to see exactly what was
        // written.
        const ssize_t n = ::read(pty.master, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, out);
}

TEST(SerialDeviceTest, AClosedOtherEndReportsTheDeviceLost) {
    Pty pty;
    SerialDevice dev;
    ASSERT_TRUE(dev.Open(pty.slavePath, {}));
    // With the master closed, reads on the slave fail, and the device reports this as kLost.
    pty.CloseMaster();
    char buf[16];
    EXPECT_EQ(dev.Read(buf, sizeof buf), SerialDevice::kLost);
    // A lost device closes itself.
    EXPECT_FALSE(dev.IsOpen());
    // After the loss every Read and Write keeps giving kLost; nothing reopens the line.
    EXPECT_EQ(dev.Read(buf, sizeof buf), SerialDevice::kLost);
    EXPECT_EQ(dev.Write("x", 1), SerialDevice::kLost);
}

TEST(SerialDeviceTest, AMissingDeviceDoesNotOpen) {
    SerialDevice dev;
    EXPECT_FALSE(dev.Open("/dev/veltrane-no-such-port", {}));
    EXPECT_FALSE(dev.IsOpen());
    // LastError keeps the errno of the failed open.
    EXPECT_EQ(dev.LastError(), ENOENT);
    EXPECT_EQ(dev.LastErrorText(), std::strerror(ENOENT)) << "the system's text";
    char buf[4];
    // A device that never opened answers like a lost one.
    EXPECT_EQ(dev.Read(buf, sizeof buf), SerialDevice::kLost);
}

// A pseudo-terminal is always 8 bits without parity; from its second opening on it refuses
// 7 data bits with even parity outright. Every opening still gets the line, and says what it
// did not take.
TEST(SerialDeviceTest, ADeviceThatRefusesASettingOpensWithTheRestAndSaysWhat) {
    Pty pty;
    ASSERT_FALSE(pty.slavePath.empty());
    const SerialLineConfig wanted{4800, 2, 7, false};
    for (int opening = 1; opening <= 3; ++opening) {
        SerialDevice dev;
        // Open succeeds although a setting is not taken. Applied() holds what the line really runs
        // with.
        ASSERT_TRUE(dev.Open(pty.slavePath, wanted)) << opening << ": " << dev.LastErrorText();
        EXPECT_EQ(dev.Applied().baud, 4800) << opening;
        // Refused names only the settings that differ, each with the value the line runs with.
        EXPECT_EQ(dev.Refused(wanted), "7 data bits, even parity (it runs with 8 data bits, no parity)")
            << opening;
        pty.Send("$A\r");
        EXPECT_EQ(ReadSome(dev, 3), "$A\r") << opening;
    }
    SerialDevice dev;
    ASSERT_TRUE(dev.Open(pty.slavePath, {9600, 0, 8, true}));
    // With every setting taken, Refused gives an empty text.
    EXPECT_EQ(dev.Refused({9600, 0, 8, true}), "") << "what it takes is not reported";
}

TEST(SerialDeviceTest, DifferencesAreNamedSettingBySetting) {
    struct Case {
        SerialLineConfig wanted, applied;
        const char* text;
    } kCases[] = {
        {{9600, 2, 7, false}, {9600, 2, 7, false}, ""},
        {{19200, 0, 8, false}, {9600, 0, 8, false}, "19200 baud (it runs with 9600 baud)"},
        {{4800, 1, 8, true}, {4800, 0, 8, false},
         "odd parity, 2 stop bits (it runs with no parity, 1 stop bit)"},
        {{4800, 0, 8, false}, {0, 0, 8, false}, "4800 baud (it runs with another rate)"},
    };
    for (const auto& c : kCases) EXPECT_EQ(DescribeDifference(c.wanted, c.applied), c.text);
}
