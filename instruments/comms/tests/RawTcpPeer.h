#pragma once
// The far end of a TCP connection to the program as another program would see it: a plain
// socket on loopback that writes raw bytes and reads framed answers (a 4-byte big-endian length,
// then the text). It may behave well or not.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

/// One message as it goes on the wire.
inline std::string Frame(const std::string& text) {
    std::string wire(4, '\0');
    const auto n = static_cast<uint32_t>(text.size());
    wire[0] = static_cast<char>(n >> 24);
    wire[1] = static_cast<char>(n >> 16);
    wire[2] = static_cast<char>(n >> 8);
    wire[3] = static_cast<char>(n);
    return wire + text;
}

class RawPeer {
public:
    /// Connects to port on 127.0.0.1 from the loopback address from (another one, such as
    /// "127.0.0.2", looks like another PC), waiting at most connectMs.
    explicit RawPeer(int port, const char* from = nullptr, int connectMs = 3000) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0) return;
        if (from != nullptr) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            if (bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int flags = fcntl(m_fd, F_GETFL, 0);
        fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            pollfd p{m_fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (errno != EINPROGRESS || poll(&p, 1, connectMs) != 1 ||
                getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return;
        }
        fcntl(m_fd, F_SETFL, flags);
        m_ok = true;
    }
    ~RawPeer() { Close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Ok() const { return m_ok; }
    int Fd() const { return m_fd; }
    /// Writes bytes as they are; false when they did not all go.
    bool Raw(const std::string& bytes) const {
        return m_fd >= 0 && send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                static_cast<ssize_t>(bytes.size());
    }
    bool Send(const std::string& text) const { return Raw(Frame(text)); }
    /// Sends a request and closes before any answer can come: the request and the close reach
    /// the server together.
    void SendAndClose(const std::string& text) {
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
        Send(text);
        Close();
    }
    /// One framed answer within the timeout; "<closed>" when the other end closed, "<none>"
    /// when nothing came.
    std::string Answer(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        while (true) {
            if (m_in.size() >= 4) {
                const auto* b = reinterpret_cast<const unsigned char*>(m_in.data());
                const std::size_t n = (std::size_t{b[0]} << 24) | (std::size_t{b[1]} << 16) |
                                      (std::size_t{b[2]} << 8) | b[3];
                if (m_in.size() >= 4 + n) {
                    std::string text = m_in.substr(4, n);
                    m_in.erase(0, 4 + n);
                    return text;
                }
            }
            pollfd p{m_fd, POLLIN, 0};
            if (m_fd < 0 || poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return "<none>";
            char chunk[512];
            const ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0) return "<closed>";
            m_in.append(chunk, static_cast<std::size_t>(got));
        }
    }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
    std::string m_in;
};
