#pragma once
// The ports of the two-boat telemetry. The link between the boats is a serial radio or the
// multicast group "network"/BoatToBoatGrp; on each boat one PC holds the link and may re-broadcast
// what it receives to the other PCs of its own boat.
//
//  obMode  obConType  link                                       on this PC
//  1       any        none                                       read the re-broadcast: boat's
//                                                                group at obLocalPort; writes
//                                                                are dropped
//  2       0          serial port ("comms"/obPort)               read and write the link
//  2       other      group BoatToBoatGrp, this boat's receive   read and write the link
//                     and send ports (GetBoatLinkPorts)
//  0       as for 2   as for 2                                   as for 2, and every line read
//                                                                goes to the boat's group too
// The multicast link is used only when both per-boat ports are above 0.
//
// A multicast receiver takes the datagrams of the first sender it hears (the other boat, or the
// re-broadcasting PC) and reports any other.

#include <cstdint>
#include <memory>
#include <string>

#include "CommsChannel.h"
#include "UdpReceiver.h"
#include "UdpSender.h"

/// One step of CRC-16/XMODEM (polynomial 0x1021, not reflected, start 0).
uint16_t Crc16Step(uint16_t crc, uint8_t byte);

/// The telemetry port the two-boat link holds: builds the port the profile asks for.
class BoatLinkChannel : public CommsChannel {
public:
    BoatLinkChannel(char terminator, std::string settingsText);
    ~BoatLinkChannel() override;

    /// Builds and opens the telemetry port by "comms"/obMode; 1 when open.
    int OpenTelemetry() override;
    int ReadLine(char* buffer) override;
    int WriteLine(const char* text) override;

protected:
    char m_terminator;
    std::string m_settingsText; ///< at most 255 characters
    std::unique_ptr<CommsChannel> m_port;
};

/// Reads and writes the link; with obMode 0 also re-broadcasts every line read.
class BoatLinkRelay : public BoatLinkChannel {
public:
    using BoatLinkChannel::BoatLinkChannel;
    int OpenTelemetry() override;
    int ReadLine(char* buffer) override;
    int WriteLine(const char* text) override;
    CommsChannel* LinkPort() const { return m_link.get(); }

private:
    std::unique_ptr<CommsChannel> m_link;
    std::unique_ptr<UdpSender> m_rebroadcast;
};

/// Reads what another PC of this boat re-broadcasts; writes are dropped.
class BoatLinkReceiver : public BoatLinkChannel {
public:
    using BoatLinkChannel::BoatLinkChannel;
    int OpenTelemetry() override { return 0; }
    int OpenReceiver() override;
    int ReadLine(char* buffer) override;
    int WriteLine(const char*) override { return 1; }

private:
    std::unique_ptr<UdpReceiver> m_receiver;
};

/// The multicast link between the boats: one datagram a line each way.
class BoatLinkMulticast : public CommsChannel {
public:
    ~BoatLinkMulticast() override;
    int OpenMulticast(int receivePort, int sendPort) override;
    int ReadLine(char* buffer) override;
    int WriteLine(const char* text) override;

private:
    std::unique_ptr<UdpSender> m_sender;
    std::unique_ptr<UdpReceiver> m_receiver;
};
