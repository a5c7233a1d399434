/*
 * Provides a TCP listening socket with an accept that can be interrupted. Listen binds a
 * nonblocking socket to the port, on the given dotted address or on every address when it is
 * empty, and starts listening. Accept then waits for a connection or for the stop descriptor. It
 * returns a connected descriptor, or -1 when stopped or on failure.
 */
#include "VTCPServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "CNumbers.h"
#include "UiServices.h"

namespace {

void ShowVerbose(bool verbose, const char* format, int code) {
    if (!verbose) return;
    char text[160];
    CSnprintf(text, sizeof text, format, code);
    Ui().PostMessage(text, MB_OK, "Error");
}

} // namespace

int VTCPServer::Listen(int port, const std::string& bindAddress) {
    CloseSocket();
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) {
        ShowVerbose(Verbose(), "Allocating socket failed. Error: %d", errno);
        return 0;
    }
    const int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // An address that does not parse fails as EINVAL rather than falling back to every address.
    if (!bindAddress.empty() && inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1) {
        ShowVerbose(Verbose(), "Binding socket failed. Error: %d (VTCPServer)", EINVAL);
        CloseSocket();
        return 0;
    }
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ShowVerbose(Verbose(), "Binding socket failed. Error: %d (VTCPServer)", errno);
        CloseSocket();
        return 0;
    }
    if (listen(m_fd, kBacklog) != 0) {
        ShowVerbose(Verbose(), "Listening to the client failed. Error: %d", errno);
        CloseSocket();
        return 0;
    }
    return 1;
}

// Reads the port actually bound, which differs from the request when Listen was given port 0; 0
// when closed or on failure.
int VTCPServer::BoundPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int VTCPServer::Accept(std::string* peerAddress) {
    for (;;) {
        if (m_fd < 0) return -1;
        pollfd p[2] = {{m_stop.Fd(), POLLIN, 0}, {m_fd, POLLIN, 0}};
        // Waits without timeout on both descriptors; only the stop descriptor becoming readable
        // ends a wait that has no connection.
        const int n = poll(p, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Ui().PostMessage("Error listening to incoming connections.\nServer functionality is "
                             "disabled",
                             MB_OK | MB_ICONWARNING, "Error");
            CloseSocket();
            return -1;
        }
        // Stop takes precedence over a pending connection when both are ready.
        if (p[0].revents & POLLIN) return -1;
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // The accepted descriptor is nonblocking and close-on-exec, and the caller owns it.
        const int fd = accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &size,
                               SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (peerAddress) {
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
                *peerAddress = text;
            }
            return fd;
        }
        // A connection aborted before accept, an interrupt or a readiness with no connection is
        // retried. After a readiness with no connection the loop first waits kBusyRetryMs, and it
        // still ends early on stop.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd s{m_stop.Fd(), POLLIN, 0};
                if (poll(&s, 1, kBusyRetryMs) > 0) return -1;
            }
            continue;
        }
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors for now: a burst of connections must not end the server.
            pollfd s{m_stop.Fd(), POLLIN, 0};
            if (poll(&s, 1, kBusyRetryMs) > 0) return -1;
            continue;
        }
        Ui().PostMessage("Error receiving to incoming connections.\n "
                         "\t\t\t\t\t\t\t\t\t\t\t\tServer functionality is disabled",
                         MB_OK, "Error");
        // Any other error closes the listening socket, so later calls return -1 at once.
        CloseSocket();
        return -1;
    }
}
