/*
 * Gives tests the master side of a pseudo-terminal pair that the program opens as a serial port.
 * The constructor opens the pair in raw mode, keeps only the master, sets it to non-blocking and
 * records the slave's path. MapCom publishes that path in the profile so the program finds it as
 * COM n. Send, Receive and Drain loop over non-blocking reads or writes and use short polls to
 * wait. The destructor calls Close.
 */
#include "PtyFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Profile.h"

PtyLine::PtyLine() {
    int slave = -1;
    char name[128] = {};
    // Raw from the start, so that bytes sent before the program opens the line are not echoed
    // or translated.
    termios raw{};
    ::cfmakeraw(&raw);
    // On failure the master stays -1, so Ok() reports false and each test's assertion stops early.
    if (::openpty(&m_master, &slave, name, &raw, nullptr) != 0) {
        m_master = -1;
        return;
    }
    m_slavePath = name;
    ::close(slave);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyLine::~PtyLine() { Close(); }

void PtyLine::Close() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

void PtyLine::MapCom(int comNumber) const {
    WriteProfileString("serial devices", "COM" + std::to_string(comNumber), m_slavePath);
}

void PtyLine::Send(const std::string& text) const {
    std::size_t done = 0;
    // The two-second deadline ends the loop if the other side never reads; the assertion below
    // then fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (done < text.size() && std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::write(m_master, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else {
            // When a write takes nothing, the loop waits up to 10 ms for room instead of spinning.
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
    ASSERT_EQ(done, text.size());
}

std::string PtyLine::Receive(std::size_t want, std::chrono::milliseconds timeout) const {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + timeout;
    char buf[512];
    // It may return more than want bytes, since each read takes up to 512, and fewer on timeout.
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        else {
            pollfd p{m_master, POLLIN, 0};
            ::poll(&p, 1, 5);
        }
    }
    return got;
}

std::string PtyLine::Drain(int quietMs) const {
    std::string got;
    char buf[512];
    for (;;) {
        pollfd p{m_master, POLLIN, 0};
        // It stops on a quiet period, a poll error, or a read of zero or less, such as after the
        // slave hangs up.
        if (::poll(&p, 1, quietMs) <= 0) break;
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}
