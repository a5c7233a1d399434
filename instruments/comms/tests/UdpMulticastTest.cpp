#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "LocalAddress.h"
#include "NetworkNamespace.h"
#include "Profile.h"
#include "TestSupport.h"
#include "UdpReceiver.h"
#include "UdpSender.h"

namespace {

using namespace std::chrono_literals;

using UdpMulticastTest = PrivateNetworkTest;

// Receive returns 0 while nothing waits, so this polls every 2 ms until the timeout passes. Any
// nonzero result, including an error, is returned at once.
int ReceiveWithin(UdpReceiver& receiver, char* buffer, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const int n = receiver.Receive(buffer);
        if (n != 0 || std::chrono::steady_clock::now() > end) return n;
        std::this_thread::sleep_for(2ms);
    }
}

TEST_F(UdpMulticastTest, DatagramsReachTheGroupAndLongOnesAreCutTo255) {
    Run([] {
        UdpReceiver receiver;
        // JoinLater being false means the receiver joined the group during Open, so the first
        // datagram is not missed.
        CHILD_CHECK(receiver.Open("234.1.1.1", 5602) == 1 && !receiver.JoinLater(), 1);
        UdpSender sender;
        CHILD_CHECK(sender.Open("234.1.1.1", 5602) == 1, 2);
        const std::string line = "$IIVHW,,T,,M,6.5,N,,K\r";
        CHILD_CHECK(sender.Send(static_cast<int>(line.size()), line.data()) ==
                        static_cast<int>(line.size()), 3);
        char buffer[UdpSocket::kBufferSize];
        CHILD_CHECK(ReceiveWithin(receiver, buffer, 2000ms) == static_cast<int>(line.size()), 4);
        // Comparing with buffer relies on Receive ending the text with a NUL.
        CHILD_CHECK(line == buffer, 5);
        // Sixteen characters hold the longest dotted IPv4 address (15) plus its NUL.
        char from[16];
        receiver.SenderAddress(from);
        CHILD_CHECK(std::string(from) == "127.0.0.1", 6);
        const std::string big(300, 'x');
        // A 300-byte send is cut to 255 bytes, and Send reports the 255 it actually sent.
        CHILD_CHECK(sender.Send(300, big.data()) == 255, 7);
        CHILD_CHECK(ReceiveWithin(receiver, buffer, 2000ms) == 255, 8);
        CHILD_CHECK(std::strlen(buffer) == 255, 9);
        // Only the cut datagram arrived; nothing else is queued.
        CHILD_CHECK(receiver.Receive(buffer) == 0, 10);
        return 0;
    });
}

TEST_F(UdpMulticastTest, AReceiverFollowsOnlyItsSenderAndReportsAnotherOnce) {
    Run([] {
        RecordingUi childUi;
        UdpReceiver receiver;
        receiver.ExpectSender("127.0.0.2");
        CHILD_CHECK(receiver.Open("234.1.2.1", 5600) == 1, 1);
        UdpSender stranger;
        CHILD_CHECK(stranger.Open("234.1.2.1", 5600) == 1, 2);
        for (int i = 0; i < 3; ++i) CHILD_CHECK(stranger.Send(4, "abcd") == 4, 3);
        char buffer[UdpSocket::kBufferSize];
        CHILD_CHECK(ReceiveWithin(receiver, buffer, 300ms) == 0, 4);
        const auto texts = childUi.TakeTexts();
        CHILD_CHECK(texts.size() == 1, 5);
        CHILD_CHECK(texts[0].find("127.0.0.1") != std::string::npos, 6);
        return 0;
    });
}

TEST_F(UdpMulticastTest, AnUnreachableNetworkIsReportedOnceUntilASendGetsThrough) {
    Run([] {
        RecordingUi childUi;
        UdpSender sender;
        CHILD_CHECK(sender.Open("234.1.1.1", 5602) == 1, 1);
        CHILD_CHECK(SetLoopbackUp(false), 2);
        // While loopback is down, Send reports 1 rather than the 2 bytes asked. The second failure
        // adds no new message.
        CHILD_CHECK(sender.Send(2, "ab") == 1, 3);
        CHILD_CHECK(sender.Send(2, "ab") == 1, 4);
        CHILD_CHECK(childUi.TakeTexts() == std::vector<std::string>{"UDP Broadcast is Down."}, 5);
        CHILD_CHECK(SetLoopbackUp(true), 6);
        // A send that gets through rearms the report, so the next outage at the following step is
        // told again.
        CHILD_CHECK(sender.Send(2, "ab") == 2, 7);
        CHILD_CHECK(SetLoopbackUp(false), 8);
        CHILD_CHECK(sender.Send(2, "ab") == 1, 9);
        CHILD_CHECK(childUi.TakeTexts().size() == 1, 10);
        return 0;
    });
}

