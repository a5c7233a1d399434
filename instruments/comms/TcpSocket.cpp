/*
 * Carries length-framed text messages over a non-blocking TCP socket, with an eventfd WakeEvent
 * that every wait also polls, so another thread can end the wait. Incoming bytes go through Gather
 * into m_in, and TakeMessage cuts whole messages off its front. Wait, ReceiveMessage and
 * SendMessage all look at that buffer, so a request that arrived behind another stays queued. A
 * peer close seen while receiving runs PeerGone, which closes the socket and signals the stop
 * event, so the owner's next Wait returns kStop.
 */
#include "TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CNumbers.h"
#include "CommsProfile.h"
#include "Profile.h"
#include "UiServices.h"

// When eventfd fails, m_fd stays negative; every call below then does nothing, and IsSignalled is
// false.
WakeEvent::WakeEvent() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent() {
    if (m_fd >= 0) close(m_fd);
}

void WakeEvent::Signal() {
    // Adds 1 to the eventfd counter; any non-zero count reads as signalled.
    const uint64_t one = 1;
    if (m_fd >= 0 && write(m_fd, &one, sizeof one) < 0) {
        // The counter is full: it is signalled already.
    }
}

void WakeEvent::Reset() {
    // One read returns the counter and sets it to zero, however many signals were made.
    uint64_t value = 0;
    if (m_fd >= 0 && read(m_fd, &value, sizeof value) < 0) {
        // Not signalled: nothing to take.
    }
}

bool WakeEvent::IsSignalled() const {
    // A zero-timeout poll reports the state without taking the signal.
    pollfd p{m_fd, POLLIN, 0};
    return m_fd >= 0 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

namespace {

std::string Format(const char* format, int value) {
    char text[256];
    CSnprintf(text, sizeof text, format, value);
    return text;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The verbose setting is read once here; later changes do not reach this socket.
TcpSocket::TcpSocket(int fd) : m_fd(fd), m_verbose(::Verbose()) {}

TcpSocket::~TcpSocket() { CloseSocket(); }

int TcpSocket::SelectReadClose() {
    if (m_fd < 0) return 0;
    const int flags = fcntl(m_fd, F_GETFL, 0);
    if (flags < 0 || fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        if (m_verbose)
            Ui().PostMessage(Format("Event select failed. Error: %d", errno), MB_OK,
                             "Error Initialising Socket");
        CloseSocket();
        return 0;
    }
    return 1;
}

void TcpSocket::CloseSocket() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

void TcpSocket::PeerGone() {
    // Signalling makes the owner's next Wait return kStop even though the socket is gone.
    if (m_fd >= 0) shutdown(m_fd, SHUT_WR);
    CloseSocket();
    m_stop.Signal();
}

void TcpSocket::Close() {
    if (m_fd < 0) return;
    shutdown(m_fd, SHUT_WR);
    // Wait for the peer to close its side; whatever it still sends is dropped.
    const int64_t end = NowMs() + kCloseStepMs;
    char scrap[512];
    // A recv of 0 (the peer's close), the stop event, a poll error or the end of kCloseStepMs each
    // end this drain; EAGAIN just polls again.
    for (;;) {
        const int64_t left = end - NowMs();
        if (left <= 0) break;
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_stop.Fd(), POLLIN, 0}};
        const int n = poll(p, 2, static_cast<int>(left));
        if (n <= 0 || (p[1].revents & POLLIN)) break;
        const ssize_t got = recv(m_fd, scrap, sizeof scrap, 0);
        if (got == 0) break;
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            ReportNetworkError(errno);
            break;
        }
    }
    CloseSocket();
}

void TcpSocket::CloseAtOnce() {
    if (m_fd < 0) return;
    shutdown(m_fd, SHUT_WR);
    // Unread bytes at the close would reset the connection, and the peer might lose our last
    // message with it: what waits now is read and dropped, without waiting for more.
    char scrap[512];
    // At most 16 reads of 512 bytes, 8 KiB, are drained, so a flooding peer cannot keep this loop
    // going.
    for (int reads = 0; reads < 16 && recv(m_fd, scrap, sizeof scrap, MSG_DONTWAIT) > 0; ++reads) {
    }
    // Buffered messages not yet handed out are dropped too.
    m_in.clear();
    CloseSocket();
}

void TcpSocket::ReportNetworkError(int code) const {
    if (m_verbose)
        Ui().PostMessage(Format("There has been a network related error, code: %d.", code),
                         MB_OK | MB_ICONWARNING);
}

bool TcpSocket::Gather() {
    if (m_fd < 0) return false;
    char chunk[4096];
    // At most 64 reads of 4 KiB per call; EINTR retries count toward them.
    for (int reads = 0; reads < 64; ++reads) {
        const ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            m_in.append(chunk, static_cast<std::size_t>(got));
            // A well-behaved peer never has more than a few messages in flight; one that floods
            // is read again on the next call.
            if (m_in.size() > 64 * 1024) return true;
            continue;
        }
        if (got == 0) {
            // An orderly close: m_failed false tells callers the peer simply went away.
            m_failed = false;
            return false;
        }
        if (errno == EINTR) continue;
        // Nothing more is waiting, and the socket is still open.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        m_failed = true;
        m_lastError = errno;
        return false;
    }
    return true;
}

