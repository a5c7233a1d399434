#pragma once
// UDP multicast between the PCs of one boat and between the boats: the instrument lines of a
// serving PC, the lines of a GPS or laser that one PC serves, and the two-boat telemetry.
// Senders and receivers bind to the one local IPv4 address that the program chooses once per
// run (LocalAddress.h). Datagrams hold at most 255 bytes and stay on the local network (TTL 1).

#include <netinet/in.h>

#include <string>

class UdpSocket {
public:
    static constexpr int kMaxDatagram = 255;
    static constexpr int kBufferSize = 256;

    UdpSocket() = default;
    virtual ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    /// Chooses the local address (ResolveLocalAddress); the subclasses open their socket.
    virtual int Open(const std::string& group, int port);
    virtual void Close();
    bool IsOpen() const { return m_open != 0; }

protected:
    void CloseSocket();

    int m_fd = -1;
    sockaddr_in m_local{};       ///< the address and port the socket binds to
    sockaddr_in m_destination{}; ///< the group and port datagrams go to
    int m_open = 0;
    int m_verbose = 0;
};
