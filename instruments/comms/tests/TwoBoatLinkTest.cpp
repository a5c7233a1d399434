#include "TwoBoatLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <cstring>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "BoatLinkPorts.h"
#include "CommsFixture.h"
#include "LocalAddress.h"
#include "NetworkNamespace.h"
#include "NavPositions.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "VariableAccess.h"

namespace {

using namespace std::chrono_literals;

std::string FloatFrame(int id, float value) {
    uint8_t payload[4];
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(bits >> (8 * i));
    return TwoBoatLink::EncodeFrame(id, payload, 4);
}

std::string PositionFrame(int32_t lat, int32_t lon) {
    uint8_t payload[8];
    for (int i = 0; i < 4; ++i) {
        payload[i] = static_cast<uint8_t>(static_cast<uint32_t>(lat) >> (8 * i));
        payload[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(lon) >> (8 * i));
    }
    return TwoBoatLink::EncodeFrame(TwoBoatLink::kPosition, payload, 8);
}

TEST(TwoBoatFrames, EscapesKeepTheLineWholeAndDecodeBack) {
    // Boat speed 6.5 kn: every value from 0 to 30 kn in tenths, so that some check bytes are 0,
    // CR or backslash and have to travel escaped.
    int escaped = 0;
    for (int tenths = 0; tenths <= 300; ++tenths) {
        const float v = static_cast<float>(tenths) / 10.0f;
        const std::string line = FloatFrame(1, v);
        ASSERT_EQ(line.back(), '\r');
        EXPECT_EQ(line.find('\r'), line.size() - 1) << v;
        EXPECT_EQ(line.find('\0'), std::string::npos) << v;
        escaped += line.find('\\') != std::string::npos;
        const auto frame = TwoBoatLink::DecodeFrame(line.c_str(), static_cast<int>(line.size()));
        ASSERT_TRUE(frame) << v;
        ASSERT_EQ(frame->size(), 5u);
        float back;
        uint32_t bits = uint32_t{(*frame)[1]} | (uint32_t{(*frame)[2]} << 8) |
                        (uint32_t{(*frame)[3]} << 16) | (uint32_t{(*frame)[4]} << 24);
        std::memcpy(&back, &bits, 4);
        EXPECT_EQ(back, v);
    }
    EXPECT_GT(escaped, 0);
}

TEST(TwoBoatFrames, DamagedFramesAreDropped) {
    std::string good = FloatFrame(1, 6.5f);
    std::string badCheck = good;
    badCheck[2] = static_cast<char>(badCheck[2] ^ 0x01);
    uint8_t three[3] = {1, 2, 3};
    const std::string tooShort = TwoBoatLink::EncodeFrame(1, three, 3);
    const std::string badEscape = std::string("\x01\\x") + good.substr(2);
    const std::string cutEscape = "\x01\x02\x03\x04\x05\x06\\";
    for (const std::string& line : {badCheck, tooShort, badEscape, cutEscape})
        EXPECT_FALSE(TwoBoatLink::DecodeFrame(line.c_str(), static_cast<int>(line.size())));
    EXPECT_TRUE(TwoBoatLink::DecodeFrame(good.c_str(), static_cast<int>(good.size())));
}

struct TwoBoatLinkTest : CommsFixture {
    PtyLine radio;
    std::unique_ptr<TwoBoatLink> link;

