#pragma once
// TCP messages between the PCs of one boat. The PC wired to the instruments serves; a client
// opens a connection to it and sends requests that a thread of the server carries out on the
// instrument serial port.
//
// Wire format, both directions: a 4-byte unsigned length in network byte order, then that many
// bytes of text (at most 255; no terminating zero travels).
//
// Sockets are non-blocking. Bytes are gathered into a buffer of the socket's own and cut into
// whole messages there, so a read that returns part of a message never loses the framing and
// two messages that arrive together are both handed out. Every wait is bounded and ends at once
// when the socket's stop event is signalled.

#include <string>
#include <string_view>

/// An event that wakes a socket's waits (an eventfd). Signalled until Reset().
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void Signal();
    void Reset();
    bool IsSignalled() const;
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

/// What a wait on a socket saw.
enum class SocketWait { kData, kStop, kTimeout, kFailed };

class TcpSocket {
public:
    static constexpr int kMaxText = 255;     ///< bytes of text in one message
    static constexpr int kBufferSize = 256;  ///< the receive buffer every caller passes
    static constexpr int kSendTries = 5;
    static constexpr int kCloseStepMs = 10000;

    /// Takes ownership of a connected socket (or none: -1).
    explicit TcpSocket(int fd = -1);
    virtual ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    /// Makes the socket non-blocking so that waits see incoming data and the peer's close; on
    /// failure closes the socket and returns 0.
    int SelectReadClose();
    /// Graceful close: shut down sending, then wait (at most 10 s) for the peer's close.
    virtual void Close();
    /// Close without a wait: what was sent still goes out, ended by the close of sending, and
    /// what the peer had sent is dropped. For a peer that is refused: however it behaves, it
    /// cannot hold the closing thread.
    void CloseAtOnce();

    /// Sends one message; the text is cut to 255 bytes. Returns the text length, 0 when the
    /// peer had closed ("The TCP Connection has been lost..."), -1 on failure.
    int SendMessage(std::string_view text);
    /// One message into buffer (kBufferSize bytes, zero-terminated); waits up to waitMs for it.
    /// Returns its length, 0 when none arrived or the message was bad (a length field above 255
    /// breaks the stream: the socket is closed), -1 on a socket failure. When the peer closed,
    /// the socket is closed and the stop event signalled so that the owner's wait ends.
    int ReceiveMessage(char* buffer, int waitMs);

    /// Waits up to timeoutMs (-1: no limit) for incoming data or the stop event. Data already
    /// buffered counts as data.
    SocketWait Wait(int timeoutMs);
    /// Shows "There has been a network related error, code: %d." when verbose is set.
    void ReportNetworkError(int code) const;

    void SignalStop() { m_stop.Signal(); }
    WakeEvent& StopEvent() { return m_stop; }
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    bool Verbose() const { return m_verbose != 0; }

protected:
    /// Closes the socket at once.
    void CloseSocket();
    /// Reads what waits on the socket into the buffer; false when the peer closed or the read
    /// failed (m_failed tells which).
    bool Gather();
    /// One whole message out of the buffer: its length, 0 when none is complete, -2 when the
    /// length field is bad.
    int TakeMessage(char* buffer);
    /// True when the buffer holds a whole message (or a bad length field).
    bool HasWholeMessage() const;
    /// The peer's close or a failure seen while receiving: shut down, close, wake the owner.
    void PeerGone();

    int m_fd = -1;
    int m_verbose = 0;
    bool m_failed = false;
    int m_lastError = 0;
    WakeEvent m_stop;
    std::string m_in; ///< bytes received and not yet handed out
};

/// The 4-byte greeting constant both ends use: "network"/"Greeting" (first four characters,
/// padded with zeros), default "VLT1".
std::string TcpGreeting();