// Choosing the local address, on a given list of interfaces instead of the host's.
TEST(LocalAddressTest, ChoiceByDetectionAndLastAddress) {
    struct Case {
        const char* name;
        int detect;
        const char* last;
        std::vector<LocalAddressCandidate> interfaces;
        // nullopt plays the user pressing Cancel in the dialog.
        std::optional<std::string> userPick; // what the dialog answers (nullopt: Cancel)
        int result;
        const char* chosen;
        int dialogs;
        const char* message;
    };
    const std::vector<LocalAddressCandidate> two = {{"eth0", "10.1.1.5"}, {"wlan0", "10.2.2.7"}};
    // The "0" used as the last address marks a case with no address stored.
    const Case cases[] = {
        {"no detection, no address", 0, "0", two, std::nullopt, 0, "0", 0,
         "Veltrane is configured to use the\nIP Address set in veltrane.ini but there "
         "is no address set.\nNo data will be broadcast. (UDP)"},
        {"no detection, last address", 0, "10.9.9.9", two, std::nullopt, 1, "10.9.9.9", 0, ""},
        {"one interface", 1, "0", {{"eth0", "10.1.1.5"}}, std::nullopt, 1, "10.1.1.5", 0, ""},
        {"none", 1, "0", {}, std::nullopt, 0, "0", 0, "Error Initialising UDP Broadcast"},
        {"several, last among them", 1, "10.2.2.7", two, std::nullopt, 1, "10.2.2.7", 0, ""},
        {"several, user picks", 1, "0", two, "10.1.1.5", 1, "10.1.1.5", 1, ""},
        {"several, user cancels", 1, "0", two, std::nullopt, 0, "0", 1, ""},
    };
    for (const auto& c : cases) {
        TempDataFolder tmp;
        RecordingUi ui;
        ResetLocalAddress();
        WriteProfileInt("comms", "DetectLocalIP", c.detect);
        WriteProfileString("network", "LastLocalIP", c.last);
        SetLocalAddressSource(c.interfaces);
        int dialogs = 0;
        SetLocalAddressChooser([&](const std::vector<LocalAddressCandidate>&) {
            ++dialogs;
            return c.userPick;
        });
        EXPECT_EQ(ResolveLocalAddress(), c.result) << c.name;
        // The second call must neither prompt nor report again; the result cached by the first
        // call stands.
        EXPECT_EQ(ResolveLocalAddress(), c.result) << c.name << ": the first answer stands";
        EXPECT_EQ(LocalAddressText(), c.chosen) << c.name;
        EXPECT_EQ(dialogs, c.dialogs) << c.name << ": no second prompt in the same run";
        const auto texts = ui.TakeTexts();
        EXPECT_EQ(texts.empty() ? std::string() : texts.front(), c.message) << c.name;
        EXPECT_LE(texts.size(), 1u) << c.name;
        // The stored last address is updated only when detection chose an address successfully.
        if (c.result == 1 && c.detect == 1) {
            EXPECT_EQ(GetProfileString("network", "LastLocalIP", ""), c.chosen) << c.name;
        }
    }
    // Restores the host's interfaces and the real dialog for later tests.
    SetLocalAddressSource(std::nullopt);
    SetLocalAddressChooser(nullptr);
    ResetLocalAddress();
}

TEST(LocalAddressTest, TheDialogOffersAtMostTwelve) {
    TempDataFolder tmp;
    RecordingUi ui;
    ResetLocalAddress();
    std::vector<LocalAddressCandidate> many;
    // Twenty interfaces, where interface i has the address 10.0.0.(i+1).
    for (int i = 0; i < 20; ++i) many.push_back({"if" + std::to_string(i), "10.0.0." + std::to_string(i + 1)});
    SetLocalAddressSource(many);
    std::size_t offered = 0;
    SetLocalAddressChooser([&](const std::vector<LocalAddressCandidate>& list) {
        offered = list.size();
        return std::optional<std::string>(list[3].address);
    });
    EXPECT_EQ(ResolveLocalAddress(), 1);
    EXPECT_EQ(offered, 12u);
    EXPECT_EQ(LocalAddressText(), "10.0.0.4");
    SetLocalAddressSource(std::nullopt);
    SetLocalAddressChooser(nullptr);
    ResetLocalAddress();
}

} // namespace
