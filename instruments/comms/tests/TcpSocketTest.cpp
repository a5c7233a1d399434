/*
 * Runs end-to-end checks of the TCP server side against raw and client peers. VTCPServer listens
 * on a port the system picks, and each accepted socket is handed to a TcpSession. That session
 * bridges framed requests to a SerialPort opened on a pseudo-terminal, and it shares one
 * InstrumentLock with the test. RawPeer sends hand-made frames and reads back answers, or
 * "<closed>" once the server hangs up. TcpClient covers the library's own client. The tests cover
 * the greeting check, the single-letter requests, framing across partial and joined writes, bad
 * lengths, idle time-outs, lock contention, and release of the lock whenever a connection ends.
 */
#include "TcpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Profile.h"
#include "PtyFixture.h"
#include "RawTcpPeer.h"
#include "SerialPort.h"
#include "TcpClient.h"
#include "TcpSession.h"
#include "TestSupport.h"
#include "VTCPServer.h"

namespace {

using namespace std::chrono_literals;

// A server on a port of the system's choice whose connections run a TcpSession each over the
// instrument serial port of a pseudo-terminal.
struct TcpSessionTest : ::testing::Test {
    TempDataFolder tmp;
    RecordingUi ui;
    PtyLine pty;
    // Built in SetUp only after the pty is mapped, because its settings text names COM 5.
    std::unique_ptr<SerialPort> serial;
    InstrumentLock lock;
    VTCPServer server;
    int port = 0;
    // Atomic because session threads add to it while the test thread polls it.
    std::atomic<int> sessionsEnded{0};

    void SetUp() override {
        ASSERT_TRUE(pty.Ok());
        pty.MapCom(5);
        serial = std::make_unique<SerialPort>('\r', "5,4800,N,8,1", "port");
        // Port 0 lets the system choose a free port, and BoundPort reads the choice back so tests
        // never collide on a fixed port.
        ASSERT_EQ(server.Listen(0, "127.0.0.1"), 1);
        port = server.BoundPort();
    }

