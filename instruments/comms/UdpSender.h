#pragma once
// Sends datagrams to a multicast group from the local address. An unreachable network is
// reported once ("UDP Broadcast is Down.") until a datagram gets through again.

#include "UdpSocket.h"

class UdpSender : public UdpSocket {
public:
    UdpSender();
    ~UdpSender() override;

    /// Binds to the local address at port, sends on its interface with TTL 1, to group:port.
    /// 1 when ready; 0 with the failure reported.
    int Open(const std::string& group, int port) override;
    /// One datagram of the bytes (cut to 255). The bytes sent, 1 when the network is
    /// unreachable (the caller carries on), -1 on any other failure (the socket is closed).
    int Send(int length, const char* bytes);
    void Close() override;

private:
    int m_delivering = 1; ///< cleared once an outage has been reported
};
