/*
 * Opens a non-blocking IPv4 TCP socket, connects it with a bounded wait that the socket's stop
 * signal can end early, and then sends the greeting; message framing and buffering come from
 * TcpSocket. Create must come before Connect, which gives -1 on a socket that was never created.
 */
#include "TcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "UiServices.h"

int TcpClient::Create(int port, const std::string& serverAddress) {
    CloseSocket();
    m_connected = false;
    // Non-blocking, so connect returns at once with EINPROGRESS and the wait below can be bounded
    // and stopped.
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) {
        Ui().PostMessage("Network initialisation failed.\nConnection not established.", MB_OK,
                         "Error");
        return 0;
    }
    m_port = port;
    m_address = serverAddress;
    m_in.clear();
    // Clears a stop raised for an earlier socket, so the new connect wait is not ended at once.
    m_stop.Reset();
    return 1;
}

int TcpClient::Connect() {
    if (m_fd < 0) return -1;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(m_port));
    const bool addressOk = inet_pton(AF_INET, m_address.c_str(), &server.sin_addr) == 1;
    int result = addressOk ? connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) : -1;
    if (!addressOk || (result != 0 && errno != EINPROGRESS)) {
        if (Verbose()) Ui().PostMessage("Connection to the server failed.", MB_OK, "Error");
        CloseSocket();
        return -1;
    }
    if (result != 0) {
        // Waits for the socket to become writable or for the stop descriptor, retrying on EINTR; a
        // stop or the 5 s timeout leaves result non-zero.
        pollfd p[2] = {{m_fd, POLLOUT, 0}, {m_stop.Fd(), POLLIN, 0}};
        int n;
        do {
            n = poll(p, 2, kConnectWaitMs);
        } while (n < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        // Writability alone is not success: SO_ERROR tells whether the connect finished or failed.
        if (n > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)) &&
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
            result = 0;
        } else if (n > 0 && error != 0) {
            ReportNetworkError(error);
        }
    }
    if (result != 0) {
        CloseSocket();
        Ui().PostMessage("Cannot connect to Veltrane Server", MB_OK | MB_ICONWARNING);
        return -1;
    }
    m_connected = true;
    const std::string greeting = TcpGreeting();
    // The view through c_str ends at the greeting's first zero byte.
    SendMessage(std::string_view(greeting.c_str()));
    return 1;
}

void TcpClient::Close() {
    m_connected = false;
    TcpSocket::Close();
}

void TcpClient::DropStaleAnswers() {
    if (!Gather()) return;
    char scrap[kBufferSize];
    // When Gather reports false nothing is dropped; otherwise every whole buffered message is read
    // into scrap and discarded, and a partial one stays.
    while (HasWholeMessage() && TakeMessage(scrap) > 0) {
    }
}
