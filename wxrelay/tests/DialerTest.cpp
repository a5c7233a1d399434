/*
 * Tests the external-program dialer: how a command line is split into arguments, how a child
 * program's end is reported as text, and how dialling and hanging up run their programs with the
 * phone-book entry as one argument. Temporary files stand in for links: "touch" brings one up and
 * "rm -f" takes it down, so a file's existence shows the link state. Download sessions are also
 * checked to dial before connecting and to hang up afterwards unless leaveOpen is 1.
 */
#include "Dialer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "DownloadSession.h"
#include "WxRelayTestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(DialerTest, CommandVectorSplitsAtBlanksAndAddsTheEntry) {
    // Runs of blanks, and a tab, each count as one separator; the entry is appended whole, blank
    // included.
    EXPECT_EQ((std::vector<std::string>{"nmcli", "connection", "up", "id", "Sat phone"}),
              CommandVector("nmcli  connection up\tid", "Sat phone"));
    // A command with no words gives no vector at all, not one holding only the entry.
    EXPECT_TRUE(CommandVector("", "entry").empty());
    EXPECT_TRUE(CommandVector("   ", "entry").empty());
}

TEST(DialerTest, RunProgramReportsHowItEnded) {
    // The empty string means the program succeeded; every other outcome is a readable message.
    EXPECT_EQ("", RunProgram({"true"}, 5));
    EXPECT_EQ("false failed with status 1", RunProgram({"false"}, 5));
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // "cannot start".
    EXPECT_EQ(0u, RunProgram({"no-such-program-here"}, 5).rfind("cannot start", 0));
    EXPECT_EQ("sleep did not finish in time", RunProgram({"sleep", "30"}, 1));
    std::atomic<bool> cancel{true};
    const auto start = std::chrono::steady_clock::now();
    // With the cancel flag already set, the call must return within five seconds although the
    // program would sleep for 30.
    EXPECT_EQ("Call canceled.", RunProgram({"sleep", "30"}, 0, &cancel));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The entry's name is one argument, whatever it holds: no shell reads it.
TEST(DialerTest, EntryNameIsNeverReadByAShell) {
    TempDataFolder data;
    const std::string entry = (data.Path() / "sat; touch injected").string();
    CommandDialer dialer("touch", "rm -f", 5);
    std::atomic<bool> cancel{false};
    // If a shell read the entry, the ";" would end the touch command and a file named "injected"
    // would appear in the data folder or the working directory.
    EXPECT_EQ("", dialer.Dial(entry, cancel, nullptr));
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(data.Path() / "injected"));
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_EQ("", dialer.HangUp());
    EXPECT_FALSE(fs::exists(entry));
}

TEST(DialerTest, HangsUpOnlyWhatItDialled) {
    TempDataFolder data;
    const std::string other = (data.Path() / "someone else's link").string();
    std::ofstream(other) << "up";
    CommandDialer dialer("true", "rm -f", 5);
    EXPECT_EQ("", dialer.HangUp());  // nothing dialled: nothing run
    EXPECT_TRUE(fs::exists(other));
    CommandDialer none("", "", 5);
    std::atomic<bool> cancel{false};
    EXPECT_EQ("", none.Dial("any", cancel, nullptr));  // no dial program: nothing to do
    EXPECT_EQ("", none.HangUp());
}

TEST(DialerTest, FailedDialFailsTheConnection) {
    WxRelayFixture f;
    ConnectionSettings s = f.Settings();
    s.connection = "sat";
    CommandDialer dialer("false", "", 5);
    DownloadSchedule schedule;
    DownloadSession session(s, &dialer);
    try {
        session.RequestFiles(schedule, false);
        FAIL() << "connected";
    } catch (const CBlockingSocketException& e) {
        // The dial program's failure text becomes the exception's message, and no session ever
        // reaches the service.
        EXPECT_EQ("false failed with status 1", e.Message());
    }
    EXPECT_TRUE(f.service.Sessions().empty());
}

// With "leaveopen" 0 the connection takes down the entry it brought up; with 1 it stays.
TEST(DialerTest, SessionHangsUpItsOwnDialUnlessLeftOpen) {
    WxRelayFixture f;
    fs::create_directories(f.Downloads());
    f.service.files = {{"a.grb", "data"}};
    for (int leaveOpen : {0, 1}) {
        const std::string entry = (f.data.Path() / ("link" + std::to_string(leaveOpen))).string();
        ConnectionSettings s = f.Settings();
        s.connection = entry;
        s.leaveOpen = leaveOpen;
        CommandDialer dialer("touch", "rm -f", 5);
        DownloadSchedule schedule;
        ScheduleFile(schedule, f.WorkFolder(), "/a.grb", f.Downloads().string(), "", "1");
        {
            DownloadSession session(s, &dialer);
            session.RequestFiles(schedule, false);
            EXPECT_TRUE(fs::exists(entry));  // dialled before connecting
        }
        // Leaving the block destroys the session; at that point the entry file still exists only
        // when leaveOpen is 1.
        EXPECT_EQ(leaveOpen == 1, fs::exists(entry)) << leaveOpen;
    }
}

TEST(DialerTest, PhoneBookEntriesAreThePeerFiles) {
    TempDataFolder data;
    const fs::path peers = data.Path() / "peers";
    fs::create_directories(peers / "folder");
    std::ofstream(peers / "iridium") << "";
    std::ofstream(peers / "globalstar") << "";
    // Only regular files count and the subfolder is skipped; the names come back sorted, and a
    // missing folder gives an empty list.
    EXPECT_EQ((std::vector<std::string>{"globalstar", "iridium"}),
              ListPhoneBookEntries(peers.string()));
    EXPECT_TRUE(ListPhoneBookEntries((data.Path() / "none").string()).empty());
}

}  // namespace
