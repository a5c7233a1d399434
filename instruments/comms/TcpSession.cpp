/*
 * Runs one client connection on its own thread. Attach takes the socket and the instrument lock.
 * Run checks the greeting, then waits for whole requests and hands each to Serve, until the idle
 * time runs out, the peer closes, the stop event fires or an answer cannot be sent. Only the
 * connection whose m_holdsLock is set reaches the serial port. On the way out Run gives back the
 * lock and the server's exclusive hold, and calls the end callback last.
 */
#include "TcpSession.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "CNumbers.h"
#include "CommsProfile.h"
#include "UiServices.h"

std::function<void()> TcpSession::s_beep = [] { std::fputc('\a', stderr); };

TcpSession::~TcpSession() { ReleaseLock(); }

// Closes any socket attached before. The idle time-out is read here, so SetIdleTimeoutMs must come
// after Attach to take effect.
int TcpSession::Attach(int fd, CommsChannel* serialPort, CommsChannel* server,
                       InstrumentLock* lock) {
    CloseSocket();
    m_fd = fd;
    m_serial = serialPort;
    m_server = server;
    m_lock = lock;
    m_idleTimeoutMs = TcpTimeoutSeconds() * 1000;
    return SelectReadClose();
}

bool TcpSession::CheckGreeting() {
    char buffer[kBufferSize];
    // A greeting that does not arrive within kGreetingWaitMs gives length 0 and is refused like a
    // wrong one.
    const int length = ReceiveMessage(buffer, kGreetingWaitMs);
    const std::string greeting = TcpGreeting();
    // The constant is compared with the text and its terminating zero, four bytes.
    const bool accepted = length > 0 && std::memcmp(buffer, greeting.data(), 4) == 0;
    if (accepted) return SendMessage("#1\n\r") >= 1;
    SendMessage("#2\n\r");
    return false;
}

bool TcpSession::TakeLockWithin(int ms) {
    return TryLockWithin(*m_lock, ms, [this] { return StopEvent().IsSignalled(); });
}

void TcpSession::ReleaseLock() {
    // The exchange makes the unlock happen once, though both Run and the destructor call this.
    if (m_holdsLock.exchange(false) && m_lock) m_lock->unlock();
}

bool TcpSession::Serve(const char* request, int length) {
    switch (request[0]) {
    case 'R': {
        char line[kLineBufferSize] = {};
        const int n = (HoldsLock() && m_serial) ? m_serial->ReadLine(line) : 0;
        return SendMessage(n > 0 ? std::string("D") + std::string(line, static_cast<std::size_t>(n))
                                 : std::string("N")) > 0;
    }
    case 'L':
        // A second "L" while the lock is held answers "L" without taking it again.
        if (!HoldsLock() && m_lock && TakeLockWithin(m_lockWaitMs)) m_holdsLock = true;
        return SendMessage(HoldsLock() ? "L" : "U") > 0;
    case 'U':
        ReleaseLock();
        return SendMessage("U") > 0;
    case 'Z':
        return SendMessage("Z") > 0;
    case 'W': {
        int written = 0;
        if (HoldsLock() && m_serial) {
            const std::string text(request + 1, static_cast<std::size_t>(length - 1));
            if (!text.empty() && text[0] == 'C' && s_beep) s_beep();
            written = m_serial->WriteLine(text.c_str());
        }
        // Here only -1 ends the connection; after a 0 the socket is closed, and Run ends on its
        // next wait.
        return SendMessage("S" + std::to_string(written)) >= 0;
    }
    // Any other first byte is ignored and gets no answer.
    default:
        return true;
    }
}

void TcpSession::Run() {
    if (CheckGreeting()) {
        char buffer[kBufferSize];
        // The idle time runs from the last whole request: a client that sends a byte now and
        // then and never completes a message does not keep the server to itself.
        auto lastRequest = std::chrono::steady_clock::now();
        for (;;) {
            const auto idleMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - lastRequest)
                                    .count();
            // Example: a 60 s time-out with 45 s since the last request waits 15 s. Past the limit
            // the wait is 0, yet a whole request already buffered is still served, because Wait
            // reports buffered data first.
            const int leftMs = static_cast<int>(std::max<int64_t>(0, m_idleTimeoutMs - idleMs));
            const SocketWait seen = Wait(leftMs);
            if (seen == SocketWait::kFailed) {
                if (Verbose())
                    Ui().PostMessage("Wait for socket event failed. Error: 0", MB_OK, "Error");
                Close();
                break;
            }
            if (seen == SocketWait::kStop) break;
            if (seen == SocketWait::kTimeout) {
                if (Verbose()) {
                    char text[200];
                    CSnprintf(text, sizeof text,
                              "There has been no data from a connected client for %d "
                              "seconds\n%s",
                              m_idleTimeoutMs / 1000, "The connection will now be reset.");
                    Ui().PostMessage(text, MB_OK | MB_ICONINFORMATION);
                }
                Close();
                break;
            }
            // No wait here: Wait may have seen only part of a message, which gives 0 and another
            // wait.
            const int length = ReceiveMessage(buffer, 0);
            if (length < 0 || !IsOpen()) break;
            if (length == 0) continue;
            lastRequest = std::chrono::steady_clock::now();
            if (!Serve(buffer, length)) break;
        }
    }
    // The lock and socket go first, then the server's exclusive hold; m_onEnd comes last because
    // the owner may remove this session from it.
    ReleaseLock();
    CloseSocket();
    if (m_server) m_server->Release(1);
    if (m_onEnd) m_onEnd(this);
}
