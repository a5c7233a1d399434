#pragma once
// The client side of a connection to the server PC.

#include <string>

#include "TcpSocket.h"

class TcpClient : public TcpSocket {
public:
    static constexpr int kConnectWaitMs = 5000;

    TcpClient() = default;

    /// A socket for the server at port and serverAddress (dotted IPv4, never looked up as a
    /// host name). 1 when ready to connect; 0 with "Network initialisation failed..." shown.
    int Create(int port, const std::string& serverAddress);
    /// Connects (waiting at most 5 s) and sends the greeting: 1 when connected, -1 otherwise
    /// ("Cannot connect to Veltrane Server").
    int Connect();
    bool Connected() const { return m_connected && IsOpen(); }
    void Close() override;
    /// Drops whole messages that wait unread (an answer that came after its request gave up),
    /// so that the next answer read belongs to the next request.
    void DropStaleAnswers();

private:
    bool m_connected = false;
    int m_port = 0;
    std::string m_address;
};
