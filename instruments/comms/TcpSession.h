#pragma once
// The server side of one client connection: its thread checks the greeting, then carries out
// the client's requests on the instrument serial port.
//
//  request        answer
//  greeting       "#1\n\r" accepted, "#2\n\r" refused (and the connection closes)
//  "R"            "D" + one line from the instruments (ending in CR), or "N" when none waits
//  "L"            "L" when the instrument lock was taken within 10 s, else "U"
//  "U"            "U" (the lock given back when this connection held it)
//  "Z"            "Z" (keep-alive)
//  "W" + text     "S%d" with the byte count the serial write returned; "C..." also beeps
//
// "R" and "W" act only for the connection that holds the instrument lock: without it "R" is
// answered "N" and "W" "S0", so that a client never reads or writes under another's control.

#include <atomic>
#include <functional>

#include "CommsChannel.h"
#include "TcpSocket.h"

class TcpSession : public TcpSocket {
public:
    static constexpr int kGreetingWaitMs = 2000;
    static constexpr int kLockWaitMs = 10000;

    TcpSession() = default;
    ~TcpSession() override;

    /// Keeps the accepted socket, the instrument serial port, the server transport (its
    /// exclusive hold is given back when the connection ends; may be null) and the instrument
    /// lock. 1 when the socket is ready.
    int Attach(int fd, CommsChannel* serialPort, CommsChannel* server, InstrumentLock* lock);
    /// Called at the end of Run(), on the connection's thread, so the owner can remove it.
    void OnEnd(std::function<void(TcpSession*)> onEnd) { m_onEnd = std::move(onEnd); }

    /// The connection's thread: greeting, requests until the idle time-out ("comms"/TCPTimeout),
    /// the peer's close, the stop event or a failed send; then the lock is given back.
    void Run();
    /// Asks Run() to end (from any thread).
    void Stop() { SignalStop(); }

    bool HoldsLock() const { return m_holdsLock.load(); }
    /// Idle time-out in milliseconds; Attach reads "comms"/TCPTimeout (tests may shorten it).
    void SetIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    /// How long "L" waits for the instrument lock (tests may shorten it).
    void SetLockWaitMs(int ms) { m_lockWaitMs = ms; }

    /// Sounds when a client's text starts with "C" (set by the program; default the terminal
    /// bell).
    static std::function<void()> s_beep;

private:
    bool CheckGreeting();
    /// Acts on one request; false when the connection must end.
    bool Serve(const char* request, int length);
    void ReleaseLock();
    /// Takes the instrument lock, waiting at most ms (and not past the stop event).
    bool TakeLockWithin(int ms);

    CommsChannel* m_serial = nullptr;
    CommsChannel* m_server = nullptr;
    InstrumentLock* m_lock = nullptr;
    std::atomic<bool> m_holdsLock{false};
    int m_idleTimeoutMs = 60000;
    int m_lockWaitMs = kLockWaitMs;
    std::function<void(TcpSession*)> m_onEnd;
};
