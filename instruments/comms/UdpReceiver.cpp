/*
 * Receives multicast datagrams on one port and keeps only those from a single pinned sender. Open
 * binds a nonblocking socket to the port on every address and joins the group on the local
 * address's interface. A join refused with EADDRNOTAVAIL or ENODEV closes the socket but still
 * returns 1 with the join-later flag set, so callers must check JoinLater before reading. Receive
 * reads up to 64 datagrams a call, drops those of other senders, and records the accepted sender
 * for SenderAddress.
 */
#include "UdpReceiver.h"

#include <arpa/inet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CNumbers.h"
#include "CommsProfile.h"
#include "LocalAddress.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

UdpReceiver::UdpReceiver() { m_verbose = Verbose(); }

UdpReceiver::~UdpReceiver() { Close(); }

int UdpReceiver::Open(const std::string& group, int port) {
    // Reopening starts from a closed socket and a cleared join-later flag, so a receiver can try
    // again after a refused join.
    CloseSocket();
    m_joinLater = 0;
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) {
        if (m_verbose) Ui().PostMessage(FormatText("Allocating socket failed! Error: %d", errno), MB_OK, "Error");
        return 0;
    }
    const int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    m_local = {};
    m_local.sin_family = AF_INET;
    m_local.sin_port = htons(static_cast<uint16_t>(port));
    m_local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&m_local), sizeof m_local) != 0) {
        if (m_verbose)
            Ui().PostMessage(FormatText("Binding socket failed! Error: %d (UDPRecv)", errno), MB_OK, "Error");
        CloseSocket();
        return 0;
    }
    if (!ResolveLocalAddress()) {
        CloseSocket();
        return 0;
    }
    ip_mreq membership{};
    if (inet_pton(AF_INET, group.c_str(), &membership.imr_multiaddr) != 1 ||
        inet_pton(AF_INET, LocalAddressText().c_str(), &membership.imr_interface) != 1) {
        if (m_verbose) Ui().PostMessage(FormatText("setsockopt failed! Error: %d", EINVAL), MB_OK, "Error");
        CloseSocket();
        return 0;
    }
    if (setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        const int error = errno;
        // These errors mean the interface or its address is not ready yet, so the join counts as
        // deferred, not failed.
        const bool later = error == EADDRNOTAVAIL || error == ENODEV;
        if (m_verbose) {
            Ui().PostMessage(later ? std::string("You cannot join the broadcast group at this "
                                                 "time.\nTry again soon")
                                   : FormatText("setsockopt failed! Error: %d", error),
                             MB_OK, "Error");
        }
        CloseSocket();
        if (!later) return 0;
        m_joinLater = 1;
        return 1;
    }
    m_destination = {};
    m_destination.sin_family = AF_INET;
    m_destination.sin_port = m_local.sin_port;
    m_destination.sin_addr = membership.imr_multiaddr;
    m_open = 1;
    return 1;
}

int UdpReceiver::Receive(char* buffer) {
    buffer[0] = '\0';
    // Also holds after a refused join or a read failure, because both close the socket.
    if (m_fd < 0 || !m_open) return -1;
    // Datagrams of other senders are skipped; a flood of them cannot hold the caller here.
    for (int skipped = 0; skipped < 64; ++skipped) {
        int waiting = 0;
        if (ioctl(m_fd, FIONREAD, &waiting) != 0) {
            Ui().PostMessage("Error reading broadcast data.\nNo more data will be received",
                             MB_OK | MB_ICONWARNING);
            CloseSocket();
            return -1;
        }
        char probe;
        sockaddr_in from{};
        socklen_t size = sizeof from;
        // FIONREAD reports 0 both for an empty queue and for a waiting zero-length datagram. A
        // zero-byte peek tells them apart: it fails only when the queue is empty.
        if (waiting == 0 && recvfrom(m_fd, &probe, 0, MSG_PEEK | MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &size) < 0)
            return 0; // nothing waits (a zero-length datagram still counts as one)
        size = sizeof from;
        const ssize_t got = recvfrom(m_fd, buffer, kMaxDatagram, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0) {
            // The socket is nonblocking, so an empty queue here is not a failure.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            char text[120];
            CSnprintf(text, sizeof text, "Error reading broadcast data. %s %d\n",
                      "No more data will be received", errno);
            Ui().PostMessage(text, MB_OK | MB_ICONWARNING);
            CloseSocket();
            return -1;
        }
        char sender[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
        // With no address given through ExpectSender, the first sender heard becomes the pinned
        // one.
        if (m_pinned.empty()) m_pinned = sender;
        if (m_pinned != sender) {
            // insert is true only the first time a sender is seen, so each new sender is reported
            // once. After 16 distinct senders none are reported, though their datagrams are still
            // dropped.
            if (m_reported.insert(sender).second && m_reported.size() <= 16) {
                Ui().PostMessage(std::string("Data from ") + sender +
                                     " on the broadcast group is ignored: this port takes data from " +
                                     m_pinned + ".",
                                 MB_OK | MB_ICONWARNING);
            }
            continue;
        }
        std::memcpy(m_sender, sender, sizeof m_sender);
        m_sender[sizeof m_sender - 1] = '\0';
        // got is at most 255, so the terminator stays inside the 256-byte buffer.
        buffer[got] = '\0';
        return static_cast<int>(got);
    }
    // After 64 foreign datagrams in a row this returns 0 as if nothing waited; the rest are read
    // on later calls.
    return 0;
}

void UdpReceiver::SenderAddress(char* buffer) const { std::memcpy(buffer, m_sender, sizeof m_sender); }

void UdpReceiver::Close() {
    if (m_fd >= 0) shutdown(m_fd, SHUT_RD);
    CloseSocket();
}