    // Accepts one connection and serves it on a thread of its own.
    std::thread ServeOne(int idleMs = 60000, int lockWaitMs = TcpSession::kLockWaitMs) {
        return std::thread([this, idleMs, lockWaitMs] {
            const int fd = server.Accept();
            // Accept gives a negative value once the server is stopped, as StopEndsTheAcceptWait
            // shows, and the thread then ends without a session.
            if (fd < 0) return;
            TcpSession session;
            ASSERT_EQ(session.Attach(fd, serial.get(), nullptr, &lock), 1);
            session.SetIdleTimeoutMs(idleMs);
            session.SetLockWaitMs(lockWaitMs);
            session.Run();
            // Counted only after Run returns, so SessionEndsWithin sees the end of the whole
            // session.
            ++sessionsEnded;
        });
    }
    // Polls every 5 ms until some session has ended or the limit passes, and returns whether one
    // ended.
    bool SessionEndsWithin(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (sessionsEnded.load() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return sessionsEnded.load() > 0;
    }
};

TEST_F(TcpSessionTest, GreetingAcceptedThenRequestsAreAnswered) {
    std::thread t = ServeOne();
    RawPeer peer(port);
    ASSERT_TRUE(peer.Ok());
    peer.Send("VLT1");
    EXPECT_EQ(peer.Answer(), "#1\n\r");

    peer.Send("R");
    // Before the lock is taken, R is answered N even if a line is waiting.
    EXPECT_EQ(peer.Answer(), "N") << "no lock: nothing is read for this client";
    peer.Send("L");
    EXPECT_EQ(peer.Answer(), "L");
    peer.Send("R");
    EXPECT_EQ(peer.Answer(), "N") << "no complete line waits";
    // Writes into the terminal's far end, so the line arrives at the serial port as an instrument
    // would send it.
    pty.Send("$IIVHW,,T,,M,6.5,N,,K\r");
    std::string answer;
    // Asked until the line has come through the port (a busy machine may take a while).
    const auto until = std::chrono::steady_clock::now() + 20s;
    // rfind with position 0 is a starts-with test, so the loop stops at the first D answer.
    while (answer.rfind('D', 0) != 0 && std::chrono::steady_clock::now() < until) {
        peer.Send("R");
        answer = peer.Answer();
        if (answer == "N") std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(answer, "D$IIVHW,,T,,M,6.5,N,,K\r");

    peer.Send("W#OE\r\n");
    // S carries the number of bytes written: "#OE\r\n" is five.
    EXPECT_EQ(peer.Answer(), "S5");
    EXPECT_EQ(pty.Receive(5), "#OE\r\n");
    peer.Send("Z");
    EXPECT_EQ(peer.Answer(), "Z");
    peer.Send("U");
    EXPECT_EQ(peer.Answer(), "U");
    peer.Send("W#OS\r\n");
    EXPECT_EQ(peer.Answer(), "S0") << "writes are refused without the lock";
    EXPECT_EQ(pty.Drain(), "");
    peer.Close();
    t.join();
    // try_lock succeeds only if the ended session gave the lock back.
    EXPECT_TRUE(lock.try_lock()) << "the lock is free after the connection";
    lock.unlock();
}

TEST_F(TcpSessionTest, MissingOrWrongGreetingIsRefused) {
    struct Case {
        const char* name;
        std::string greeting; // empty: send nothing
    } cases[] = {{"silent peer", ""}, {"wrong constant", "NOPE"}, {"short", "VL"}};
    for (const auto& c : cases) {
        std::thread t = ServeOne();
        RawPeer peer(port);
        ASSERT_TRUE(peer.Ok());
        const auto start = std::chrono::steady_clock::now();
        if (!c.greeting.empty()) peer.Send(c.greeting);
        EXPECT_EQ(peer.Answer(4000ms), "#2\n\r") << c.name;
        EXPECT_EQ(peer.Answer(4000ms), "<closed>") << c.name;
        if (c.greeting.empty()) {
            // Only the silent peer is timed: its refusal must not come before roughly two seconds
            // of waiting for a greeting.
            EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms) << c.name;
        }
        t.join();
    }
}

TEST_F(TcpSessionTest, PartialReadsKeepTheFramingAndBackToBackRequestsAreBothAnswered) {
    std::thread t = ServeOne();
    RawPeer peer(port);
    ASSERT_TRUE(peer.Ok());
    // The greeting in three pieces, with pauses between them.
    const std::string hello = Frame("VLT1");
    peer.Raw(hello.substr(0, 2));
    std::this_thread::sleep_for(50ms);
    peer.Raw(hello.substr(2, 3));
    std::this_thread::sleep_for(50ms);
    peer.Raw(hello.substr(5));
    EXPECT_EQ(peer.Answer(), "#1\n\r");
    // Two requests in one write: both answered, in order.
    peer.Raw(Frame("Z") + Frame("L"));
    EXPECT_EQ(peer.Answer(), "Z");
    EXPECT_EQ(peer.Answer(), "L");
    peer.Close();
    t.join();
}

TEST_F(TcpSessionTest, BadInputEndsTheConnectionWithoutHangingAndFreesTheLock) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"length 256", std::string("\0\0\1\0", 4) + std::string(256, 'x')},
        {"length 4 GB", std::string("\xff\xff\xff\xff", 4)},
        {"half a message then close", std::string("\0\0\0\x20" "abc", 7)},
    };
    for (const auto& c : cases) {
        std::thread t = ServeOne();
        RawPeer peer(port);
        ASSERT_TRUE(peer.Ok());
        peer.Send("VLT1");
        ASSERT_EQ(peer.Answer(), "#1\n\r");
        peer.Send("L");
        ASSERT_EQ(peer.Answer(), "L");
        peer.Raw(c.bytes);
        // Nothing answers a half message, so the peer closes instead of waiting for an answer.
        if (std::string(c.name) == "half a message then close") {
            peer.Close();
        } else {
            EXPECT_EQ(peer.Answer(), "<closed>") << c.name;
        }
        t.join();
        EXPECT_TRUE(lock.try_lock()) << c.name;
        lock.unlock();
    }
}

TEST_F(TcpSessionTest, ALockHolderLeavingBeforeTheAnswerEndsTheConnectionAndFreesTheLock) {
    // Nobody is at the server PC to answer a box: the connection's thread must not ask.
    ui.NeverAnswerOtherThreads();
    std::thread t = ServeOne();
    RawPeer peer(port);
    ASSERT_TRUE(peer.Ok());
    peer.Send("VLT1");
    ASSERT_EQ(peer.Answer(), "#1\n\r");
    // The peer is gone before the L answer is sent, so the session's send fails while it holds the
    // lock.
    peer.SendAndClose("L");
    EXPECT_TRUE(SessionEndsWithin(3000ms)) << "the connection's thread waits for a person";
    ui.ReleaseWaiting();
    t.join();
    EXPECT_TRUE(lock.try_lock()) << "the lock the client took is given back";
    lock.unlock();
    const auto told = ui.TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "The TCP Connection has been lost so your data has not been sent.");
    // posted means the message went to the UI without the session thread waiting for it.
    EXPECT_TRUE(told[0].posted);
}

