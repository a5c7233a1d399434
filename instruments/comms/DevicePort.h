#pragma once
// The port of an auxiliary device, such as the GPS ("comgps") or the laser ("laser").
//
// The object the manager owns is a plain DevicePort used as a holder; Create gives it its inner
// port by "comms"/<key>"mode": 2 a serial port wired to this PC (DeviceSerialPort), 0 the same
// port shared with the boat's other PCs by multicast, 1 the lines another PC shares. The
// multicast kinds come with the network links; in this version they report that they are not
// available and Create fails.

#include <memory>
#include <string_view>

#include "SerialPort.h"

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
