#pragma once
// The fuzz targets' connection: the input arrives on a connected local socket, as the service's
// bytes would, written by a thread of its own so any length fits.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "DownloadSession.h"

class FuzzPeer {
public:
    FuzzPeer(const uint8_t* data, std::size_t size) : m_bytes(reinterpret_cast<const char*>(data), size) {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
        m_ours = fds[0];
        const int theirs = fds[1];
        m_writer = std::thread([this, theirs] {
            std::size_t at = 0;
            while (at < m_bytes.size()) {
                const ssize_t n = ::send(theirs, m_bytes.data() + at, m_bytes.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::close(theirs);  // the service ends the connection after its bytes
        });
    }
    ~FuzzPeer() {
        if (m_writer.joinable()) m_writer.join();
    }
    /// The socket to read from (handed over: the reader closes it).
    int Take() { return std::exchange(m_ours, -1); }

private:
    std::string m_bytes;
    int m_ours = -1;
    std::thread m_writer;
};

/// A download session reading the input as the service's bytes (a 5-second wait bound).
class FuzzSession {
public:
    FuzzSession(const uint8_t* data, std::size_t size) : m_peer(data, size), m_session(Settings(), nullptr) {
        m_session.Attach(m_peer.Take());
    }
    DownloadSession& Session() { return m_session; }

private:
    static ConnectionSettings Settings() {
        ConnectionSettings s;
        s.transferTimeoutSec = 5;
        return s;
    }
    FuzzPeer m_peer;
    DownloadSession m_session;
};
