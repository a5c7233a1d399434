#pragma once
// Joins a multicast group on the local address's interface and hands out one datagram a read.
//
// A receiver takes datagrams from one sender only: the one named with ExpectSender(), or else
// the first that is heard. Datagrams of any other sender are dropped, and each new such sender is
// reported once, so that a second PC or boat on the group is never followed silently.

#include <set>
#include <string>

#include "UdpSocket.h"

class UdpReceiver : public UdpSocket {
public:
    UdpReceiver();
    ~UdpReceiver() override;

    /// Binds to port on every local address and joins group on the local interface. 1 when
    /// joined, and 1 too when the join was refused for now (JoinLater(); the socket is closed).
    int Open(const std::string& group, int port) override;
    /// One datagram into buffer (kBufferSize bytes, zero-terminated; a longer datagram is cut
    /// to 255 bytes): its length, 0 when none waits, -1 on failure or once closed.
    int Receive(char* buffer);
    /// The dotted address of the last datagram's sender (16 characters with the zero).
    void SenderAddress(char* buffer) const;
    void Close() override;

    bool JoinLater() const { return m_joinLater != 0; }
    /// Takes datagrams only from this dotted address (empty: pin the first sender heard).
    void ExpectSender(const std::string& address) { m_pinned = address; }
    const std::string& PinnedSender() const { return m_pinned; }

private:
    int m_joinLater = 0;
    char m_sender[16] = {};
    std::string m_pinned;
    std::set<std::string> m_reported;
};
