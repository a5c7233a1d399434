/*
 * Exercises the blocking socket classes over a real loopback TCP connection, where the test holds
 * the other end's descriptor and so controls how bytes arrive. The fixture connects the socket
 * under test to a listener on a system-chosen port, accepts the peer, and closes both after each
 * test. Tests that close the peer early set its descriptor to -1 so TearDown skips it. Line reads
 * are checked for joining pieces, cutting long lines, keeping surplus bytes for later reads, and
 * failing on a missing line end, a closed peer or silence; exception codes and message texts are
 * checked too.
 */
#include "BlockingSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A connected pair over loopback: the socket under test and the peer's descriptor, so a test
// decides what arrives in which receive.
class LoopbackPair : public ::testing::Test {
protected:
    void SetUp() override {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address leaves port 0, so the system picks a free port, which getsockname
        // then reads back into a for Connect to use.
        ASSERT_EQ(0, ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a));
        ASSERT_EQ(0, ::listen(m_listen, 1));
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_socket.Create();
        m_socket.Connect(a, 5);
        // The completed connection waits in the listen backlog, so accepting after Connect has
        // returned does not block.
        m_peer = ::accept(m_listen, nullptr, nullptr);
        ASSERT_GE(m_peer, 0);
    }
    void TearDown() override {
        if (m_peer >= 0) ::close(m_peer);
        ::close(m_listen);
    }
    void PeerSends(const std::string& bytes) {
        // The send must take every byte in one call, so a short send fails the test instead of
        // leaving a partial message.
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::send(m_peer, bytes.data(), bytes.size(), 0));
    }
    // Waits until the socket under test can read what was sent (so one receive takes it all):
    // until the peer's bytes have all been acknowledged, which its end learns only once they
    // wait in the socket under test.
    void Settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int queued = 0;
        // Polls every millisecond and gives up after 20 seconds; a count still above zero then
        // fails the check below.
        while (::ioctl(m_peer, SIOCOUTQ, &queued) == 0 && queued > 0 &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(queued, 0) << "the peer's bytes did not arrive";
    }

    std::string ReadLine(int size = 255) {
        std::string out(static_cast<std::size_t>(size), '\0');
        // ReadHeaderLine writes a NUL-terminated line into out and returns its length, which must
        // match strlen; trimming to that length drops the unused padding.
        const int n = m_socket.ReadHeaderLine(out.data(), size, 2);
        EXPECT_EQ(n, static_cast<int>(std::strlen(out.c_str())));
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

    CHttpBlockingSocket m_socket;
    int m_listen = -1;
    int m_peer = -1;
};

TEST_F(LoopbackPair, TwoLinesInOneReceiveNeedOneReceive) {
    PeerSends("first\r\nsecond\r\n");
    Settle();
    EXPECT_EQ("first\r\n", ReadLine());
    // "second\r\n" is 8 bytes, so 8 held bytes means the whole second line was kept from the first
    // receive.
    EXPECT_EQ(8, m_socket.Held());  // the second line is already here
    ::close(m_peer);                // no further receive could bring anything
    m_peer = -1;
    EXPECT_EQ("second\r\n", ReadLine());
}

