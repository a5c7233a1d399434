#pragma once
// The instrument port's transport when this PC is wired to the instruments and serves no other
// PC ("comms"/comnettype 2): a serial port opened from "comms"/port.

#include <memory>

#include "CommsChannel.h"
#include "SerialPort.h"

class SerialChannel : public CommsChannel {
public:
    SerialChannel() { m_kind = kNetworkSerial; }

    /// Creates the serial port from "comms"/port with the terminator; 1 when created.
    int Open(char terminator) override;
    int ReadLine(char* buffer) override;
    int WriteLine(const char* text) override;
    int BeginPoll() override { return 1; }
    void EndPoll() override {}
    int Acquire(int, int) override { return 1; }
    void Release(int) override {}
    int TryLock() override { return 1; }
    void Unlock() override {}
    int IsClient() override { return 0; }
    void KeepAlive() override {}
    int KeepAlivePeriod() override { return 60000; }
    void ApplySettings() override;
    char* SettingsText(char* buffer) override;
    SerialPort* GetSerialPort() override { return m_port.get(); }
    void SetSharedLock(InstrumentLock*) override {}

private:
    std::unique_ptr<SerialPort> m_port;
};
