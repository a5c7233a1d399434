#pragma once
// Blocking TCP client sockets whose every wait is bounded, for the weather-file service's
// connection: a plain socket, one with a 1,000-byte read buffer that hands out lines and byte
// counts, and the one exception type that every transfer failure travels in.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

/// A failure of the connection or of the transfer: a text (the operation that failed, or the
/// failure's own text) and the system's error number at the moment it was raised (0 when the
/// failure is not a system error, as after a time-out).
class CBlockingSocketException {
public:
    /// Takes the error number from errno.
    explicit CBlockingSocketException(std::string text);
    CBlockingSocketException(std::string text, int errorCode);

    /// "<text> error #<code>" when the code is not 0, else "<text> error"; copied into buffer,
    /// cut to size - 1 characters and always terminated (size 0 writes nothing). Returns true.
    bool GetErrorMessage(char* buffer, std::size_t size) const;
    /// The same message, whole.
    std::string Message() const;

    const std::string& Text() const { return m_text; }
    int ErrorCode() const { return m_errorCode; }

protected:
    struct Plain {};
    CBlockingSocketException(std::string text, Plain) : m_text(std::move(text)), m_errorCode(0), m_plain(true) {}

private:
    std::string m_text;
    int m_errorCode;
    bool m_plain = false;
};

/// A failure that carries a whole text of its own (the transfer's failures, dial-up, and a
/// socket failure passed on with its message): its message is the text as it stands.
class CTransferFailure : public CBlockingSocketException {
public:
    explicit CTransferFailure(std::string text) : CBlockingSocketException(std::move(text), Plain{}) {}
};

class CBlockingSocket {
public:
    CBlockingSocket() = default;
    ~CBlockingSocket();
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    /// Opens an IPv4 stream socket. Raises "Create".
    void Create();
    /// Connects, waiting at most timeoutSec seconds (0 or less: as long as the system takes).
    /// Raises "Connect", or "Connect timeout" when the wait ran out.
    void Connect(const sockaddr_in& address, int timeoutSec = 0);
    /// Waits until the socket can be written, then sends once; returns the count taken.
    /// Raises "Send timeout" or "Send".
    int Send(const char* data, int length, int timeoutSec);
    /// Sends all of data; returns length.
    int Write(const char* data, int length, int timeoutSec);
    /// Waits until the socket can be read, then receives once; returns the count, 0 when the
    /// peer has closed. Raises "Receive timeout" or "Receive".
    int Receive(char* buffer, int size, int timeoutSec);
    /// Closes the socket when one is open; nothing otherwise. Raises "Close".
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    /// Takes over a socket connected elsewhere (closed with this object).
    void Attach(int fd);

    /// The first IPv4 address of host, with port. Raises "GetHostByName".
    static sockaddr_in GetHostByName(const std::string& host, uint16_t port);

private:
    int m_fd = -1;
};

class CHttpBlockingSocket : public CBlockingSocket {
public:
    static constexpr int kBufferBytes = 1000;

    /// The next line with its LF, cut to size - 1 characters (the rest of the line is dropped)
    /// and terminated; returns the number of characters stored. A line may be at most 1,000
    /// bytes long with its LF: the peer closing before the LF, or 1,000 bytes without one,
    /// raise "ReadHeaderLine".
    int ReadHeaderLine(char* out, int size, int timeoutSec);
    /// n bytes, or fewer when the peer closes first; returns the number stored. Held bytes come
    /// first, then receives of at most 1,000 bytes straight into out.
    int ReadBytes(char* out, int n, int timeoutSec);

    /// Bytes held in the buffer (for tests).
    int Held() const { return m_held; }

private:
    char m_buffer[kBufferBytes];
    int m_held = 0;
};
