// Two PCs sharing one instrument system: the server reads the instruments from a pseudo-terminal
// and broadcasts the lines; a client reads them from the group and sends commands over TCP.
// Everything runs in a network namespace of its own (see NetworkNamespace.h).

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CommsChannel.h"
#include "DevicePort.h"
#include "LocalAddress.h"
#include "NetworkNamespace.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "RawTcpPeer.h"
#include "TcpClientChannel.h"
#include "TcpServerChannel.h"
#include "TestSupport.h"

namespace {

using namespace std::chrono_literals;

struct NetworkSharingTest : PrivateNetworkTest {
    PtyLine pty;
    void SetUp() override {
        PrivateNetworkTest::SetUp();
        ASSERT_TRUE(pty.Ok());
        pty.MapCom(5);
        WriteProfileString("comms", "port", "5,4800,N,8,1");
        WriteProfileString("comms", "servername", "127.0.0.1");
    }
};

// One poll of a port as the instruments thread does it: every line that waits.
std::vector<std::string> Poll(CommsChannel& port) {
    std::vector<std::string> lines;
    if (!port.BeginPoll()) return lines;
    char buffer[kLineBufferSize];
    for (int n; (n = port.ReadLine(buffer)) > 0;) lines.emplace_back(buffer, static_cast<std::size_t>(n));
    port.EndPoll();
    return lines;
}

TEST_F(NetworkSharingTest, ClientReadsTheServersLinesAndCommandsReachTheInstruments) {
    Run([this] {
        RecordingUi childUi;
        InstrumentLock lock;
        CommsChannel server;
        CHILD_CHECK(server.OpenByNetworkType(kNetworkServer) == 1, 1);
        CHILD_CHECK(server.Open('\r') == 1, 2);
        server.SetSharedLock(&lock);
        CommsChannel client;
        CHILD_CHECK(client.OpenByNetworkType(kNetworkClient) == 1, 3);
        CHILD_CHECK(client.Open('\r') == 1, 4);

        // Lines the server reads in its poll reach the client's poll.
        pty.Send("$IIVHW,,T,,M,6.5,N,,K\r$IIHDM,123.4,M\r");
        std::vector<std::string> atServer, atClient;
        for (int i = 0; i < 100 && atServer.size() < 2; ++i) {
            for (auto& l : Poll(server)) atServer.push_back(l);
            std::this_thread::sleep_for(10ms);
        }
        CHILD_CHECK(atServer.size() == 2, 5);
        for (int i = 0; i < 100 && atClient.size() < 2; ++i) {
            for (auto& l : Poll(client)) atClient.push_back(l);
            std::this_thread::sleep_for(10ms);
        }
        CHILD_CHECK(atClient == atServer, 6);
        char name[16] = "x";
        client.GetServerName(name);
        CHILD_CHECK(std::string(name) == "127.0.0.1", 7);

        // A command: acquire, lock, write, unlock, release.
        CHILD_CHECK(client.Acquire(0, 0) == 1, 8);
        CHILD_CHECK(client.TryLock() == 1, 9);
        CHILD_CHECK(client.WriteLine("#OE\r\n") == 5, 10);
        CHILD_CHECK(pty.Receive(5) == "#OE\r\n", 11);
        // While a client is served, the server's own users and a second client are refused.
        CHILD_CHECK(server.Acquire(0, 0) == 0, 12);
        CommsChannel second;
        second.OpenByNetworkType(kNetworkClient);
        second.Open('\r');
        CHILD_CHECK(second.Acquire(0, 0) == 0, 13);
        const auto texts = childUi.TakeTexts();
        const std::string sorry =
            "Sorry: You can't do that right now because someone else has control of the instruments.";
        CHILD_CHECK(texts == std::vector<std::string>({sorry, sorry}), 14);
        client.Unlock();
        client.Release(0);
        // Once the connection has ended the server's users and other clients get their turn.
        bool local = false;
        for (int i = 0; i < 200 && !local; ++i) {
            local = server.Acquire(1, 0) == 1;
            if (!local) std::this_thread::sleep_for(10ms);
        }
        CHILD_CHECK(local, 15);
        server.Release(0);
        CHILD_CHECK(lock.try_lock(), 16);
        lock.unlock();
        CHILD_CHECK(second.Acquire(0, 0) == 1, 17);
        second.Release(0);
        return 0;
    });
}

TEST_F(NetworkSharingTest, TwoProcessesShareTheInstruments) {
    Run([this] {
        std::fflush(nullptr);
        const pid_t serverPid = fork();
        if (serverPid == 0) {
            // The PC wired to the instruments: its instruments thread polls every 50 ms.
            InstrumentLock lock;
            CommsChannel server;
            server.OpenByNetworkType(kNetworkServer);
            if (server.Open('\r') != 1) _exit(2);
            server.SetSharedLock(&lock);
            for (int i = 0; i < 400; ++i) {
                {
                    std::lock_guard<InstrumentLock> hold(lock);
                    Poll(server);
                }
                std::this_thread::sleep_for(50ms);
            }
            _exit(0);
        }
        RecordingUi childUi;
        CommsChannel client;
        client.OpenByNetworkType(kNetworkClient);
        CHILD_CHECK(client.Open('\r') == 1, 1);
        // The server's lines reach this PC's polls.
        std::vector<std::string> lines;
        for (int i = 0; i < 200 && lines.empty(); ++i) {
            pty.Send("$IIHDM,123.4,M\r");
            for (auto& l : Poll(client)) lines.push_back(l);
            std::this_thread::sleep_for(25ms);
        }
        CHILD_CHECK(!lines.empty() && lines.front() == "$IIHDM,123.4,M\r", 2);
        // A command through the server reaches the instruments.
        bool connected = false;
        for (int i = 0; i < 40 && !connected; ++i) {
            connected = client.Acquire(1, 0) == 1;
            if (!connected) std::this_thread::sleep_for(50ms);
        }
        CHILD_CHECK(connected, 3);
        CHILD_CHECK(client.TryLock() == 1, 4);
        pty.Drain(100);
        CHILD_CHECK(client.WriteLine("#OE\r\n") == 5, 5);
        CHILD_CHECK(pty.Receive(5) == "#OE\r\n", 6);
        client.Unlock();
        client.Release(0);
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
        childUi.TakeMessages();
        return 0;
    });
}

TEST_F(NetworkSharingTest, ClientSurvivesTheServerGoingAwayAndComingBack) {
    Run([] {
        RecordingUi childUi;
        InstrumentLock lock;
        auto server = std::make_unique<CommsChannel>();
        server->OpenByNetworkType(kNetworkServer);
        CHILD_CHECK(server->Open('\r') == 1, 1);
        server->SetSharedLock(&lock);
        CommsChannel client;
        client.OpenByNetworkType(kNetworkClient);
        CHILD_CHECK(client.Open('\r') == 1, 2);
        CHILD_CHECK(client.Acquire(0, 0) == 1, 3);
        server.reset();
        // The next request finds no server: the client is no longer connected, and says so
        // when a command needs the connection.
        CHILD_CHECK(client.WriteLine("#OE\r\n") == 0, 4);
        client.Release(0);
        CHILD_CHECK(client.Acquire(0, 0) == 0, 5);
        const auto texts = childUi.TakeTexts();
        CHILD_CHECK(texts == std::vector<std::string>(
                                 {"The TCP Connection has been lost so your data has not been sent.",
                                  "Cannot connect to Veltrane Server",
                                  "Network connection to Rvx Server Failed."}),
                    6);
        server = std::make_unique<CommsChannel>();
        server->OpenByNetworkType(kNetworkServer);
        CHILD_CHECK(server->Open('\r') == 1, 7);
        server->SetSharedLock(&lock);
        CHILD_CHECK(client.Acquire(0, 0) == 1, 8);
        CHILD_CHECK(client.TryLock() == 1, 9);
        client.Unlock();
        client.Release(0);
        return 0;
    });
}

TEST_F(NetworkSharingTest, AServerServesOnlyItsListedPeers) {
    WriteProfileString("network", "AllowedPeers", "127.0.0.9");
    Run([] {
        RecordingUi childUi;
        InstrumentLock lock;
        CommsChannel server;
        server.OpenByNetworkType(kNetworkServer);
        CHILD_CHECK(server.Open('\r') == 1, 1);
        server.SetSharedLock(&lock);
        CommsChannel client;
        client.OpenByNetworkType(kNetworkClient);
        client.Open('\r');
        CHILD_CHECK(client.Acquire(1, 0) == 0, 2);
        auto* tcp = dynamic_cast<TcpServerChannel*>(server.Transport());
        CHILD_CHECK(tcp && tcp->PeersSeen() == std::vector<std::string>{"127.0.0.1"}, 3);
        // The server closes a refused connection at once. Whether the client's request left
        // before that close arrived is a matter of timing: if not, the client says the
        // connection was lost. Nothing else may be said.
        const auto texts = childUi.TakeTexts();
        CHILD_CHECK(texts.empty() ||
                        texts == std::vector<std::string>{
                                     "The TCP Connection has been lost so your data has not been sent."},
                    4);
        return 0;
    });
}

TEST_F(NetworkSharingTest, AGpsServedByOnePcReachesTheOthers) {
    PtyLine gps;
    ASSERT_TRUE(gps.Ok());
    gps.MapCom(6);
    WriteProfileString("comms", "comgps", "6,4800,N,8,1");
    Run([&gps] {
        WriteProfileInt("comms", "comgpsmode", 0);
        DevicePort served;
        CHILD_CHECK(served.Create("comgps") == 1, 1);
        CHILD_CHECK(dynamic_cast<DeviceServerPort*>(served.Inner()) != nullptr, 2);
        WriteProfileInt("comms", "comgpsmode", 1);
        DevicePort shared;
        CHILD_CHECK(shared.Create("comgps") == 1, 3);
        gps.Send("$GPGLL,5951.000,N,02324.000,E,120000,A\r\n");
        char buffer[kLineBufferSize];
        std::string atServer, atClient;
        for (int i = 0; i < 200 && (atServer.empty() || atClient.empty()); ++i) {
            int n = served.ReadLine(buffer);
            if (n > 0) atServer.assign(buffer, static_cast<std::size_t>(n));
            n = shared.ReadLine(buffer);
            if (n > 0) atClient.assign(buffer, static_cast<std::size_t>(n));
            std::this_thread::sleep_for(5ms);
        }
        CHILD_CHECK(atServer == "$GPGLL,5951.000,N,02324.000,E,120000,A\r", 4);
        CHILD_CHECK(atClient == atServer, 5);
        return 0;
    });
}

// Lets the threads a never-answering recorder holds go on before the objects they use go.
struct ReleaseWaitingAtEnd {
    RecordingUi& ui;
    ~ReleaseWaitingAtEnd() { ui.ReleaseWaiting(); }
};

TEST_F(NetworkSharingTest, RefusedClientsNeverHoldUpTheAcceptThread) {
    Run([] {
        RecordingUi childUi;
        childUi.NeverAnswerOtherThreads();
        InstrumentLock lock;
        CommsChannel server;
        CHILD_CHECK(server.OpenByNetworkType(kNetworkServer) == 1, 1);
        CHILD_CHECK(server.Open('\r') == 1, 2);
        server.SetSharedLock(&lock);
        ReleaseWaitingAtEnd release{childUi};
        auto* tcp = dynamic_cast<TcpServerChannel*>(server.Transport());
        CHILD_CHECK(tcp != nullptr && tcp->ListeningPort() > 0, 3);
        const int port = tcp->ListeningPort();
        // One client is served; every other is refused while it stays.
        RawPeer holder(port);
        CHILD_CHECK(holder.Send("VLT1") && holder.Answer() == "#1\n\r", 4);
        const auto refusedAtOnce = [port] {
            const auto start = std::chrono::steady_clock::now();
            RawPeer next(port);
            return next.Answer(1000ms) == "#2\n\r" &&
                   std::chrono::steady_clock::now() - start < 1000ms;
        };
        // A refused client that has gone before its answer.
        { RawPeer gone(port); }
        std::this_thread::sleep_for(50ms);
        CHILD_CHECK(refusedAtOnce(), 5);
        // A refused client that stays and sends a byte a second.
        RawPeer slow(port);
        CHILD_CHECK(slow.Answer(1000ms) == "#2\n\r", 6);
        for (int i = 0; i < 2; ++i) {
            slow.Raw("x");
            std::this_thread::sleep_for(1s);
            slow.Raw("x");
            CHILD_CHECK(refusedAtOnce(), 7);
        }
        // Once the holder has gone, the next client is served within a second.
        holder.Close();
        const auto left = std::chrono::steady_clock::now();
        bool served = false;
        while (!served && std::chrono::steady_clock::now() - left < 1s) {
            RawPeer next(port);
            served = next.Send("VLT1") && next.Answer(1000ms) == "#1\n\r";
            if (!served) std::this_thread::sleep_for(20ms);
        }
        CHILD_CHECK(served, 8);
        for (const auto& m : childUi.TakeMessages())
            CHILD_CHECK(m.posted, 9);  // told, and nobody waited for an answer
        return 0;
    });
}

} // namespace
