/*
 * Drives one POSIX serial line through the descriptor in m_fd. Open opens it non-blocking and
 * exclusive, then Configure puts it in raw mode with the wanted framing and rate, gives up
 * settings the driver refuses, and records in m_applied what the driver reports. Read and Write
 * never wait; when the device is gone they close the descriptor and return kLost, so the caller
 * must open it again. m_lastError keeps the errno of the last failure across Close for
 * LastErrorText.
 */
#include "SerialDevice.h"

#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "Profile.h"

// A profile mapping wins; without one COM3, for example, becomes /dev/ttyS2.
std::filesystem::path ComDevicePath(int comNumber) {
    const std::string key = "COM" + std::to_string(comNumber);
    const std::string mapped = GetProfileString("serial devices", key, "");
    if (!mapped.empty()) return mapped;
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

namespace {

// A rate outside the five, such as 38400, falls back to 9600.
speed_t SpeedOf(int baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    default: return B9600;
    }
}

tcflag_t SizeOf(int dataBits) {
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// The reverse mapping: a rate not in the list gives 0, which DescribeDifference shows as "another
// rate".
int BaudOf(speed_t speed) {
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    default: return 0;
    }
}

int DataBitsOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

// Any value other than 1 or 2 is named no parity.
const char* ParityName(int parity) {
    return parity == 1 ? "odd parity" : parity == 2 ? "even parity" : "no parity";
}

// These errors mean the device has gone; other errors leave the descriptor open.
bool IsGone(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EBADF; }

}  // namespace

// The refused and running texts are built side by side. For example, wanted 4800 against applied 0
// gives "4800 baud (it runs with another rate)".
std::string DescribeDifference(const SerialLineConfig& wanted, const SerialLineConfig& applied) {
    std::string refused, running;
    const auto add = [&](const std::string& a, const std::string& b) {
        // The separators go on both texts together so that their items stay paired.
        if (!refused.empty()) {
            refused += ", ";
            running += ", ";
        }
        refused += a;
        running += b;
    };
    if (wanted.baud != applied.baud)
        add(std::to_string(wanted.baud) + " baud",
            applied.baud ? std::to_string(applied.baud) + " baud" : std::string("another rate"));
    if (wanted.dataBits != applied.dataBits)
        add(std::to_string(wanted.dataBits) + " data bits",
            std::to_string(applied.dataBits) + " data bits");
    if (wanted.parity != applied.parity) add(ParityName(wanted.parity), ParityName(applied.parity));
    if (wanted.twoStopBits != applied.twoStopBits)
        add(wanted.twoStopBits ? "2 stop bits" : "1 stop bit",
            applied.twoStopBits ? "2 stop bits" : "1 stop bit");
    if (refused.empty()) return {};
    return refused + " (it runs with " + running + ")";
}

SerialDevice::~SerialDevice() { Close(); }

bool SerialDevice::Open(const std::filesystem::path& device, const SerialLineConfig& config) {
    // Any descriptor already held is closed first, so opening again does not leak it.
    Close();
    m_path = device;
    // O_NONBLOCK keeps the open and later reads from waiting; O_NOCTTY keeps the line from
    // becoming the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    m_fd = fd;
    // Not shared: a second opener is refused while we hold the line.
    ::ioctl(m_fd, TIOCEXCL);
    if (!Configure(config)) {
        // Configure's error number is carried past Close so that the caller can read it.
        const int err = m_lastError;
        Close();
        m_lastError = err;
        return false;
    }
    m_lastError = 0;
    return true;
}

