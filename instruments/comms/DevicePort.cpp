/*
 * Gives a device a working port through a holder: Create reads the device's mode, makes a serial,
 * server or client inner port and opens it, and the holder's ReadLine then forwards to that inner
 * port, which owns what it opened.
 */
#include "DevicePort.h"

#include "CommsProfile.h"

DevicePort::~DevicePort() = default;

int DevicePort::Create(std::string_view key) {
    // Dropped first, so a mode outside 0 to 2 or an empty settings text leaves the holder with no
    // inner port and ReadLine returning 0.
    m_inner.reset();
    const int mode = DeviceMode(key);
    switch (mode) {
    case 0:
        m_inner = std::make_unique<DeviceServerPort>();
        return m_inner->OpenNetwork(key);
    case 1:
        m_inner = std::make_unique<DeviceClientPort>();
        return m_inner->OpenNetwork(key);
    case 2: {
        const std::string text = PortSettingsText(key);
        if (text.empty()) return 0;
        m_inner = std::make_unique<DeviceSerialPort>();
        return m_inner->OpenSerial(13, text, key);
    }
    default:
        return 0;
    }
}

int DevicePort::ReadLine(char* buffer) { return m_inner ? m_inner->ReadLine(buffer) : 0; }
// Each inner class overrides the open it uses; the holder's own opens return 0.
int DevicePort::OpenNetwork(std::string_view) { return 0; }
int DevicePort::OpenSerial(char, std::string_view, std::string_view) { return 0; }
int DevicePort::DefaultUdpPort(std::string_view key) { return DeviceDefaultUdpPort(key); }

int DeviceSerialPort::ReadLine(char* buffer) { return m_port ? m_port->ReadLine(buffer) : 0; }

int DeviceSerialPort::OpenSerial(char terminator, std::string_view text, std::string_view key) {
    m_port = std::make_unique<SerialPort>(terminator, text, key);
    return 1;
}

int DeviceServerPort::OpenNetwork(std::string_view key) {
    const int udpPort = DeviceUdpPort(key);
    m_sender = std::make_unique<UdpSender>();
    // The sender is opened before the serial port; a failure of either returns 0.
    if (!m_sender->Open(GetBoatGroup(), udpPort)) return 0;
    const std::string text = PortSettingsText(key);
    if (text.empty()) return 0;
    m_port = std::make_unique<SerialPort>('\r', text, key);
    return 1;
}

int DeviceServerPort::ReadLine(char* buffer) {
    if (!m_port) return 0;
    const int n = m_port->ReadLine(buffer);
    // Each line read with a positive length also goes out as one datagram of that length.
    if (n > 0 && m_sender) m_sender->Send(n, buffer);
    return n;
}

int DeviceClientPort::OpenNetwork(std::string_view key) {
    m_receiver = std::make_unique<UdpReceiver>();
    return m_receiver->Open(GetBoatGroup(), DeviceUdpPort(key));
}

int DeviceClientPort::ReadLine(char* buffer) {
    // -1 rather than 0 while there is no receiver or JoinLater reports true, which ends the
    // caller's read loop.
    if (!m_receiver || m_receiver->JoinLater()) return -1;
    return m_receiver->Receive(buffer);
}
