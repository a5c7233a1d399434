#pragma once
// The listening socket of the server PC: accepts the connections of client PCs.

#include <string>

#include "TcpSocket.h"

class VTCPServer : public TcpSocket {
public:
    static constexpr int kBacklog = 4;
    static constexpr int kBusyRetryMs = 200;

    VTCPServer() = default;

    /// Listens on the port at bindAddress (dotted IPv4; empty: every local address). 1 when
    /// listening; 0 with the failure shown when "comms"/verbose is set.
    int Listen(int port, const std::string& bindAddress = {});
    /// Waits without a time-out for a connection or Stop(). The connected socket (its peer's
    /// dotted address in peerAddress), or -1 after Stop() or a failure of the listening socket
    /// (which is then closed, the server functions disabled).
    int Accept(std::string* peerAddress = nullptr);
    /// Closes the listening socket at once.
    void Close() override { CloseSocket(); }
    /// Ends Accept's wait.
    void Stop() { SignalStop(); }
    /// The port actually bound (the one given, or the system's choice for port 0).
    int BoundPort() const;
};
