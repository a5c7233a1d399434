#pragma once
// The serial devices present on this machine, and the COM numbers that name them. A COM number
// names a device through the profile section "serial devices" (see SerialDevice.h), so a device
// the user picks by its name is stored as a number the port settings text can carry.

#include <filesystem>
#include <vector>

/// Serial devices present under devRoot: USB adapters (ttyUSB*, ttyACM*), listed by their stable
/// names under serial/by-id/ where there is one, and the ttyS* ports backed by a real device
/// (sysRoot's class/tty/ttySn/device is not a bare platform placeholder). Sorted by name.
std::vector<std::filesystem::path> ListSerialDevices(const std::filesystem::path& devRoot = "/dev",
                                                     const std::filesystem::path& sysRoot = "/sys");

/// The highest COM number looked at.
inline constexpr int kMaxComNumber = 99;

/// The COM number that names device (a "serial devices" key mapped to it, or COM n for
/// /dev/ttyS<n-1> when that key is not set), or 0 when none does.
int ComNumberOfDevice(const std::filesystem::path& device);

/// A COM number the user mapped by hand in the profile section "serial devices", and its device.
struct MappedComNumber {
    int com = 0;
    std::filesystem::path device;
};
/// Every COM number from 1 to kMaxComNumber that "serial devices" maps to a device, in number
/// order, whether or not that device is present now (a pseudo-terminal, an adapter unplugged).
std::vector<MappedComNumber> MappedComNumbers();

/// ComNumberOfDevice; when no number names the device yet, maps the first COM number from 11 up
/// without a mapping of its own to it ("serial devices"/"COMn" = device). 0 when every number up
/// to kMaxComNumber is taken or the profile cannot be written.
int MapComNumber(const std::filesystem::path& device);