TEST_F(TcpSessionTest, AClientTricklingBytesIsDroppedAfterTheIdleTimeout) {
    std::thread t = ServeOne(400);
    RawPeer peer(port);
    peer.Send("VLT1");
    ASSERT_EQ(peer.Answer(), "#1\n\r");
    // A message that never completes: a byte every 100 ms, for longer than the idle time-out.
    peer.Raw(std::string("\0\0\0\x40", 4));
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // At most 30 steps of 100 ms. The 2 s bound below shows that arriving bytes do not renew the
    // 400 ms idle time.
    for (int i = 0; i < 30 && !closed; ++i) {
        std::this_thread::sleep_for(100ms);
        // MSG_NOSIGNAL turns a send to a closed socket into an error return instead of a SIGPIPE
        // that would end the test process.
        send(peer.Fd(), "x", 1, MSG_NOSIGNAL);
        // A zero wait only checks whether the close has already been seen.
        closed = peer.Answer(0ms) == "<closed>";
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms)
        << "the trickle kept the connection beyond its idle time";
    peer.Close();
    t.join();
}

TEST_F(TcpSessionTest, LockHeldElsewhereIsAnsweredUAfterTheWait) {
    // The lock wait is cut to 300 ms so that a refused L comes back quickly.
    std::thread t = ServeOne(60000, 300);
    std::atomic<bool> release{false};
    std::thread holder([&] {
        std::lock_guard<InstrumentLock> hold(lock);
        while (!release) std::this_thread::sleep_for(5ms);
    });
    // Gives the holder thread time to take the lock before the L request arrives.
    std::this_thread::sleep_for(20ms);
    RawPeer peer(port);
    peer.Send("VLT1");
    ASSERT_EQ(peer.Answer(), "#1\n\r");
    peer.Send("L");
    EXPECT_EQ(peer.Answer(), "U");
    release = true;
    holder.join();
    // Once the holder has let go, the same connection can take the lock.
    peer.Send("L");
    EXPECT_EQ(peer.Answer(), "L");
    peer.Close();
    t.join();
}

TEST_F(TcpSessionTest, SilentClientIsDroppedAfterTheIdleTimeout) {
    std::thread t = ServeOne(300);
    RawPeer peer(port);
    peer.Send("VLT1");
    ASSERT_EQ(peer.Answer(), "#1\n\r");
    EXPECT_EQ(peer.Answer(3000ms), "<closed>");
    peer.Close();
    t.join();
}

TEST_F(TcpSessionTest, GreetingIsASetting) {
    // The greeting is read from the profile at session start, so the old constant is refused once
    // the setting changes.
    WriteProfileString("network", "Greeting", "ABCD");
    std::thread t = ServeOne();
    RawPeer peer(port);
    peer.Send("VLT1");
    EXPECT_EQ(peer.Answer(), "#2\n\r");
    // No Close is needed: a refused greeting makes the session end by itself.
    t.join();
    std::thread t2 = ServeOne();
    RawPeer peer2(port);
    peer2.Send("ABCD");
    EXPECT_EQ(peer2.Answer(), "#1\n\r");
    peer2.Close();
    t2.join();
}

TEST_F(TcpSessionTest, ClientConnectsGreetsAndExchangesMessages) {
    std::thread t = ServeOne();
    TcpClient client;
    ASSERT_EQ(client.Create(port, "127.0.0.1"), 1);
    ASSERT_EQ(client.Connect(), 1);
    char buffer[TcpSocket::kBufferSize];
    // ReceiveMessage returns the payload length and leaves a NUL-terminated text in the buffer.
    EXPECT_EQ(client.ReceiveMessage(buffer, 2000), 4);
    EXPECT_STREQ(buffer, "#1\n\r");
    EXPECT_EQ(client.SendMessage("Z"), 1);
    EXPECT_EQ(client.ReceiveMessage(buffer, 2000), 1);
    EXPECT_STREQ(buffer, "Z");
    // An answer that comes after its request gave up is not taken for the next one.
    EXPECT_EQ(client.SendMessage("Z"), 1);
    // The answer to this Z is left unread; poll only confirms it has arrived, so the next step has
    // something stale to drop.
    pollfd answered{client.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&answered, 1, 20000), 1) << "the late answer arrived";
    client.DropStaleAnswers();
    EXPECT_EQ(client.SendMessage("L"), 1);
    // Receives L, not the stale Z, because DropStaleAnswers discarded the queued answer.
    EXPECT_EQ(client.ReceiveMessage(buffer, 2000), 1);
    EXPECT_STREQ(buffer, "L");
    client.Close();
    t.join();
}

