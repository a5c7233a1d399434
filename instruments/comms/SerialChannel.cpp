/*
 * Forwards each channel call to the one SerialPort it owns; before Open, reads and writes give 0
 * and the settings text is null.
 */
#include "SerialChannel.h"

#include "CommsProfile.h"

int SerialChannel::Open(char terminator) {
    // Gives 1 even when the device stayed closed, since the port's own reads and writes then give
    // 0.
    m_port = std::make_unique<SerialPort>(terminator, PortSettingsText(kKeyPort), kKeyPort);
    return 1;
}

int SerialChannel::ReadLine(char* buffer) { return m_port ? m_port->ReadLine(buffer) : 0; }
int SerialChannel::WriteLine(const char* text) { return m_port ? m_port->WriteLine(text) : 0; }
void SerialChannel::ApplySettings() {
    if (m_port) m_port->ApplySettings();
}
char* SerialChannel::SettingsText(char* buffer) {
    return m_port ? m_port->SettingsText(buffer) : nullptr;
}