    void SetUp() override {
        ASSERT_TRUE(radio.Ok());
        radio.MapCom(6);
        WriteProfileInt("comms", "obConType", 0);
    }
    // Runs a control operation as the user-interface thread does, while this thread polls as the
    // instruments thread does.
    template <typename F>
    void WhilePolling(F control) {
        std::atomic<bool> done{false};
        std::thread ui([&] {
            control();
            done = true;
        });
        while (!done) {
            link->Poll();
            std::this_thread::sleep_for(5ms);
        }
        ui.join();
    }
    void Make(const std::string& section) {
        std::string vars = m_data.Read("j_vars06.d") + "\n[2boattelem]\n" + section;
        ResetVariableGlobals();
        g_variables.Load(m_data.Write("j_vars06.d", vars));
        link = std::make_unique<TwoBoatLink>();
        link->SetPort(std::make_unique<BoatLinkChannel>('\r', "6,4800,N,8,1"));
        link->ReopenPort();
        ASSERT_TRUE(link->HasPort());
    }
    // Polls until the frames sent to the radio have been read (a cycle takes several polls).
    std::vector<std::vector<uint8_t>> PollAndCollect(int polls) {
        std::string wire;
        for (int i = 0; i < polls; ++i) {
            link->Poll();
            wire += radio.Drain(5);
        }
        std::vector<std::vector<uint8_t>> frames;
        std::size_t start = 0;
        for (std::size_t cr; (cr = wire.find('\r', start)) != std::string::npos; start = cr + 1) {
            if (auto f = TwoBoatLink::DecodeFrame(wire.c_str() + start, static_cast<int>(cr - start + 1)))
                frames.push_back(*f);
        }
        return frames;
    }
};

TEST_F(TwoBoatLinkTest, MappingsAreReadAndBadOnesNamed) {
    Make("100 3\n5000 3\n101 9000\n\n102 4\n1 2 3\n103 6\n");
    EXPECT_EQ(m_ui.TakeTexts(), (std::vector<std::string>{"destination too large", "source too large"}));
    EXPECT_EQ(link->Mappings(), (std::vector<std::pair<int, int>>{{100, 3}, {102, 4}}));
    EXPECT_EQ(link->SendList(), (std::vector<int>{0, 1, 5, 7, 9, 202, 3, 4}));
}

TEST_F(TwoBoatLinkTest, ReceivedFramesFillTheOtherBoatsValues) {
    Make("100 3\n");
    WhilePolling([&] { link->Toggle(); });
    ASSERT_TRUE(link->IsOn());
    radio.Send(FloatFrame(0, 12.5f) + FloatFrame(1, 6.5f) + FloatFrame(5, 211.0f) +
               FloatFrame(7, 180.0f) + FloatFrame(9, 14.2f) + FloatFrame(3, 33.0f) +
               PositionFrame(21546000, 8424000) + FloatFrame(250, 1.0f) + "noise\r");
    // The position comes after the values on the wire: once it is taken, so are they.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (g_otherBoatPosition.Lat() != 21546000 && std::chrono::steady_clock::now() < until) {
        link->Poll();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FLOAT_EQ(Var(42), 12.5f);
    EXPECT_FLOAT_EQ(Var(43), 6.5f);
    EXPECT_FLOAT_EQ(Var(44), 211.0f);
    EXPECT_FLOAT_EQ(Var(45), 180.0f);
    EXPECT_FLOAT_EQ(Var(47), 14.2f);
    EXPECT_FLOAT_EQ(Var(100), 33.0f);
    EXPECT_EQ(g_otherBoatPosition.Lat(), 21546000);
    EXPECT_EQ(g_otherBoatPosition.Lon(), 8424000);
}

TEST_F(TwoBoatLinkTest, ACycleOfEightSendsTakesThreePollsAndCarriesTheOwnValues) {
    Make("100 3\n102 4\n");
    SetVar(1, 7.25f);
    g_gpsPosition.SetLat(21546000);
    g_gpsPosition.SetLon(8424000);
    std::thread ui([&] { link->Toggle(); });
    // Polls before the user's request has reached the link send nothing; the poll that sees it
    // turns the link on and starts sending.
    std::vector<std::vector<uint8_t>> first;
    for (int idle = 0; !link->IsOn() && idle < 2000; ++idle) {
        first = PollAndCollect(1);
        if (!link->IsOn() && !first.empty()) break;  // sent while off
    }
    ui.join();  // the toggle ends once a poll has turned the link on
    ASSERT_TRUE(link->IsOn());
    std::vector<std::size_t> perPoll{first.size()};
    std::vector<std::vector<uint8_t>> all = first;
    for (int poll = 1; poll < 3; ++poll) {
        const auto frames = PollAndCollect(1);
        perPoll.push_back(frames.size());
        all.insert(all.end(), frames.begin(), frames.end());
    }
    // The first poll turns the link on and starts sending: 3, 3 and 2 frames.
    EXPECT_EQ(perPoll, (std::vector<std::size_t>{3, 3, 2}));
    ASSERT_EQ(all.size(), 8u);
    std::vector<int> ids;
    for (const auto& f : all) ids.push_back(f[0]);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 5, 7, 9, 202, 3, 4}));
    float speed;
    uint32_t bits = uint32_t{all[1][1]} | (uint32_t{all[1][2]} << 8) | (uint32_t{all[1][3]} << 16) |
                    (uint32_t{all[1][4]} << 24);
    std::memcpy(&speed, &bits, 4);
    EXPECT_FLOAT_EQ(speed, 7.25f);
    ASSERT_EQ(all[5].size(), 9u);
    EXPECT_EQ(all[5][1] | (all[5][2] << 8) | (all[5][3] << 16) | (all[5][4] << 24), 21546000);
}