TEST_F(LoopbackPair, LineSplitOverThreeReceivesIsAssembled) {
    std::thread peer([this] {
        // The 40 ms pauses make each part likely to arrive in its own receive, so ReadHeaderLine
        // must join three pieces into one line.
        for (const char* part : {"gfs.grb 0 ", "12", "00\r\n"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ::send(m_peer, part, std::strlen(part), 0);
        }
    });
    EXPECT_EQ("gfs.grb 0 1200\r\n", ReadLine());
    peer.join();
}

TEST_F(LoopbackPair, LongLineIsCutAndTheRestDropped) {
    PeerSends(std::string(298, 'x') + "\r\nnext\r\n");
    // A 255-byte buffer holds 254 characters plus the terminator, so 254 of the 298 x's come back
    // without a line end; the other 44 and their "\r\n" are discarded, and the next read starts at
    // "next".
    EXPECT_EQ(std::string(254, 'x'), ReadLine(255));
    EXPECT_EQ("next\r\n", ReadLine(255));
}

TEST_F(LoopbackPair, ThousandBytesWithoutLineEndFail) {
    PeerSends(std::string(1000, 'y'));
    char out[255];
    try {
        m_socket.ReadHeaderLine(out, sizeof out, 2);
        FAIL() << "no failure";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ("ReadHeaderLine error", e.Message());
    }
}

TEST_F(LoopbackPair, PeerClosingBeforeLineEndFails) {
    PeerSends("partial");
    ::close(m_peer);
    m_peer = -1;
    char out[255];
    // Unlike ReadBytes below, a line read treats the peer closing before a line end as a failure.
    EXPECT_THROW(m_socket.ReadHeaderLine(out, sizeof out, 2), CBlockingSocketException);
}

TEST_F(LoopbackPair, ReadBytesTakesHeldBytesFirst) {
    const std::string first = "line\n" + std::string(200, 'a');
    PeerSends(first);
    Settle();
    EXPECT_EQ("line\n", ReadLine());
    EXPECT_EQ(200, m_socket.Held());
    std::string rest;
    for (int i = 0; i < 4800; ++i) rest += static_cast<char>('0' + i % 10);
    std::thread peer([&] { PeerSends(rest); });
    std::string out(5000, '\0');
    // ReadBytes first hands over the 200 held bytes, then receives the peer's 4800 until all 5000
    // are in, in their original order.
    EXPECT_EQ(5000, m_socket.ReadBytes(out.data(), 5000, 2));
    peer.join();
    EXPECT_EQ(std::string(200, 'a') + rest, out);
    EXPECT_EQ(0, m_socket.Held());
}

TEST_F(LoopbackPair, ReadBytesStopsShortWhenPeerCloses) {
    PeerSends("abc");
    ::close(m_peer);
    m_peer = -1;
    char out[10];
    // When the peer closes, ReadBytes returns the 3 bytes it got instead of throwing.
    EXPECT_EQ(3, m_socket.ReadBytes(out, 10, 2));
}

TEST_F(LoopbackPair, SilentPeerTimesOut) {
    char out[10];
    try {
        m_socket.Receive(out, sizeof out, 1);
        FAIL() << "no time-out";
    } catch (const CBlockingSocketException& e) {
        // A time-out has no system error number, so the code is 0 and the message carries no
        // number.
        EXPECT_EQ(0, e.ErrorCode());
        EXPECT_EQ("Receive timeout error", e.Message());
    }
}

TEST_F(LoopbackPair, CloseTwiceDoesNothingTheSecondTime) {
    m_socket.Close();
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_NO_THROW(m_socket.Close());
}

TEST(BlockingSocketTest, RefusedConnectionCarriesSystemErrorNumber) {
    // A port that was just free and is not listened on.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(probe);
    CBlockingSocket s;
    s.Create();
    for (int timeout : {0, 5}) {
        try {
            // Each attempt closes and recreates the socket, so both time-out values start from a
            // new descriptor.
            s.Close();
            s.Create();
            s.Connect(a, timeout);
            FAIL() << "connected";
        } catch (const CBlockingSocketException& e) {
            EXPECT_EQ("Connect error #" + std::to_string(ECONNREFUSED), e.Message()) << timeout;
        }
    }
}

TEST(BlockingSocketTest, UnknownHostFailsToResolve) {
    // Names under .invalid never resolve. The numeric address then shows that the port and address
    // come back in network byte order.
    EXPECT_THROW(CBlockingSocket::GetHostByName("no-such-host.invalid", 194),
                 CBlockingSocketException);
    const sockaddr_in a = CBlockingSocket::GetHostByName("127.0.0.1", 194);
    EXPECT_EQ(htons(194), a.sin_port);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), a.sin_addr.s_addr);
}

TEST(BlockingSocketTest, ErrorMessageIsCutToTheBuffer) {
    const struct {
        CBlockingSocketException e;
        std::size_t size;
        const char* expected;
    } cases[] = {
        {CBlockingSocketException("Receive timeout", 0), 255, "Receive timeout error"},
        {CBlockingSocketException("Connect", 111), 255, "Connect error #111"},
        {CBlockingSocketException("Connect", 111), 8, "Connect"},
        {CTransferFailure("A0A:Data synchronization error"), 255, "A0A:Data synchronization error"},
    };
    // With code 0 the text gets " error", and with a code it gets " error #" and the number. A
    // buffer of 8 keeps the first 7 characters of "Connect error #111" plus the terminator. A
    // CTransferFailure text is used as it stands.
    for (const auto& c : cases) {
        char buffer[255];
        // Filling the buffer with 'z' first means a missing terminator would leave z's in the
        // compared string.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_TRUE(c.e.GetErrorMessage(buffer, c.size));
        EXPECT_STREQ(c.expected, buffer);
    }
}

}  // namespace