TEST_F(TcpSessionTest, StopEndsTheAcceptWait) {
    std::thread t([this] { EXPECT_EQ(server.Accept(), -1); });
    std::this_thread::sleep_for(50ms);
    // Stop must wake an Accept that is already blocked, which then returns -1.
    server.Stop();
    t.join();
}

TEST(TcpClientTest, NoServerGivesMinusOneAndTheMessage) {
    TempDataFolder tmp;
    RecordingUi ui;
    VTCPServer probe; // a free port: bound, then closed again
    ASSERT_EQ(probe.Listen(0, "127.0.0.1"), 1);
    const int port = probe.BoundPort();
    // Closing the probe leaves a port with no listener, so the connect is refused.
    probe.Close();
    TcpClient client;
    ASSERT_EQ(client.Create(port, "127.0.0.1"), 1);
    EXPECT_EQ(client.Connect(), -1);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Cannot connect to Veltrane Server"});
    // A host name is never looked up.
    ASSERT_EQ(client.Create(port, "localhost"), 1);
    EXPECT_EQ(client.Connect(), -1);
    // This failure raises no message; only the refused connection above was reported.
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST(TcpClientTest, SendingToAClosedPeerSaysTheConnectionIsLost) {
    TempDataFolder tmp;
    RecordingUi ui;
    VTCPServer server;
    ASSERT_EQ(server.Listen(0, "127.0.0.1"), 1);
    TcpClient client;
    ASSERT_EQ(client.Create(server.BoundPort(), "127.0.0.1"), 1);
    ASSERT_EQ(client.Connect(), 1);
    const int fd = server.Accept();
    ASSERT_GE(fd, 0);
    char greeting[8];
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    // The client's 8-byte greeting frame is read first; closing with unread data would reset the
    // connection instead of ending it cleanly.
    ASSERT_EQ(recv(fd, greeting, sizeof greeting, 0), 8); // read, so the close is a clean one
    close(fd);
    // POLLRDHUP waits until the client's socket has seen the peer shut its end.
    pollfd closed{client.Fd(), POLLRDHUP, 0};
    ASSERT_EQ(poll(&closed, 1, 20000), 1) << "the client's end saw the close";
    EXPECT_EQ(client.SendMessage("Z"), 0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{
                                  "The TCP Connection has been lost so your data has not been sent."});
    // The failed send also closes the client.
    EXPECT_FALSE(client.IsOpen());
}

TEST(TcpServerTest, ManyConnectionsOpenedAndDroppedLeaveTheServerServing) {
    TempDataFolder tmp;
    RecordingUi ui;
    VTCPServer server;
    ASSERT_EQ(server.Listen(0, "127.0.0.1"), 1);
    const int port = server.BoundPort();
    std::atomic<int> served{0};
    std::thread acceptor([&] {
        for (;;) {
            const int fd = server.Accept();
            if (fd < 0) return;
            TcpSession session;
            // No serial port and no lock: the peers only connect and close, so the session never
            // needs them.
            session.Attach(fd, nullptr, nullptr, nullptr);
            session.Run();
            ++served;
        }
    });
    // One after another, each waiting for the server to be done with the last (the listen
    // backlog is 4, and a full backlog only slows the test down).
    for (int i = 0; i < 10000; ++i) {
        {
            // The peer is destroyed at the end of the inner block, so each connection closes at
            // once.
            RawPeer peer(port);
            ASSERT_TRUE(peer.Ok());
        }
        // Waits at most 2000 × 50 µs = 100 ms for the acceptor to finish connection i.
        for (int wait = 0; wait < 2000 && served.load() <= i; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    RawPeer last(port);
    last.Send("VLT1");
    EXPECT_EQ(last.Answer(5000ms), "#1\n\r");
    last.Close();
    // Stop makes the blocked Accept return a negative value, which ends the acceptor loop.
    server.Stop();
    acceptor.join();
    EXPECT_GT(served.load(), 0);
}

} // namespace
