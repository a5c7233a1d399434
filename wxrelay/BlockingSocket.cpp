/*
 * Provides blocking IPv4 TCP sockets in which every wait for the peer goes through poll with a
 * time bound, and raises failures as CBlockingSocketException. CBlockingSocket owns one
 * descriptor: Create or Attach, then Connect, Send/Write and Receive, then Close.
 * CHttpBlockingSocket adds a 1,000-byte buffer shared by ReadHeaderLine and ReadBytes. Bytes that
 * ReadHeaderLine received past a line's LF stay in the buffer, and the next ReadHeaderLine or
 * ReadBytes hands them out first.
 */
#include "BlockingSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "TextUtil.h"

CBlockingSocketException::CBlockingSocketException(std::string text)
    : m_text(std::move(text)), m_errorCode(errno) {}

CBlockingSocketException::CBlockingSocketException(std::string text, int errorCode)
    : m_text(std::move(text)), m_errorCode(errorCode) {}

std::string CBlockingSocketException::Message() const {
    // A CTransferFailure's text is already a whole message, so it gets no error suffix.
    if (m_plain) return m_text;
    if (m_errorCode != 0) return m_text + " error #" + std::to_string(m_errorCode);
    return m_text + " error";
}

bool CBlockingSocketException::GetErrorMessage(char* buffer, std::size_t size) const {
    CopyField(buffer, size, Message());
    return true;
}

namespace {

// Converts seconds to poll milliseconds: 60 gives 60000, and 0 or less gives 0. From INT_MAX /
// 1000 seconds up, it clamps to INT_MAX, so the multiplication cannot overflow.
int TimeoutMs(int seconds) {
    if (seconds <= 0) return 0;
    return seconds >= INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

// Waits for events on fd; false when the time ran out. A signal does not shorten the wait much:
// it is started again with the full time, which bounds it all the same.
bool Wait(int fd, short events, int timeoutSec, const char* what) {
    pollfd p{fd, events, 0};
    while (true) {
        const int rc = ::poll(&p, 1, TimeoutMs(timeoutSec));
        if (rc > 0) return true;
        if (rc == 0) return false;
        // A poll failure other than a signal raises with errno as its code.
        if (errno != EINTR) throw CBlockingSocketException(what);
    }
}

}  // namespace

CBlockingSocket::~CBlockingSocket() {
    if (m_fd >= 0) ::close(m_fd);
}

void CBlockingSocket::Create() {
    if (m_fd >= 0) Close();
    // SOCK_CLOEXEC closes the descriptor in any program this process execs, such as the dial
    // programs started by RunProgram.
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) throw CBlockingSocketException("Create");
}

void CBlockingSocket::Connect(const sockaddr_in& address, int timeoutSec) {
    if (m_fd < 0) throw CBlockingSocketException("Connect", EBADF);
    const auto* sa = reinterpret_cast<const sockaddr*>(&address);
    // An unbounded connect retries for as long as a signal interrupts it.
    if (timeoutSec <= 0) {
        int rc;
        do rc = ::connect(m_fd, sa, sizeof address);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) throw CBlockingSocketException("Connect");
        return;
    }
    // A bounded connect: started without blocking, then waited for.
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    // A non-blocking connect normally fails at once with EINPROGRESS. Writability then marks its
    // end, and SO_ERROR tells whether it succeeded.
    if (::connect(m_fd, sa, sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) throw CBlockingSocketException("Connect");
        if (!Wait(m_fd, POLLOUT, timeoutSec, "Connect"))
            throw CBlockingSocketException("Connect timeout", 0);
        int error = 0;
        socklen_t len = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error != 0) throw CBlockingSocketException("Connect", error);
    }
    ::fcntl(m_fd, F_SETFL, flags);
}

int CBlockingSocket::Send(const char* data, int length, int timeoutSec) {
    if (!Wait(m_fd, POLLOUT, timeoutSec, "Send")) throw CBlockingSocketException("Send timeout", 0);
    ssize_t n;
    // MSG_NOSIGNAL makes a closed peer raise "Send" with EPIPE instead of delivering SIGPIPE to
    // the process.
    do n = ::send(m_fd, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n < 0) throw CBlockingSocketException("Send");
    return static_cast<int>(n);
}

