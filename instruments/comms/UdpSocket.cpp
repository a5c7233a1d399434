/*
 * Base of the UDP sockets: closes the descriptor and clears the open flag; default Open only
 * resolves the local address.
 */
#include "UdpSocket.h"

#include <unistd.h>

#include "CommsProfile.h"
#include "LocalAddress.h"

UdpSocket::~UdpSocket() { CloseSocket(); }

int UdpSocket::Open(const std::string&, int) { return ResolveLocalAddress(); }

void UdpSocket::Close() {}

void UdpSocket::CloseSocket() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_open = 0;
}
