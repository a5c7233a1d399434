// The program as the PC that serves its instruments to the others, attacked by a hostile peer.
// The whole program runs with its worker threads, in a process of its own inside a private
// network (RerunInPrivateNetwork); nobody answers its boxes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "CNumbers.h"
#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "InstrumentSystem.h"
#include "LocalAddress.h"
#include "NetworkNamespace.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "PtyFixture.h"
#include "RawTcpPeer.h"
#include "TcpServerChannel.h"
#include "VariableAccess.h"

namespace {

using namespace std::chrono_literals;

// Runs work on a thread of its own while the user-interface thread keeps turning its loop, as
// the program's does while peers come and go.
void WhileTheProgramRuns(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        work();
        done = true;
    });
    while (!done) QTest::qWait(20);
    t.join();
}

// Sends an instrument line until the program's own value shows it.
bool ServerValueFollows(PtyLine& line, float heading) {
    char sentence[40];
    CSnprintf(sentence, sizeof sentence, "$IIHDM,%.1f,M\r\n", static_cast<double>(heading));
    QElapsedTimer waited;
    waited.start();
    while (VariableValue(6) != heading && waited.elapsed() < 20000) {
        line.Send(sentence);
        QTest::qWait(50);
    }
    return VariableValue(6) == heading;
}

}  // namespace

TEST(ProgramAsServer, AHostilePeerCannotStopItServing) {
    if (!InPrivateNetworkRerun()) {
        const int rc = RerunInPrivateNetwork("ProgramAsServer.AHostilePeerCannotStopItServing");
        if (rc == kNoPrivateNetwork) GTEST_SKIP() << "no private network namespace here";
        EXPECT_EQ(rc, 0) << "the test failed in its own process (its output is above)";
        return;
    }
    TempDataFolder data;
    CopySampleDataFolder(data);
    data.Write("instrsys.d", "6\n");  // NMEA, input only
    PtyLine line;
    ASSERT_TRUE(line.Ok());
    line.MapCom(2);
    WriteProfileString("comms", "port", "2,4800,N,8,1");
    WriteProfileInt("comms", "comnettype", kNetworkServer);
    WriteProfileInt("comms", "DetectLocalIP", 0);
    WriteProfileString("network", "LastLocalIP", "127.0.0.1");
    WriteProfileString("network", "AllowedPeers", "127.0.0.1");
    ResetLocalAddress();

    RecordingUi ui;
    ui.NeverAnswerOtherThreads();
    ASSERT_TRUE(StartWithShell("VeltraneServerTest"));
    Settle();
    ASSERT_NE(g_instrumentSystem, nullptr);
    ASSERT_EQ(g_instrumentSystem->Type(), kNmea);
    auto* server = dynamic_cast<TcpServerChannel*>(g_instrumentSystem->InstrumentPort()->Transport());
    ASSERT_NE(server, nullptr);
    const int port = server->ListeningPort();
    ASSERT_EQ(port, 5603);
    ASSERT_TRUE(ServerValueFollows(line, 101.5f)) << "the server reads its instruments";
    ui.TakeMessages();  // start-up may report sample files it does not find

    std::atomic<int> refusedSeen{0};
    int opened = 0, noisy = 0;
    std::atomic<bool> trickling{true};
    std::thread trickler;
    WhileTheProgramRuns([&] {
        // A client that takes the server and keeps it while a refused one stays on, sending a
        // byte a second; then it takes the instrument lock and leaves before the answer.
        RawPeer holder(port);
        if (!holder.Send("VLT1") || holder.Answer() != "#1\n\r") return;
        trickler = std::thread([&] {
            RawPeer slow(port);
            if (slow.Answer(2000ms) == "#2\n\r") ++refusedSeen;
            while (trickling) {
                slow.Raw("x");
                std::this_thread::sleep_for(1s);
            }
        });
        std::this_thread::sleep_for(1500ms);
        holder.SendAndClose("L");

        // As fast as the peer can: a connection that finds the server's backlog full is given
        // up after a few milliseconds and tried again.
        constexpr int kQuickConnectMs = 5;
        // 10,000 connections opened and dropped.
        for (int tries = 0; opened < 10000 && tries < 100000; ++tries)
            if (RawPeer dropped(port, nullptr, kQuickConnectMs); dropped.Ok()) ++opened;
        // Connections from a PC that is not on the list.
        for (int i = 0; i < 20; ++i) RawPeer stranger(port, "127.0.0.2", kQuickConnectMs);
        // 300 connections of random bytes.
        std::mt19937 random(24);
        for (int tries = 0; noisy < 300 && tries < 3000; ++tries) {
            RawPeer noise(port, nullptr, kQuickConnectMs);
            if (!noise.Ok()) continue;
            ++noisy;
            std::string bytes(1 + random() % 600, '\0');
            for (char& b : bytes) b = static_cast<char>(random());
            noise.Raw(bytes);
        }
    });
    EXPECT_EQ(opened, 10000);
    EXPECT_EQ(noisy, 300);
    EXPECT_EQ(refusedSeen.load(), 1) << "the refused client was told so";

    // A well-behaved client is served within a second, takes the lock and reads the instruments.
    bool served = false, locked = false;
    std::string read;
    WhileTheProgramRuns([&] {
        const auto start = std::chrono::steady_clock::now();
        std::optional<RawPeer> connection;
        while (!served && std::chrono::steady_clock::now() - start < 1s) {
            connection.emplace(port);
            served = connection->Send("VLT1") && connection->Answer(1000ms) == "#1\n\r";
            if (!served) std::this_thread::sleep_for(20ms);
        }
        if (!served) return;
        RawPeer& client = *connection;
        locked = client.Send("L") && client.Answer() == "L";
        if (!locked) return;
        // The instruments are this client's now: the server's own poll leaves their lines to it.
        line.Send("$IIHDM,222.2,M\r\n");
        for (int i = 0; i < 50 && read.rfind('D', 0) != 0; ++i) {
            if (!client.Send("R")) break;
            read = client.Answer();
            if (read == "N") std::this_thread::sleep_for(20ms);
        }
        client.Send("U");
        client.Answer();
    });
    EXPECT_TRUE(served) << "no well-behaved client was served within a second of the attack";
    EXPECT_TRUE(locked);
    EXPECT_EQ(read, "D$IIHDM,222.2,M\r");
    EXPECT_TRUE(ServerValueFollows(line, 33.3f)) << "the server's own values stopped changing";

    trickling = false;
    if (trickler.joinable()) trickler.join();
    ui.ReleaseWaiting();  // a thread that waited for a box (a failure above) may end now
    ExitProgram();
    // What the server had to say came without a wait for an answer.
    for (const auto& m : ui.TakeMessages()) EXPECT_TRUE(m.posted) << m.text;
}