bool SerialDevice::Configure(const SerialLineConfig& config) {
    if (m_fd < 0) return false;
    termios present{};
    if (::tcgetattr(m_fd, &present) != 0) {
        m_lastError = errno;
        return false;
    }
    // present is kept so that the fallback steps can put back the device's own settings.
    termios tio = present;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // CLOCAL ignores the modem control lines; clearing CRTSCTS turns off hardware flow control.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= SizeOf(config.dataBits);
    if (config.parity == 1) tio.c_cflag |= PARENB | PARODD;
    if (config.parity == 2) tio.c_cflag |= PARENB;
    if (config.twoStopBits) tio.c_cflag |= CSTOPB;
    // With software flow control off, XON and XOFF bytes pass through as data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN 0 with VTIME 0 makes read return at once with whatever has arrived.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, SpeedOf(config.baud));
    ::cfsetospeed(&tio, SpeedOf(config.baud));
    // Some devices (pseudo-terminals, a few USB adapters) refuse a framing or a rate outright.
    // Give up one setting after another, keeping what the device has there, until it takes the
    // rest: raw bytes without flow control are what reading needs; the rest is reported.
    int err = 0;
    // Step 0 tries everything, and each later step keeps the earlier fallbacks. If step 3 still
    // gets EINVAL, err stays set and Configure fails.
    for (int step = 0; step < 4; ++step) {
        if (step == 1) {  // the device's data bits and parity
            tio.c_cflag &= ~(CSIZE | PARENB | PARODD);
            tio.c_cflag |= present.c_cflag & (CSIZE | PARENB | PARODD);
        } else if (step == 2) {  // and its stop bits
            tio.c_cflag &= ~CSTOPB;
            tio.c_cflag |= present.c_cflag & CSTOPB;
        } else if (step == 3) {  // and its rate
            ::cfsetispeed(&tio, ::cfgetispeed(&present));
            ::cfsetospeed(&tio, ::cfgetospeed(&present));
        }
        if (::tcsetattr(m_fd, TCSANOW, &tio) == 0) {
            err = 0;
            break;
        }
        err = errno;
        // Only EINVAL is taken as a refused setting; any other error stops at once.
        if (err != EINVAL) break;
    }
    if (err != 0) {
        m_lastError = err;
        return false;
    }
    // What the line runs with now, as the driver reports it.
    termios now{};
    // m_applied starts as config, so its values stand if reading the settings back fails.
    m_applied = config;
    if (::tcgetattr(m_fd, &now) == 0) {
        m_applied.baud = BaudOf(::cfgetospeed(&now));
        m_applied.dataBits = DataBitsOf(now.c_cflag);
        // No PARENB means 0, PARODD means odd (1), otherwise even (2).
        m_applied.parity = !(now.c_cflag & PARENB) ? 0 : (now.c_cflag & PARODD) ? 1 : 2;
        m_applied.twoStopBits = (now.c_cflag & CSTOPB) != 0;
    }
    return true;
}

std::string SerialDevice::Refused(const SerialLineConfig& wanted) const {
    return DescribeDifference(wanted, m_applied);
}

void SerialDevice::Close() {
    if (m_fd >= 0) {
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }
}

// 0 both when the device is closed and when the query fails.
int SerialDevice::QueuedBytes() const {
    if (m_fd < 0) return 0;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0) return 0;
    return n;
}

long SerialDevice::Read(char* buffer, std::size_t max) {
    if (m_fd < 0) return kLost;
    // A zero-length read returns kNothing without asking the driver.
    if (max == 0) return kNothing;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, max);
        if (n > 0) return static_cast<long>(n);
        // A read cut short by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kNothing;
        // A read of 0 bytes with VMIN 0 means nothing waits, unless the other end hung up.
        if (n == 0) {
            pollfd p{m_fd, POLLIN, 0};
            // The poll has no timeout, so it only checks whether the other end has hung up or the
            // descriptor has failed.
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                m_lastError = EIO;
                Close();
                return kLost;
            }
            return kNothing;
        }
        // The error is recorded; only the errors IsGone names close the device.
        m_lastError = errno;
        if (IsGone(errno)) {
            Close();
            return kLost;
        }
        return kNothing;
    }
}

long SerialDevice::Write(const char* data, std::size_t size) {
    if (m_fd < 0) return kLost;
    if (size == 0) return 0;
    for (;;) {
        const ssize_t n = ::write(m_fd, data, size);
        // The write may be partial; the count tells the caller how much to write again.
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        // A full queue returns 0; WaitWritable waits for room.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        m_lastError = errno;
        // Other errors also return kLost, but only those IsGone names close the descriptor; IsOpen
        // tells the two apart.
        if (IsGone(errno)) Close();
        return kLost;
    }
}

bool SerialDevice::WaitWritable(int timeoutMs) const {
    if (m_fd < 0) return false;
    pollfd p{m_fd, POLLOUT, 0};
    // A timeout or an error gives false; a negative timeoutMs waits without limit.
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLOUT);
}

void SerialDevice::Purge() {
    // TCIOFLUSH drops both the input and the output queue.
    if (m_fd >= 0) ::tcflush(m_fd, TCIOFLUSH);
}

std::string SerialDevice::LastErrorText() const {
    // Empty when no failure has been recorded.
    return m_lastError ? std::error_code(m_lastError, std::system_category()).message()
                       : std::string();
}
