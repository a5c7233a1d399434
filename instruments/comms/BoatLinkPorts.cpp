/*
 * Builds and runs the two-boat telemetry port. Each time OpenTelemetry runs, BoatLinkChannel reads
 * obMode and replaces its inner port with a BoatLinkReceiver (mode 1) or a BoatLinkRelay (modes 0
 * and 2). It then forwards reads and writes to that port. The relay holds the link itself, either
 * multicast or serial, and in mode 0 copies each line it reads to this boat's group.
 */
#include "BoatLinkPorts.h"

#include <array>
#include <cstring>

#include "CommsProfile.h"
#include "SerialPort.h"

namespace {

// Entry i is the CRC of byte i after eight high-bit-first steps of polynomial 0x1021. For example,
// i = 1 starts at 0x0100 and reaches 0x8000 after seven shifts; the eighth step gives 0x1021 once
// the cast drops bit 16.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[static_cast<std::size_t>(i)] = crc;
    }
    return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

} // namespace

// The high byte of crc combined with the new byte selects the table entry, and the cast drops what
// crc << 8 pushes past 16 bits; Crc16Step(0, 0x01) is 0x1021.
uint16_t Crc16Step(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ byte) & 0xFF]);
}

BoatLinkChannel::BoatLinkChannel(char terminator, std::string settingsText)
    : m_terminator(terminator), m_settingsText(std::move(settingsText)) {
    // Longer settings text is cut to its first 255 characters.
    if (m_settingsText.size() > 255) m_settingsText.resize(255);
}

BoatLinkChannel::~BoatLinkChannel() = default;

int BoatLinkChannel::OpenTelemetry() {
    const int mode = BoatLinkMode();
    // The old port is destroyed before a new one opens. With any mode other than 0, 1 or 2 the
    // channel is left without a port, and reads and writes then return 0.
    m_port.reset();
    if (mode == 1) {
        auto receiver = std::make_unique<BoatLinkReceiver>(m_terminator, m_settingsText);
        const int ok = receiver->OpenReceiver();
        // The port is kept even when opening it returned 0.
        m_port = std::move(receiver);
        return ok;
    }
    if (mode == 0 || mode == 2) {
        auto relay = std::make_unique<BoatLinkRelay>(m_terminator, m_settingsText);
        const int ok = relay->OpenTelemetry();
        m_port = std::move(relay);
        return ok;
    }
    return 0;
}

int BoatLinkChannel::ReadLine(char* buffer) { return m_port ? m_port->ReadLine(buffer) : 0; }
int BoatLinkChannel::WriteLine(const char* text) { return m_port ? m_port->WriteLine(text) : 0; }

int BoatLinkRelay::OpenTelemetry() {
    int sendPort = 0, receivePort = 0;
    GetBoatLinkPorts(sendPort, receivePort);
    m_link.reset();
    // Multicast needs both ports above 0 and a non-zero obConType. If it fails to open, m_link
    // stays empty and this returns 0.
    if (sendPort > 0 && receivePort > 0 && BoatLinkConnectionType() != 0) {
        auto multicast = std::make_unique<BoatLinkMulticast>();
        if (multicast->OpenMulticast(receivePort, sendPort)) m_link = std::move(multicast);
    } else {
        // Frames may hold any byte but the terminator: the line ends at it alone.
        m_link = std::make_unique<SerialPort>(m_terminator, m_settingsText, kKeyBoatLink, true);
    }
    const int mode = BoatLinkMode();
    // Mode 2 needs no re-broadcast. Mode 0 goes on to open a sender to this boat's group at
    // obLocalPort and returns that sender's result.
    if (mode == 2 && m_link) return 1;
    if (!m_link) return 0;
    m_rebroadcast = std::make_unique<UdpSender>();
    return m_rebroadcast->Open(GetBoatGroup(), BoatLinkLocalPort());
}

int BoatLinkRelay::ReadLine(char* buffer) {
    if (!m_link) return 0;
    const int n = m_link->ReadLine(buffer);
    // Only lines actually read, with a positive count, are sent on byte for byte to the other PCs
    // of this boat.
    if (n > 0 && m_rebroadcast) m_rebroadcast->Send(n, buffer);
    return n;
}

int BoatLinkRelay::WriteLine(const char* text) { return m_link ? m_link->WriteLine(text) : 0; }

int BoatLinkReceiver::OpenReceiver() {
    m_receiver = std::make_unique<UdpReceiver>();
    return m_receiver->Open(GetBoatGroup(), BoatLinkLocalPort());
}

int BoatLinkReceiver::ReadLine(char* buffer) {
    if (!m_receiver) return 0;
    const int n = m_receiver->Receive(buffer);
    // Negative receive results read as 0, meaning no line.
    return n > 0 ? n : 0;
}

BoatLinkMulticast::~BoatLinkMulticast() {
    if (m_sender) m_sender->Close();
    if (m_receiver) m_receiver->Close();
}

int BoatLinkMulticast::OpenMulticast(int receivePort, int sendPort) {
    const std::string group = BoatToBoatGroup();
    m_receiver = std::make_unique<UdpReceiver>();
    if (!m_receiver->Open(group, receivePort)) return 0;
    m_sender = std::make_unique<UdpSender>();
    // The receiver opens first, and no sender is made if it fails. Both use the boat-to-boat
    // group, on the ports GetBoatLinkPorts gave.
    return m_sender->Open(group, sendPort);
}

int BoatLinkMulticast::ReadLine(char* buffer) {
    if (!m_receiver) return 0;
    const int n = m_receiver->Receive(buffer);
    return n > 0 ? n : 0;
}

int BoatLinkMulticast::WriteLine(const char* text) {
    if (!m_sender) return 0;
    // Each line goes out as one datagram holding the text's bytes, with no null and no terminator
    // added.
    const int n = m_sender->Send(static_cast<int>(std::strlen(text)), text);
    return n > 0 ? n : 0;
}