int TcpSocket::TakeMessage(char* buffer) {
    // Example: the bytes 00 00 00 03 'a' 'b' 'c' give 3 and "abc", because the length is
    // big-endian. A length of 0 consumes the four bytes and returns 0, so an empty message counts
    // as none.
    if (m_in.size() < 4) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(m_in.data());
    const uint32_t length = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                            (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    if (length > static_cast<uint32_t>(kMaxText)) return -2;
    if (m_in.size() < 4 + length) return 0;
    // buffer needs length + 1 bytes, at most 256, which is kBufferSize.
    std::memcpy(buffer, m_in.data() + 4, length);
    buffer[length] = '\0';
    m_in.erase(0, 4 + length);
    return static_cast<int>(length);
}

bool TcpSocket::HasWholeMessage() const {
    if (m_in.size() < 4) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(m_in.data());
    const uint32_t length = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                            (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    // A bad length counts as whole so that Wait returns kData and ReceiveMessage then handles the
    // error.
    return length > static_cast<uint32_t>(kMaxText) || m_in.size() >= 4 + length;
}

SocketWait TcpSocket::Wait(int timeoutMs) {
    if (HasWholeMessage()) return SocketWait::kData;
    // With the socket gone, a signalled stop event, as PeerGone leaves it, means the connection
    // ended; otherwise the wait has failed.
    if (m_fd < 0) return m_stop.IsSignalled() ? SocketWait::kStop : SocketWait::kFailed;
    pollfd p[2] = {{m_stop.Fd(), POLLIN, 0}, {m_fd, POLLIN, 0}};
    for (;;) {
        const int n = poll(p, 2, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return SocketWait::kFailed;
        if (n == 0) return SocketWait::kTimeout;
        // The stop event is checked before the socket, so a stop wins when both are ready. Nothing
        // here resets it, so later waits keep returning kStop.
        if (p[0].revents & POLLIN) return SocketWait::kStop;
        return SocketWait::kData;
    }
}

int TcpSocket::ReceiveMessage(char* buffer, int waitMs) {
    buffer[0] = '\0';
    // Messages still buffered are handed out even after the socket has closed.
    if (m_fd < 0 && m_in.empty()) return -1;
    // A waitMs of 0 or less makes one gather and one take: a message already received is returned,
    // otherwise 0.
    const int64_t end = NowMs() + (waitMs > 0 ? waitMs : 0);
    bool open = Gather();
    for (;;) {
        const int length = TakeMessage(buffer);
        if (length == -2) {
            // A length field above 255: the stream cannot be followed any further.
            if (m_verbose)
                Ui().PostMessage(Format("recv failed. Error: %d", 0), MB_OK, "Error");
            m_in.clear();
            PeerGone();
            return 0;
        }
        if (length > 0) return length;
        // The peer closed or the read failed, and nothing whole is left, so any partial bytes are
        // dropped.
        if (!open) {
            if (m_failed) ReportNetworkError(m_lastError);
            m_in.clear();
            PeerGone();
            return m_failed ? -1 : 0;
        }
        const int64_t left = end - NowMs();
        if (left <= 0) return 0;
        pollfd p[2] = {{m_stop.Fd(), POLLIN, 0}, {m_fd, POLLIN, 0}};
        const int n = poll(p, 2, static_cast<int>(left));
        if (n < 0 && errno != EINTR) {
            ReportNetworkError(errno);
            return 0;
        }
        // On the stop event this returns without a message, so the owner's wait sees the stop.
        if (n > 0 && (p[0].revents & POLLIN)) return 0;
        if (n > 0) open = Gather();
    }
}

int TcpSocket::SendMessage(std::string_view text) {
    if (m_fd < 0) return -1;
    // Example: a 300-byte text goes out as its first 255 bytes, and 255 is returned.
    if (text.size() > static_cast<std::size_t>(kMaxText)) text = text.substr(0, kMaxText);
    // What waits unread stays in the buffer for the next receive: a request that arrived behind
    // another is answered in its turn.
    if (!Gather()) {
        if (m_failed) {
            ReportNetworkError(m_lastError);
            CloseSocket();
            return -1;
        }
        // A peer that closed right after answering (a refused greeting) has said what it had
        // to say: its answer is still to be read, and the loss is no news to report.
        if (!HasWholeMessage())
            Ui().PostMessage("The TCP Connection has been lost so your data has not been sent.",
                             MB_OK | MB_ICONWARNING);
        // m_in is kept, so ReceiveMessage still hands out what it holds after this close.
        shutdown(m_fd, SHUT_RDWR);
        CloseSocket();
        return 0;
    }
    // Example: "S12" goes out as 00 00 00 03 'S' '1' '2'.
    std::string wire(4, '\0');
    const auto length = static_cast<uint32_t>(text.size());
    wire[0] = static_cast<char>(length >> 24);
    wire[1] = static_cast<char>(length >> 16);
    wire[2] = static_cast<char>(length >> 8);
    wire[3] = static_cast<char>(length);
    wire.append(text);
    std::size_t sent = 0;
    // Only stalls use a try: each EAGAIN waits up to 400 ms for room, so five stalls give up after
    // about 2 s.
    for (int tries = 0; tries < kSendTries && sent < wire.size();) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
        // SIGPIPE.
        const ssize_t n = send(m_fd, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            ReportNetworkError(errno);
            return -1;
        }
        ++tries;
        pollfd p{m_fd, POLLOUT, 0};
        poll(&p, 1, 400);
    }
    // A partial send gives -1.
    return sent == wire.size() ? static_cast<int>(text.size()) : -1;
}

std::string TcpGreeting() {
    std::string greeting = GetProfileString(kNetworkSection, "Greeting", "VLT1");
    // Longer settings are cut to four characters, and shorter ones are padded with zero bytes:
    // "AB" becomes 'A', 'B', 0, 0.
    greeting.resize(4, '\0');
    return greeting;
}