int CBlockingSocket::Write(const char* data, int length, int timeoutSec) {
    int sent = 0;
    while (sent < length) sent += Send(data + sent, length - sent, timeoutSec);
    return length;
}

int CBlockingSocket::Receive(char* buffer, int size, int timeoutSec) {
    if (!Wait(m_fd, POLLIN, timeoutSec, "Receive"))
        throw CBlockingSocketException("Receive timeout", 0);
    ssize_t n;
    do n = ::recv(m_fd, buffer, static_cast<std::size_t>(size), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) throw CBlockingSocketException("Receive");
    return static_cast<int>(n);
}

void CBlockingSocket::Attach(int fd) {
    if (m_fd >= 0) Close();
    m_fd = fd;
}

void CBlockingSocket::Close() {
    if (m_fd < 0) return;
    const int fd = m_fd;
    // m_fd is cleared before close, so the object counts as closed even when close raises. EINTR
    // is not treated as a failure.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw CBlockingSocketException("Close");
}

sockaddr_in CBlockingSocket::GetHostByName(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // When getaddrinfo reports EAI_SYSTEM, the code is errno; otherwise it is getaddrinfo's own
    // code.
    if (rc != 0 || found == nullptr) throw CBlockingSocketException("GetHostByName", rc == EAI_SYSTEM ? errno : rc);
    sockaddr_in address{};
    // Only the first result is used. The AF_INET hint makes it a sockaddr_in.
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    address.sin_port = htons(port);
    return address;
}

int CHttpBlockingSocket::ReadHeaderLine(char* out, int size, int timeoutSec) {
    int scanned = 0;
    // Example: with nothing held, a receive of 300 bytes whose LF is at index 40 gives lineLength
    // 41. With size 20, out gets 19 characters and a NUL, and 259 bytes stay held.
    char* lf = static_cast<char*>(std::memchr(m_buffer, '\n', static_cast<std::size_t>(m_held)));
    while (lf == nullptr) {
        scanned = m_held;
        const int room = kBufferBytes - m_held;
        const int n = room > 0 ? Receive(m_buffer + m_held, room, timeoutSec) : 0;
        // A full buffer (room 0) or a closed peer means the line can never be completed.
        if (n <= 0) throw CBlockingSocketException("ReadHeaderLine", 0);
        m_held += n;
        // Only the newly received bytes are searched, since the bytes before scanned held no LF.
        lf = static_cast<char*>(std::memchr(m_buffer + scanned, '\n', static_cast<std::size_t>(n)));
    }
    const int lineLength = static_cast<int>(lf - m_buffer) + 1;
    int stored = 0;
    if (size > 0) {
        stored = std::min(lineLength, size - 1);
        std::memcpy(out, m_buffer, static_cast<std::size_t>(stored));
        out[stored] = '\0';
    }
    m_held -= lineLength;
    // The rest of the buffer moves to the front, which keeps the held bytes at
    // m_buffer[0..m_held).
    std::memmove(m_buffer, m_buffer + lineLength, static_cast<std::size_t>(m_held));
    return stored;
}

int CHttpBlockingSocket::ReadBytes(char* out, int n, int timeoutSec) {
    if (n <= 0) return 0;
    // Held bytes are used first. Example: n 500 with 120 held copies 120, then receives the
    // remaining 380 straight into out.
    int stored = std::min(n, m_held);
    std::memcpy(out, m_buffer, static_cast<std::size_t>(stored));
    m_held -= stored;
    std::memmove(m_buffer, m_buffer + stored, static_cast<std::size_t>(m_held));
    while (stored < n) {
        const int got = Receive(out + stored, std::min(n - stored, kBufferBytes), timeoutSec);
        // A receive of 0 means the peer closed, so the count returned is short.
        if (got == 0) break;
        stored += got;
    }
    return stored;
}
