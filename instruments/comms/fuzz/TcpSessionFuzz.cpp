// Fuzz target: the TCP link between the boat's PCs. The input is a client's byte stream (each
// message a 4-byte big-endian length and its text) served by a session over one end of a socket
// pair, the instrument port answering "R" with lines of its own; then the same bytes as a
// server's stream, read message by message as a client reads them.

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "FuzzComms.h"
#include "FuzzSupport.h"
#include "InstrumentSystem.h"
#include "TcpSession.h"
#include "TcpSocket.h"

namespace {

/// Writes the input into one end and closes it for writing, so that the other end reads it and
/// then the close.
bool Feed(int fd, const std::uint8_t* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return shutdown(fd, SHUT_WR) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InstrumentLock lock;
    static const bool quiet = [] {
        FuzzDataFolder();
        TcpSession::s_beep = [] {};
        return true;
    }();
    (void)quiet;
    if (size > 100000) return 0;  // the socket's buffer holds all of it before the session reads
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
        FuzzLinePort serial;
        for (const char* line : {"$IIVHW,,T,,M,06.11,N,11.31,K*51\r", "$IIMWV,338,R,13.41,N,A*2C\r"})
            serial.lines.push_back(line);
        if (Feed(fds[0], data, size)) {
            TcpSession session;
            if (session.Attach(fds[1], &serial, nullptr, &lock) == 1) {
                session.SetIdleTimeoutMs(20);
                session.SetLockWaitMs(5);
                session.Run();
            }
        } else {
            close(fds[1]);
        }
        close(fds[0]);
    }
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
        if (Feed(fds[0], data, size)) {
            TcpSocket client(fds[1]);
            client.SelectReadClose();
            char buffer[TcpSocket::kBufferSize];
            for (int messages = 0; messages < 10000 && client.IsOpen(); ++messages)
                if (client.ReceiveMessage(buffer, 0) <= 0 && !client.IsOpen()) break;
        } else {
            close(fds[1]);
        }
        close(fds[0]);
    }
    return 0;
}
