/*
 * Reads instrument lines in two ways: while a poll is marked, from the server's UDP datagrams in
 * the boat's multicast group; otherwise by "R" requests over a TCP connection that Acquire makes.
 * Every TCP exchange is one request answered by one message, after stale answers are dropped, with
 * single-letter commands L, U, Z, R and W. Acquire and Release count users under m_channelLock,
 * and the connection is closed when the count returns to 0 or an exchange fails.
 */
#include "TcpClientChannel.h"

#include <cstring>
#include <cstdlib>

#include "CommsProfile.h"
#include "UiServices.h"

TcpClientChannel::~TcpClientChannel() { Disconnect(); }

int TcpClientChannel::Open(char) {
    LinkSettings link;
    link.LoadFromProfile();
    m_serverAddress = link.serverAddress;
    // The TCP port is the UDP port plus one, the port the server channel listens on.
    m_tcpPort = link.serverUdpPort + 1;
    // Keep-alives come 10 s before the TCP timeout, e.g. a 60 s timeout gives 50 000 ms.
    m_keepAlivePeriodMs = (TcpTimeoutSeconds() - 10) * 1000;
    m_receiver = std::make_unique<UdpReceiver>();
    // Only the server's datagrams are instrument lines.
    m_receiver->ExpectSender(m_serverAddress);
    if (!m_receiver->Open(link.boatGroup, link.serverUdpPort)) {
        m_receiver.reset();
        return 0;
    }
    // A join refused for now drops the receiver yet still gives 1, so polls then read nothing.
    if (m_receiver->JoinLater()) m_receiver.reset();
    return 1;
}

int TcpClientChannel::BeginPoll() {
    std::lock_guard hold(m_channelLock);
    // Once marked, ReadLine reads datagrams instead of sending "R" requests.
    m_pollMark = 1;
    return 1;
}

void TcpClientChannel::Disconnect() {
    if (m_connection) m_connection->Close();
    m_connection.reset();
    m_localHolder = 0;
}

int TcpClientChannel::Request(const std::string& request, char* answer, int waitMs) {
    if (!m_connection || !m_connection->IsOpen()) return -1;
    // Answers left by an earlier request that timed out are dropped first, so the answer read
    // belongs to this request.
    m_connection->DropStaleAnswers();
    if (m_connection->SendMessage(request) <= 0) return -1;
    const int n = m_connection->ReceiveMessage(answer, waitMs);
    return n > 0 ? n : -1;
}

int TcpClientChannel::Acquire(int quiet, int) {
    std::unique_lock hold(m_channelLock);
    ++m_userCount;
    if (m_localHolder && m_connection && m_connection->IsOpen()) {
        // Already connected: the user is counted and a keep-alive sent, with the lock freed first
        // because KeepAlive waits up to 2 s.
        hold.unlock();
        KeepAlive();
        return 1;
    }
    Disconnect();
    m_connection = std::make_unique<TcpClient>();
    char answer[TcpSocket::kBufferSize] = {};
    int n = 0;
    if (m_connection->Create(m_tcpPort, m_serverAddress) == 1 && m_connection->Connect() == 1)
        n = m_connection->ReceiveMessage(answer, kAnswerWaitMs);
    // "#1" grants control; "#2" means another holds the instruments and is shown as kNoControl;
    // anything else, or no answer, gives the network failure message.
    if (n >= 2 && std::strncmp(answer, "#1", 2) == 0) {
        m_localHolder = 1;
        return 1;
    }
    // A failed connect takes back the user counted above.
    --m_userCount;
    m_connection.reset();
    hold.unlock();
    if (!quiet) {
        Ui().PostMessage(n >= 2 && std::strncmp(answer, "#2", 2) == 0
                             ? kNoControl
                             : "Network connection to Rvx Server Failed.",
                         MB_OK | MB_ICONWARNING);
    }
    return 0;
}

void TcpClientChannel::Release(int) {
    std::lock_guard hold(m_channelLock);
    // A failed write has already given its use back: the count never goes below 0.
    if (m_userCount > 0 && --m_userCount == 0) Disconnect();
}

int TcpClientChannel::TryLock() {
    char answer[TcpSocket::kBufferSize];
    // The lock answer may take up to 15 s; the lock is held only when the answer starts with L.
    return Request("L", answer, kLockAnswerWaitMs) > 0 && answer[0] == 'L';
}

void TcpClientChannel::Unlock() {
    char answer[TcpSocket::kBufferSize];
    Request("U", answer, kAnswerWaitMs);
}

void TcpClientChannel::KeepAlive() {
    char answer[TcpSocket::kBufferSize];
    Request("Z", answer, kAnswerWaitMs);
}

void TcpClientChannel::GetServerName(char* buffer) {
    if (m_receiver) m_receiver->SenderAddress(buffer);
    else buffer[0] = '\0';
}

int TcpClientChannel::ReadLine(char* buffer) {
    bool polling;
    {
        std::lock_guard hold(m_channelLock);
        polling = m_pollMark != 0;
    }
    // Not polling and not connected: nothing is read and no request is sent.
    if (!polling && !Connected()) return 0;
    if (polling) {
        if (!m_receiver) return 0;
        const int n = m_receiver->Receive(buffer);
        if (n < 0) {
            // A receive error drops the receiver for good, so later polls read nothing.
            m_receiver.reset();
            return 0;
        }
        return n;
    }
    char answer[TcpSocket::kBufferSize];
    const int n = Request("R", answer, kAnswerWaitMs);
    if (n < 0) {
        Disconnect();
        buffer[0] = '\0';
        return 0;
    }
    // Only "D" answers carry a line: answer "DABC" with n 4 gives buffer "ABC" and returns 3.
    if (answer[0] != 'D') return 0;
    std::memcpy(buffer, answer + 1, static_cast<std::size_t>(n));  // the rest and its zero
    return n - 1;
}

int TcpClientChannel::WriteLine(const char* text) {
    if (!Connected()) return -1;
    char answer[TcpSocket::kBufferSize];
    const int n = Request(std::string("W") + text, answer, kAnswerWaitMs);
    if (n < 0 || answer[0] != 'S') {
        // No answer: the connection is gone. The caller's own Release gives its use back, so
        // none is given back here (the count would go below the users that hold it).
        std::lock_guard hold(m_channelLock);
        Disconnect();
        return 0;
    }
    // The count follows the S: "S12" gives 12.
    return std::atoi(answer + 1);
}
