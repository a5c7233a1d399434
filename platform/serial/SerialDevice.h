#pragma once
// One serial device on POSIX termios: opened for exclusive, non-blocking reading and writing, set
// to raw bytes with the line's baud rate, parity, data bits and stop bits.
//
// COM port numbers carried over from the Windows profile name devices through the profile:
// section "serial devices", key "COMn" gives the device path of COM n; without that key COM n is
// /dev/ttyS<n-1>.

#include <cstddef>
#include <filesystem>
#include <string>

/// How the line is driven: the rates a navigator's instruments use and the classic framing.
struct SerialLineConfig {
    int baud = 9600;          ///< bits per second: 1200, 2400, 4800, 9600 or 19200 (others: 9600)
    int parity = 2;           ///< 0 none, 1 odd, 2 even
    int dataBits = 7;         ///< 5 to 8
    bool twoStopBits = false; ///< false: one stop bit
};

/// What of wanted the line does not run with, e.g. "7 data bits, even parity (it runs with 8 data
/// bits, no parity)"; empty when it runs with all of it.
std::string DescribeDifference(const SerialLineConfig& wanted, const SerialLineConfig& applied);

/// The device path of COM port n (n >= 1): profile "serial devices"/"COMn", else /dev/ttyS<n-1>.
std::filesystem::path ComDevicePath(int comNumber);

class SerialDevice {
public:
    /// What a non-blocking read found.
    enum ReadResult : long { kNothing = 0, kLost = -1 };

    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    /// Opens the device for reading and writing, non-blocking, not shared with other programs,
    /// and applies config. False when the device cannot be opened or set up (errno kept).
    bool Open(const std::filesystem::path& device, const SerialLineConfig& config);
    /// Sets the line again (raw bytes, no echo, no flow control). A device that refuses part of
    /// config keeps its own setting there and the rest is applied (see Refused); false only when
    /// the line cannot be set at all.
    bool Configure(const SerialLineConfig& config);
    /// What the line runs with since the last Configure, as the driver reports it.
    const SerialLineConfig& Applied() const { return m_applied; }
    /// The settings of wanted the device did not take (DescribeDifference), empty when none.
    std::string Refused(const SerialLineConfig& wanted) const;
    /// The system's text for LastError().
    std::string LastErrorText() const;
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::filesystem::path& Path() const { return m_path; }

    /// Bytes waiting in the driver's input queue (0 when unknown).
    int QueuedBytes() const;
    /// Reads up to max bytes without waiting: the count read, kNothing when nothing is waiting,
    /// kLost when the device is gone (hang-up, I/O error); the device is then closed.
    long Read(char* buffer, std::size_t max);
    /// Writes up to size bytes without waiting: the count written (0 when the queue is full),
    /// or kLost when the device is gone (then closed).
    long Write(const char* data, std::size_t size);
    /// Waits at most timeoutMs for room in the output queue; true when there is room.
    bool WaitWritable(int timeoutMs) const;
    /// Drops whatever waits in the input and output queues.
    void Purge();
    /// The error number of the last failure (0 when none).
    int LastError() const { return m_lastError; }

private:
    int m_fd = -1;
    int m_lastError = 0;
    std::filesystem::path m_path;
    SerialLineConfig m_applied;
};
