#pragma once
// The instrument port's transport on a PC that takes its instrument data from a serving PC
// ("comms"/comnettype 1). Its polls read the server's datagrams from the boat's multicast group;
// for commands and query-and-reply exchanges it connects to the server over TCP.

#include <memory>

#include "CommsChannel.h"
#include "TcpClient.h"
#include "UdpReceiver.h"

class TcpClientChannel : public CommsChannel {
public:
    static constexpr int kAnswerWaitMs = 2000;
    static constexpr int kLockAnswerWaitMs = 15000;

    TcpClientChannel() { m_kind = kNetworkClient; }
    ~TcpClientChannel() override;

    /// Joins the boat's group on "network"/svrudpport; no TCP connection yet. 0 when the
    /// receiver cannot open; a join refused for now leaves a client that reads nothing.
    int Open(char terminator) override;
    int ReadLine(char* buffer) override;
    /// "W" + text; the count the server wrote, -1 when not connected, 0 when it did not answer.
    int WriteLine(const char* text) override;
    int BeginPoll() override;
    /// Connects (once per first user) and counts a user; quiet: no messages.
    int Acquire(int quiet, int exclusive) override;
    void Release(int exclusive) override;
    int TryLock() override;
    void Unlock() override;
    int IsClient() override { return 1; }
    void KeepAlive() override;
    int KeepAlivePeriod() override { return m_keepAlivePeriodMs; }
    void GetServerName(char* buffer) override;
    void ApplySettings() override {}
    char* SettingsText(char*) override { return nullptr; }
    SerialPort* GetSerialPort() override { return nullptr; }
    void SetSharedLock(InstrumentLock*) override {}

    bool Connected() const { return m_localHolder != 0; }
    int Users() const { return m_userCount; }

private:
    /// Sends a request and waits for one answer; the answer's length, or -1 for no answer.
    int Request(const std::string& request, char* answer, int waitMs);
    void Disconnect();

    std::unique_ptr<UdpReceiver> m_receiver;
    std::unique_ptr<TcpClient> m_connection;
    std::string m_serverAddress;
    int m_tcpPort = 0;
};
