#pragma once
// The port of an auxiliary device, such as the GPS ("comgps") or the laser ("laser").
//
// The object the manager owns is a plain DevicePort used as a holder; Create gives it its inner
// port by "comms"/<key>"mode": 2 a serial port wired to this PC (DeviceSerialPort), 0 the same
// port shared with the boat's other PCs by multicast (DeviceServerPort), 1 the lines another PC
// shares (DeviceClientPort), on the boat's group at "network"/<key>"udpport".

#include <memory>
#include <string_view>

#include "SerialPort.h"
#include "UdpReceiver.h"
#include "UdpSender.h"

class DevicePort {
public:
    DevicePort() = default;
    virtual ~DevicePort();
    DevicePort(const DevicePort&) = delete;
    DevicePort& operator=(const DevicePort&) = delete;

    /// Builds the inner port of the device key; 1 when it opened, 0 when nothing usable was
    /// made (the caller then deletes the holder).
    int Create(std::string_view deviceKey);
    /// One line into buffer (kLineBufferSize bytes): its length, 0 when none waits, -1 when the
    /// port cannot deliver (ends the caller's read loop).
    virtual int ReadLine(char* buffer);
    virtual int OpenNetwork(std::string_view deviceKey);
    virtual int OpenSerial(char terminator, std::string_view settingsText,
                           std::string_view deviceKey);

    /// 5604 for "laser", 5605 for "comgps", 5607 for any other key.
    static int DefaultUdpPort(std::string_view deviceKey);
    DevicePort* Inner() const { return m_inner.get(); }

private:
    std::unique_ptr<DevicePort> m_inner;
};

/// A device wired to this PC that shares its lines with nobody.
class DeviceSerialPort : public DevicePort {
public:
    int ReadLine(char* buffer) override;
    int OpenSerial(char terminator, std::string_view settingsText,
                   std::string_view deviceKey) override;
    SerialPort* Port() const { return m_port.get(); }

private:
    std::unique_ptr<SerialPort> m_port;
};

/// A device wired to this PC whose lines also go to the boat's group, one datagram a line.
class DeviceServerPort : public DevicePort {
public:
    int ReadLine(char* buffer) override;
    int OpenNetwork(std::string_view deviceKey) override;
    SerialPort* Port() const { return m_port.get(); }

private:
    std::unique_ptr<UdpSender> m_sender;
    std::unique_ptr<SerialPort> m_port;
};

/// The lines of a device that another PC of the boat shares on the group.
class DeviceClientPort : public DevicePort {
public:
    int ReadLine(char* buffer) override;
    int OpenNetwork(std::string_view deviceKey) override;

private:
    std::unique_ptr<UdpReceiver> m_receiver;
};
