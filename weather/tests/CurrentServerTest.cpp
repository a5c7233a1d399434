/*
 * Tests loading a current server library from the folder named in the profile, the queries it
 * receives, and the messages given when loading fails. Each test sets profile keys, calls
 * LoadCurrentServer, then checks g_currentServerEntry, g_currentServerModule, the texts the UI
 * recorded and the profile key. TearDown frees the server, so every test starts without one. The
 * table server exports LastQuery, which is found with dlsym and reads back the query
 * GetCurrentFromServer last passed, so the conversion of time and position can be checked.
 */
#include "CurrentServer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Profile.h"
#include "TestSupport.h"
#include "Vec.h"

namespace {

const std::filesystem::path kServers = TEST_CURRENT_SERVERS;

class CurrentServerTest : public ::testing::Test {
protected:
    // Freeing after each test keeps a library loaded by one test from answering in the next.
    void TearDown() override { FreeCurrentServer(); }
    // Both keys are needed: with localknowledge unset, loading writes it as 0 and loads nothing,
    // as the last test shows.
    void Use(const std::string& folder) {
        WriteProfileInt("nordlyx", "localknowledge", 1);
        WriteProfileString("data files", "lkcsdir", folder);
    }
    TempDataFolder tmp;
    RecordingUi ui;
};

TEST_F(CurrentServerTest, TableServerAnswersTheTwentyByteQuery) {
    Use((kServers / "table").string());
    LoadCurrentServer();
    ASSERT_NE(g_currentServerEntry.load(), nullptr);
    EXPECT_TRUE(ui.TakeTexts().empty());

    // 1 January 1970 local midnight: the query's time is minus the zone offset.
    const int32_t midnight1970 = kMinutes1900To1970;
    // status is what GetCurrentFromServer returns, and north and east are the expected components:
    // rate 2.5 towards 225 gives 2.5 x cos 225 = -1.767767 for both, while status 3 expects the
    // preset 7, 7 left unchanged.
    struct Case {
        const char* name;
        int32_t lat, lon;
        int status;
        float north, east;
    } cases[] = {
        {"rate 1.0 towards 090", 50 * 360000 + 180000, -540000, 0, 0.0f, 1.0f},
        {"rate 2.5 towards 225", 50 * 360000 + 180000, -180000, 0, -1.767767f, -1.767767f},
        {"outside the table", 10 * 360000, 0, 3, 7.0f, 7.0f},
    };
    auto lastQuery =
        reinterpret_cast<void (*)(CurrentServerQuery*)>(dlsym(g_currentServerModule, "LastQuery"));
    ASSERT_NE(lastQuery, nullptr);
    for (const auto& c : cases) {
        vec current(7.0f, 7.0f);
        EXPECT_EQ(GetCurrentFromServer(midnight1970, c.lon, c.lat, &current), c.status) << c.name;
        EXPECT_NEAR(current.Range(), c.north, 1e-5) << c.name;
        EXPECT_NEAR(current.Bearing(), c.east, 1e-5) << c.name;
        CurrentServerQuery q{};
        lastQuery(&q);
        EXPECT_EQ(q.time, -60 * g_timeZoneOffsetMinutes) << c.name;
        // Positions are passed in units of 1/360000 degree, so 50 * 360000 + 180000 reaches the
        // library as 50.5.
        EXPECT_DOUBLE_EQ(q.latitude, c.lat / 360000.0) << c.name;
        EXPECT_DOUBLE_EQ(q.longitude, c.lon / 360000.0) << c.name;
    }
    // One hour east of UTC, local midnight is 23:00 the day before.
    g_timeZoneOffsetMinutes = 60;
    vec current;
    GetCurrentFromServer(midnight1970, -540000, 18180000, &current);
    CurrentServerQuery q{};
    lastQuery(&q);
    EXPECT_EQ(q.time, -3600);

    // Freeing clears the entry, a lookup without a server then gives -4, and a second free still
    // returns 0.
    EXPECT_EQ(FreeCurrentServer(), 0);
    EXPECT_EQ(g_currentServerEntry.load(), nullptr);
    EXPECT_EQ(GetCurrentFromServer(midnight1970, 0, 0, &current), -4);
    EXPECT_EQ(FreeCurrentServer(), 0);
}

TEST_F(CurrentServerTest, FailuresGiveAClearMessageAndNoServer) {
    struct Case {
        const char* name;
        std::string folder;
        const char* message;
        bool keyKept;
    } cases[] = {
        {"no library in the folder", tmp.Path().string(), "Cannot find Local Knowledge DLL", false},
        {"relative folder", "tests/currentserver/table", "Cannot find Local Knowledge DLL", false},
        {"library without the entry point", (kServers / "bare").string(),
         "Cannot find function OKCURRENT\nCheck that you have the correct version of Local "
         "Knowledge Current Server",
         true},
    };
    for (const auto& c : cases) {
        Use(c.folder);
        LoadCurrentServer();
        EXPECT_EQ(g_currentServerEntry.load(), nullptr) << c.name;
        EXPECT_EQ(g_currentServerModule, nullptr) << c.name;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(GetProfileString("data files", "lkcsdir", "(none)"),
                  c.keyKept ? c.folder : "(none)")
            << c.name;
    }
    // A library file that does not load.
    tmp.Write("cursvr32.so", "not a library");
    Use(tmp.Path().string());
    LoadCurrentServer();
    EXPECT_EQ(g_currentServerEntry.load(), nullptr);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Cannot find Local Knowledge Current Server"});
}

TEST_F(CurrentServerTest, SwitchedOffWritesTheKeyAndLoadsNothing) {
    WriteProfileString("data files", "lkcsdir", (kServers / "table").string());
    LoadCurrentServer();
    EXPECT_EQ(g_currentServerEntry.load(), nullptr);
    EXPECT_EQ(GetProfileString("nordlyx", "localknowledge"), "0");
    EXPECT_TRUE(ui.TakeTexts().empty());
}

}  // namespace