TEST_F(TwoBoatLinkTest, GainsAreZeroForTenSecondsAfterAResetThenMeasured) {
    Make("");
    g_magVariation = 0.0f;
    g_gpsPosition.SetLat(21546000);         // 59.85 N
    g_gpsPosition.SetLon(8424000);         // 23.40 E
    g_otherBoatPosition.SetLat(21546000 + 600);  // 0.1' north: about 185 m
    g_otherBoatPosition.SetLon(8424000);
    SetVar(7, 0.0f);   // wind from the north
    SetVar(8, 40.0f);  // upwind, starboard
    SetVar(9, 12.0f);
    SetVar(5, 320.0f);
    SetVar(29, 0.0f);
    WhilePolling([&] { link->Toggle(); });
    WhilePolling([&] { link->RequestReset(); });
    link->ComputeComparison();  // first step only notes the time
    AdvanceSeconds(5);
    link->ComputeComparison();
    for (int n = 58; n <= 61; ++n) EXPECT_EQ(Var(n), 0.0f) << n;
    EXPECT_NEAR(Var(54), 185.2f, 0.5f);
    EXPECT_NEAR(Var(55), 0.0f, 0.01f);
    // The other boat drops back 50 m behind its place in the next 55 s: we gained 50 m upwind in
    // a minute.
    g_otherBoatPosition.SetLat(21546000 + 600 - 162);  // 162 units = 0.027' = 50.0 m
    AdvanceSeconds(55);
    link->ComputeComparison();
    EXPECT_NEAR(Var(54), 185.2f - 50.0f, 0.5f);
    EXPECT_NEAR(Var(58), 50.0f, 0.5f) << "metres a minute towards the wind";
    EXPECT_NEAR(Var(59), 50.0f, 0.5f) << "towards the mark, dead ahead to windward";
}

TEST_F(TwoBoatLinkTest, AFarBoatUpdatesOnlyTheDifferences) {
    Make("");
    g_gpsPosition.SetLat(21546000);
    g_gpsPosition.SetLon(8424000);
    g_otherBoatPosition.SetLat(21546000 + 12 * 6000);  // 12 NM north
    g_otherBoatPosition.SetLon(8424000);
    SetVar(54, -999.0f);
    SetVar(0, 10.0f);
    WhilePolling([&] { link->Toggle(); });
    link->ComputeComparison();
    EXPECT_FLOAT_EQ(Var(48), 10.0f);
    EXPECT_EQ(Var(54), -999.0f);
}

TEST_F(TwoBoatLinkTest, WaitsEndWhenThePortIsGone) {
    auto lonely = std::make_unique<TwoBoatLink>();
    const auto start = std::chrono::steady_clock::now();
    lonely->Toggle();
    lonely->RequestReset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// Two boats as two processes on one network (a namespace of their own): each sends its own
// values over the boats' multicast group and fills the other boat's variables from what arrives.
TEST_F(TwoBoatLinkTest, TwoBoatProcessesExchangeTheirValues) {
    WriteProfileString("comms", "obConType", "");
    WriteProfileInt("comms", "DetectLocalIP", 0);
    WriteProfileString("network", "LastLocalIP", "127.0.0.1");
    ResetLocalAddress();
    SetClock(nullptr);  // each boat runs on its own real clock
    auto runBoat = [](TwoBoatLink& boat, float speed, float otherSpeed) {
        SetVariableValue(1, speed);
        std::atomic<bool> done{false};
        std::thread ui([&] { boat.Toggle(); done = true; });
        // Each boat goes on sending for a while after it has heard the other, which may have
        // joined the group later.
        for (int i = 0; i < 300 && !(i > 100 && done && VariableValue(43) == otherSpeed); ++i) {
            boat.Poll();
            std::this_thread::sleep_for(20ms);
        }
        ui.join();
        return VariableValue(43) == otherSpeed ? 0 : 1;
    };
    const int rc = InPrivateNetwork([&] {
        WriteProfileString("comms", "Boat", "A");
        TwoBoatLink boatA;
        boatA.SetPort(std::make_unique<BoatLinkChannel>('\r', ""));
        boatA.ReopenPort();
        CHILD_CHECK(boatA.HasPort(), 1);
        WriteProfileString("comms", "Boat", "B");
        std::fflush(nullptr);
        const pid_t b = fork();
        if (b == 0) {
            TwoBoatLink boatB;
            boatB.SetPort(std::make_unique<BoatLinkChannel>('\r', ""));
            boatB.ReopenPort();
            _exit(boatB.HasPort() ? runBoat(boatB, 5.5f, 6.5f) : 3);
        }
        const int a = runBoat(boatA, 6.5f, 5.5f);
        int status = 0;
        waitpid(b, &status, 0);
        CHILD_CHECK(a == 0, 4);
        CHILD_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0, 5);
        return 0;
    });
    SetClock(&m_clock);
    ResetLocalAddress();
    if (rc == kNoPrivateNetwork) GTEST_SKIP() << "no private network namespace here";
    EXPECT_EQ(rc, 0);
}

} // namespace
