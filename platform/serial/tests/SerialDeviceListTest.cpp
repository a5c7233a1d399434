/*
 * Checks the serial port listing and the COM number mapping against a fake device tree built in a
 * temporary folder. FakeMachine lays out the /dev and /sys entries and resets the profile before
 * and after each test. The mapping tests first write keys under "serial devices". They then check
 * what MapComNumber, ComDevicePath, ComNumberOfDevice and MappedComNumbers give back for those
 * keys.
 */
#include "SerialDeviceList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Profile.h"
#include "SerialDevice.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A small /dev and /sys: two USB adapters (one with a stable name), a ttyS placeholder and a
// ttyS port with hardware behind it, and other devices that are no serial ports.
struct FakeMachine {
    TempDataFolder tmp;
    fs::path dev = tmp.Root() / "dev";
    fs::path sys = tmp.Root() / "sys";
    FakeMachine() {
        fs::create_directories(dev / "serial" / "by-id");
        for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS1", "tty0", "null"})
            std::ofstream(dev / name).put('\n');
        // The stable name reaches ttyUSB1 through a relative link, so the listing below shows the
        // by-id path in place of ttyUSB1.
        fs::create_directory_symlink("../../ttyUSB1", dev / "serial" / "by-id" / "usb-FTDI_A1-if00");
        // A dangling link: ttyUSB9 does not exist, and the expected listing has no entry for it.
        fs::create_directory_symlink("../../ttyUSB9", dev / "serial" / "by-id" / "usb-gone-if00");
        // The listing below keeps ttyS1, whose subsystem link goes to the pnp bus, and leaves out
        // ttyS0, whose link goes to the platform bus.
        for (const auto& [tty, bus] : {std::pair{"ttyS0", "platform"}, std::pair{"ttyS1", "pnp"}}) {
            const fs::path device = sys / "class" / "tty" / tty / "device";
            fs::create_directories(device);
            fs::create_directories(sys / "bus" / bus);
            fs::create_directory_symlink(sys / "bus" / bus, device / "subsystem");
        }
        // Starts each test without COM keys left by an earlier one.
        ResetAppProfile();
    }
    ~FakeMachine() { ResetAppProfile(); }
};

}  // namespace

TEST(SerialDeviceListTest, ListsAdaptersByStableNameAndOnlyRealTtySPorts) {
    FakeMachine m;
    // The entries come in path order. tty0, null, ttyS0, ttyUSB1 under its own name and the
    // dangling link are all absent.
    const std::vector<fs::path> expected{m.dev / "serial" / "by-id" / "usb-FTDI_A1-if00",
                                         m.dev / "ttyACM0", m.dev / "ttyS1", m.dev / "ttyUSB0"};
    EXPECT_EQ(ListSerialDevices(m.dev, m.sys), expected);
    // A device folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(ListSerialDevices(m.tmp.Root() / "no-dev", m.sys).empty());
}

TEST(SerialDeviceListTest, AChosenDeviceKeepsItsComNumberOrGetsTheFirstFreeFromEleven) {
    FakeMachine m;
    // COM11 is held by a device that is not present, yet its number still counts as taken.
    WriteProfileString("serial devices", "COM11", "/dev/ttyUSB7");
    WriteProfileString("serial devices", "COM14", (m.dev / "ttyACM0").string());
    struct Case {
        fs::path device;
        int com;
    } kCases[] = {
        {"/dev/ttyS2", 3},              // the plain default
        {m.dev / "ttyACM0", 14},        // mapped already
        {m.dev / "ttyUSB0", 12},        // COM11 is taken
        {m.dev / "ttyUSB0", 12},        // asked again: the same number, no second key
        {"/dev/serial/by-id/x", 13},
    };
    // Traced in order: ttyS2 gives 3 without a key. ttyACM0 keeps its COM14. ttyUSB0 skips the
    // taken 11 and gets 12, then is found again at 12. The by-id path then takes 13, the next free
    // number.
    for (const auto& c : kCases) EXPECT_EQ(MapComNumber(c.device), c.com) << c.device;
    // A new number is stored as a profile key, so it survives the next lookup.
    EXPECT_EQ(GetProfileString("serial devices", "COM12"), (m.dev / "ttyUSB0").string());
    EXPECT_EQ(ComDevicePath(13), "/dev/serial/by-id/x");
    // A present device that no key names gives 0.
    EXPECT_EQ(ComNumberOfDevice(m.dev / "ttyUSB1"), 0);
}

TEST(SerialDeviceListTest, NumbersMappedByHandAreListedWhetherOrNotTheirDeviceIsPresent) {
    FakeMachine m;
    // The profile was reset by FakeMachine, so no key exists yet.
    EXPECT_TRUE(MappedComNumbers().empty());
    WriteProfileString("serial devices", "COM12", "/dev/pts/7");
    WriteProfileString("serial devices", "COM3", (m.dev / "ttyACM0").string());
    WriteProfileString("serial devices", "com40", "/dev/ttyUSB5");  // keys match in any case
    WriteProfileString("serial devices", "COM100", "/dev/ttyUSB6");  // beyond the numbers looked at
    const std::vector<MappedComNumber> mapped = MappedComNumbers();
    // COM100 lies outside the numbers looked at, so only 3, 12 and 40 remain, sorted by number.
    ASSERT_EQ(mapped.size(), 3u);
    EXPECT_EQ(mapped[0].com, 3);
    EXPECT_EQ(mapped[0].device, m.dev / "ttyACM0");
    EXPECT_EQ(mapped[1].com, 12);
    EXPECT_EQ(mapped[1].device, "/dev/pts/7");
    EXPECT_EQ(mapped[2].com, 40);
}
