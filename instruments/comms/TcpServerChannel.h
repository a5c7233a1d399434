#pragma once
// The instrument port's transport on the PC wired to the instruments that also serves the other
// PCs of the boat ("comms"/comnettype 0).
//
// Its own 50 ms poll reads the serial port as a directly wired PC does, and every line read
// during a poll goes out as one datagram to the boat's multicast group on "network"/svrudpport.
// Clients connect over TCP to svrudpport + 1 for commands; one connection is served at a time.
//
// Who holds the instruments:
//   state    held  local holder  users      Acquire exclusive  Acquire local       Release
//   free      0        0           0        -> remote, true    -> local 1, true
//   local     1        1          >= 1      false              count + 1, true     count - 1; 0: free
//   remote    1        0                    false              "Sorry...", false   exclusive: free
//
// The listening socket binds to the program's local address only. "network"/AllowedPeers lists
// the client addresses served (comma or space separated); empty serves any, and every address
// that connects is kept in PeersSeen() for the comms status.

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CommsChannel.h"
#include "SerialPort.h"
#include "TcpSession.h"
#include "UdpSender.h"
#include "VTCPServer.h"

class TcpServerChannel : public CommsChannel {
public:
    static constexpr int kMaxAcceptFailures = 6;

    TcpServerChannel() { m_kind = kNetworkServer; }
    ~TcpServerChannel() override;

    int Open(char terminator) override;
    int ReadLine(char* buffer) override;
    int WriteLine(const char* text) override;
    int BeginPoll() override;
    int Acquire(int quiet, int exclusive) override;
    void Release(int exclusive) override;
    int TryLock() override { return 1; }
    void Unlock() override {}
    int IsClient() override { return 0; }
    void KeepAlive() override {}
    int KeepAlivePeriod() override { return m_keepAlivePeriodMs; }
    void ApplySettings() override;
    char* SettingsText(char* buffer) override;
    SerialPort* GetSerialPort() override { return m_serial.get(); }
    /// The instrument lock the connections take (set after Open, while clients may connect).
    void SetSharedLock(InstrumentLock* lock) override { m_sharedLock.store(lock); }

    /// A finished connection, from its own thread as its last step.
    void RemoveSession(TcpSession* session);
    /// The TCP port the server listens on (0 when it does not).
    int ListeningPort() const;
    /// Client addresses that connected, in the order first seen.
    std::vector<std::string> PeersSeen() const;
    /// True while a client connection is being served.
    bool Serving() const;

private:
    void AcceptLoop();
    /// Takes the socket in every case: true when it is served or answered "#2" because
    /// someone holds the instruments, false (a failure of the server) when it could not be.
    bool HandleConnection(int fd);
    bool PeerAllowed(const std::string& address);

    std::unique_ptr<SerialPort> m_serial;
    std::unique_ptr<UdpSender> m_sender;
    std::unique_ptr<VTCPServer> m_listener;
    std::thread m_acceptThread;
    std::atomic<InstrumentLock*> m_sharedLock{nullptr};

    struct Connection {
        std::unique_ptr<TcpSession> session;
        std::thread thread;
        bool done = false;
    };
    /// Joins and deletes the connections whose threads have ended.
    void ReapFinished();

    mutable std::mutex m_sessionsLock;
    std::condition_variable m_allGone;
    std::list<Connection> m_connections;
    TcpSession* m_current = nullptr;
    bool m_stopping = false;
    int m_acceptFailures = 0;
    std::set<std::string> m_allowed;
    std::vector<std::string> m_peersSeen;

    std::mutex m_holdLock;
    int m_held = 0;
};
