/*
 * Lists the serial devices under the given /dev and /sys roots and ties devices to COM numbers
 * through the profile section "serial devices". ListSerialDevices lists a device by its by-id link
 * where it has one. ComNumberOfDevice searches the numbers through ComDevicePath, and MapComNumber
 * writes a new key when no number names the device yet.
 */
#include "SerialDeviceList.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

#include "Profile.h"
#include "SerialDevice.h"

namespace fs = std::filesystem;

namespace {

// rfind from position 0 matches only at the start of the string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A ttyS node exists for every port the kernel could drive; only those whose device is not a
// bare platform placeholder have hardware behind them.
bool IsRealUartPort(const fs::path& sysRoot, const std::string& name) {
    std::error_code ec;
    const fs::path device = sysRoot / "class" / "tty" / name / "device";
    // Without a device link (or without /sys) the port is not counted.
    if (!fs::exists(device, ec)) return false;
    const fs::path subsystem = fs::read_symlink(device / "subsystem", ec);
    // A subsystem link that cannot be read counts as real hardware.
    return ec || subsystem.filename() != "platform";
}

}  // namespace

std::vector<fs::path> ListSerialDevices(const fs::path& devRoot, const fs::path& sysRoot) {
    std::vector<fs::path> found;
    std::set<fs::path> named;  // devices listed under a stable name
    std::error_code ec;
    // A missing by-id folder sets ec and the loop does not run.
    for (const auto& entry : fs::directory_iterator(devRoot / "serial" / "by-id", ec)) {
        std::error_code e;
        // Resolves the link to its device node; dangling links are skipped.
        const fs::path target = fs::weakly_canonical(entry.path(), e);
        if (e || !fs::exists(target, e)) continue;
        found.push_back(entry.path());
        // The target's name, such as ttyUSB0, keeps the /dev scan from listing the same device a
        // second time.
        named.insert(target.filename());
    }
    for (const auto& entry : fs::directory_iterator(devRoot, ec)) {
        const std::string name = entry.path().filename().string();
        const bool usb = StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM");
        const bool uart = StartsWith(name, "ttyS") && IsRealUartPort(sysRoot, name);
        if ((usb || uart) && !named.count(entry.path().filename())) found.push_back(entry.path());
    }
    // Sorted by full path, so "/dev/serial/by-id/..." comes before "/dev/tty..." because 's' sorts
    // before 't'.
    std::sort(found.begin(), found.end());
    return found;
}

int ComNumberOfDevice(const fs::path& device) {
    // The lowest matching number wins. The comparison is on the paths as written, so a link and
    // its target do not match.
    for (int n = 1; n <= kMaxComNumber; ++n)
        if (ComDevicePath(n) == device) return n;
    return 0;
}

std::vector<MappedComNumber> MappedComNumbers() {
    std::vector<MappedComNumber> mapped;
    for (int n = 1; n <= kMaxComNumber; ++n) {
        // Every key is read, whether or not its device is present.
        const std::string device = GetProfileString("serial devices", "COM" + std::to_string(n), "");
        if (!device.empty()) mapped.push_back({n, device});
    }
    return mapped;
}

int MapComNumber(const fs::path& device) {
    if (const int n = ComNumberOfDevice(device)) return n;
    // COM1 to COM10 stay the first serial ports of the machine.
    for (int n = 11; n <= kMaxComNumber; ++n) {
        const std::string key = "COM" + std::to_string(n);
        // A number with a key of its own is taken; a failed write returns 0 without trying the
        // next number.
        if (!GetProfileString("serial devices", key, "").empty()) continue;
        return WriteProfileString("serial devices", key, device.string()) ? n : 0;
    }
    return 0;
}
