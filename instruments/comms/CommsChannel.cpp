/*
 * Holds the shared port behaviour. A wrapper channel creates its TCP or serial transport in
 * OpenByNetworkType and forwards every other operation to it. When there is no transport, each
 * operation answers 0, null or a fixed default instead. TryLockWithin gives the instrument lock a
 * bounded wait that a caller can cut short.
 */
#include "CommsChannel.h"

#include <chrono>
#include <thread>

#include "SerialChannel.h"
#include "TcpClientChannel.h"
#include "TcpServerChannel.h"
#include "UiServices.h"

// Polls try_lock once a millisecond and asks giveUp after each failed try. With ms 0 the deadline
// has already passed, so exactly one try is made.
bool TryLockWithin(InstrumentLock& lock, int ms, const std::function<bool()>& giveUp) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= end || (giveUp && giveUp())) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

CommsChannel::~CommsChannel() = default;

int CommsChannel::OpenByKey(const char*) { return 0; }
int CommsChannel::OpenTelemetry() { return 0; }

int CommsChannel::OpenByNetworkType(int networkType) {
    // m_kind is not changed here, so a second call on the wrapper replaces the transport and
    // destroys the first. The transport is created but not opened: Open(terminator) must follow.
    if (m_kind != -1) return 0;
    switch (networkType) {
    case kNetworkSerial:
        m_transport = std::make_unique<SerialChannel>();
        return 1;
    case kNetworkServer:
        m_transport = std::make_unique<TcpServerChannel>();
        return 1;
    case kNetworkClient:
        m_transport = std::make_unique<TcpClientChannel>();
        return 1;
    default:
        return 0;
    }
}

int CommsChannel::OpenReceiver() { return m_transport ? m_transport->OpenReceiver() : 0; }
int CommsChannel::OpenMulticast(int, int) { return 0; }
int CommsChannel::Open(char terminator) { return m_transport ? m_transport->Open(terminator) : 0; }
int CommsChannel::ReadLine(char* buffer) { return m_transport ? m_transport->ReadLine(buffer) : 0; }
int CommsChannel::WriteLine(const char* text) {
    return m_transport ? m_transport->WriteLine(text) : 0;
}
int CommsChannel::BeginPoll() { return m_transport ? m_transport->BeginPoll() : 0; }
void CommsChannel::EndPoll() {
    if (!m_transport) return;
    // Clears the transport's poll mark under the transport's own lock directly, rather than
    // calling the transport's EndPoll.
    std::lock_guard<std::mutex> hold(m_transport->m_channelLock);
    m_transport->m_pollMark = 0;
}
int CommsChannel::Acquire(int quiet, int exclusive) {
    return m_transport ? m_transport->Acquire(quiet, exclusive) : 0;
}
void CommsChannel::Release(int exclusive) {
    if (m_transport) m_transport->Release(exclusive);
}
int CommsChannel::TryLock() { return m_transport ? m_transport->TryLock() : 0; }
void CommsChannel::Unlock() {
    if (m_transport) m_transport->Unlock();
}
int CommsChannel::IsClient() { return m_transport ? m_transport->IsClient() : 0; }
void CommsChannel::KeepAlive() {
    if (m_transport) m_transport->KeepAlive();
}
int CommsChannel::KeepAlivePeriod() {
    // Without a transport the period is 120000 ms, not the m_keepAlivePeriodMs default of 60000.
    return m_transport ? m_transport->KeepAlivePeriod() : 120000;
}
void CommsChannel::GetServerName(char* buffer) {
    if (m_transport) m_transport->GetServerName(buffer);
}
void CommsChannel::ApplySettings() {
    if (m_transport) m_transport->ApplySettings();
}
char* CommsChannel::SettingsText(char* buffer) {
    // Without a transport this returns null and leaves the buffer untouched.
    return m_transport ? m_transport->SettingsText(buffer) : nullptr;
}
SerialPort* CommsChannel::GetSerialPort() {
    return m_transport ? m_transport->GetSerialPort() : nullptr;
}
void CommsChannel::SetSharedLock(InstrumentLock* lock) {
    if (m_transport) m_transport->SetSharedLock(lock);
}
