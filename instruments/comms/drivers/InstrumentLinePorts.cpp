/*
 * Forwards the line-port calls to the manager's instrument port. Each call does nothing, or reads
 * nothing, when there is no port. Waits use the given function and otherwise sleep.
 */
#include "InstrumentLinePorts.h"

#include <chrono>
#include <thread>

#include "CommsChannel.h"

ChannelLinePort::ChannelLinePort(InstrumentSystem& system, Wait wait)
    : m_hold(system.Lock()), m_port(system.InstrumentPort()), m_wait(std::move(wait)) {}

bool ChannelLinePort::TryLock() { return m_port != nullptr && m_port->TryLock() != 0; }

void ChannelLinePort::Unlock() {
    if (m_port != nullptr) m_port->Unlock();
}

void ChannelLinePort::WriteLine(const std::string& line) {
    if (m_port != nullptr) m_port->WriteLine(line.c_str());
}

std::string ChannelLinePort::ReadLine() {
    if (m_port == nullptr) return {};
    char buffer[kLineBufferSize] = {};
    const int n = m_port->ReadLine(buffer);
    // All n bytes ReadLine reports are kept, so the line terminator stays in the string.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void ChannelLinePort::WaitMs(int ms) {
    if (m_wait)
        m_wait(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
