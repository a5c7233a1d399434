/*
 * Sends datagrams to one multicast group and port. Open binds to the chosen local address, makes
 * that address's interface the outgoing one for multicast and limits TTL to 1; each failed step is
 * reported and closes the socket. Send tracks whether the last send got through, so an outage is
 * announced once and again only after a datagram has been delivered in between.
 */
#include "UdpSender.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "CommsProfile.h"
#include "LocalAddress.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {

// Shows the text only when on is set, unlike the warnings in Open that always appear.
void Verbose(bool on, const std::string& text) {
    if (on) Ui().PostMessage(text, MB_OK, "Error");
}

} // namespace

// The program-wide verbose setting is read once, at construction.
UdpSender::UdpSender() { m_verbose = ::Verbose(); }

UdpSender::~UdpSender() { Close(); }

int UdpSender::Open(const std::string& group, int port) {
    CloseSocket();
    constexpr const char* kNoBroadcast =
        "Network initialisation failed (Broadcast).\nThis machine will not broadcast instrument data";
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        Verbose(m_verbose, FormatText("Allocating socket failed! (UDP) Error: %d", errno));
        Ui().PostMessage(kNoBroadcast, MB_OK | MB_ICONWARNING);
        return 0;
    }
    if (!ResolveLocalAddress()) {
        CloseSocket();
        return 0;
    }
    const std::string local = LocalAddressText();
    m_local = {};
    m_local.sin_family = AF_INET;
    m_local.sin_port = htons(static_cast<uint16_t>(port));
    const int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Binding to the local address rather than any address fixes the source address of every
    // datagram.
    if (inet_pton(AF_INET, local.c_str(), &m_local.sin_addr) != 1 ||
        bind(m_fd, reinterpret_cast<sockaddr*>(&m_local), sizeof m_local) != 0) {
        Verbose(m_verbose, FormatText("Binding socket failed! Error: %d (UDP)", errno));
        Ui().PostMessage(kNoBroadcast, MB_OK | MB_ICONWARNING);
        CloseSocket();
        return 0;
    }
    // Without this the kernel picks the multicast interface from its routes, which may not be the
    // one bound above.
    if (setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &m_local.sin_addr, sizeof m_local.sin_addr) != 0) {
        Verbose(m_verbose, FormatText("setsockopt failed at IP_MULTICAST_IF! Error: %d\n", errno) +
                               "Local IP Thought to be: " + local);
        Ui().PostMessage("UDP Network initialisation failed at Interface Stage.\nThis machine will "
                         "not broadcast instrument or two-boat data",
                         MB_OK | MB_ICONWARNING);
        CloseSocket();
        return 0;
    }
    // TTL 1 keeps datagrams from being routed beyond the local network.
    const unsigned char ttl = 1;
    if (setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) {
        Verbose(m_verbose, FormatText("setsockopt failed (TTL)! Error: %d", errno));
        Ui().PostMessage("Network initialisation failed (Broadcast) at TTL Stage.\nThis machine "
                         "will not broadcast instrument data",
                         MB_OK | MB_ICONWARNING);
        CloseSocket();
        return 0;
    }
    m_destination = {};
    m_destination.sin_family = AF_INET;
    m_destination.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, group.c_str(), &m_destination.sin_addr) != 1) {
        Verbose(m_verbose, FormatText("Binding socket failed! Error: %d (UDP)", EINVAL));
        CloseSocket();
        return 0;
    }
    m_open = 1;
    return 1;
}

int UdpSender::Send(int length, const char* bytes) {
    if (m_fd < 0 || !m_open) return -1;
    // Lengths are clamped to 0..255; a 300-byte request sends its first 255 bytes.
    if (length > kMaxDatagram) length = kMaxDatagram;
    if (length < 0) length = 0;
    const ssize_t sent = sendto(m_fd, bytes, static_cast<std::size_t>(length), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&m_destination),
                                sizeof m_destination);
    if (sent >= 0) {
        // A successful send re-arms the outage message.
        m_delivering = 1;
        return static_cast<int>(sent);
    }
    const int error = errno;
    // With the network down or unreachable the socket stays open and 1 is returned, so the caller
    // keeps sending and the next delivery resets reporting.
    if (error == ENETUNREACH || error == EHOSTUNREACH || error == ENETDOWN) {
        if (m_delivering) {
            m_delivering = 0;
            Ui().PostMessage("UDP Broadcast is Down.", MB_OK | MB_ICONWARNING);
        }
        return 1;
    }
    // Other errors close the socket; the message shows only when verbose and only if the previous
    // send had got through.
    if (m_verbose && m_delivering) {
        Ui().PostMessage(FormatText("Data broadcast failed. \t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tRvx will "
                                  "not attempt to resend \t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tError "
                                  "Number: %d",
                                  error),
                         MB_OK, "Error");
        m_delivering = 0;
    }
    CloseSocket();
    return -1;
}

void UdpSender::Close() {
    if (m_fd >= 0) shutdown(m_fd, SHUT_WR);
    CloseSocket();
}
