#include "DevicePort.h"

#include "CommsProfile.h"
#include "UiServices.h"

DevicePort::~DevicePort() = default;

int DevicePort::Create(std::string_view key) {
    m_inner.reset();
    const int mode = DeviceMode(key);
    switch (mode) {
    case 0:
    case 1:
        Ui().MessageBox(std::string("Sharing the ") + std::string(key) +
                            " port over the network is not available in this version: the "
                            "port stays closed. Choose a direct serial connection.",
                        MB_OK | MB_ICONWARNING);
        return 0;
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
int DevicePort::OpenNetwork(std::string_view) { return 0; }
int DevicePort::OpenSerial(char, std::string_view, std::string_view) { return 0; }
int DevicePort::DefaultUdpPort(std::string_view key) { return DeviceDefaultUdpPort(key); }

int DeviceSerialPort::ReadLine(char* buffer) { return m_port ? m_port->ReadLine(buffer) : 0; }

int DeviceSerialPort::OpenSerial(char terminator, std::string_view text, std::string_view key) {
    m_port = std::make_unique<SerialPort>(terminator, text, key);
    return 1;
}
