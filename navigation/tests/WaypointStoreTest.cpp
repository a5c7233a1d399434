#include "WaypointStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"

namespace {

// Area "Start" holds the two ends of the line; "Solent" a long name and code, a short line of
// four tokens (no code) that is neither compiled nor counted, and two names where one is a prefix
// of the other. Nothing after the "=" line counts.
constexpr const char* kWaypoints =
    "Marks of the Solent\n"
    "Start\n"
    "   1 Committee  CB   5045.5000N  00118.2500W\n"
    "   2 Pin        PN   5045.6000N  00118.4000W\n"
    "\n"
    "Solent\n"
    "   3 BrambleBankX BRMBL  5047.3000N  00117.8500W\n"
    "   4 NoCode 5046.0000N 00118.0000W\n"
    "   5 Mark10     M10  5048.0000N  00120.0000W\r\n"
    "   6 Mark1      M1   5049.0000S  00121.0000E\n"
    "=======\n"
    "   7 After      AF   5050.0000N  00122.0000W\n"
    "IMPORTANT: do NOT REMOVE above line of ='s\n";

// A record laid out by hand: texts at 0, 12 and 24, zero padded; lat and lon little-endian at
// 28 and 32.
std::string RecordBytes(const char* area, const char* name, const char* code, int32_t lat,
                        int32_t lon) {
    std::string b(36, '\0');
    b.replace(0, std::strlen(area), area);
    b.replace(12, std::strlen(name), name);
    b.replace(24, std::strlen(code), code);
    for (int i = 0; i < 4; ++i) {
        b[28 + i] = static_cast<char>((static_cast<uint32_t>(lat) >> (8 * i)) & 0xff);
        b[32 + i] = static_cast<char>((static_cast<uint32_t>(lon) >> (8 * i)) & 0xff);
    }
    return b;
}

std::string StepBytes(int32_t rounding, int32_t index) {
    std::string b(8, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<char>((static_cast<uint32_t>(rounding) >> (8 * i)) & 0xff);
        b[4 + i] = static_cast<char>((static_cast<uint32_t>(index) >> (8 * i)) & 0xff);
    }
    return b;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class WaypointStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store.SetPaths(tmp.Path(), tmp.Path()); }
    void Compile(const char* waypoints, const char* route) {
        tmp.Write("j_way01.d", waypoints);
        if (route != nullptr) tmp.Write("selseq.d", route);
        store.Load();
    }
    TempDataFolder tmp;
    RecordingUi ui;
    WaypointStore store;
};

TEST_F(WaypointStoreTest, WaypointFileCompilesByteForByte) {
    Compile(kWaypoints, nullptr);
    // 50 degrees 45.5 minutes = 50 x 360000 + 45.5 x 6000 units.
    const std::string expected =
        RecordBytes("Start", "Committee", "CB", 18273000, -469500) +
        RecordBytes("Start", "Pin", "PN", 18273600, -470400) +
        RecordBytes("Solent", "BrambleBan", "BRM", 18283800, -467100) +
        RecordBytes("Solent", "Mark10", "M10", 18288000, -480000) +
        RecordBytes("Solent", "Mark1", "M1", -18294000, 486000);
    EXPECT_EQ(tmp.Read("j_way.dc"), expected);
    EXPECT_EQ(store.WaypointCount(), 5);
    EXPECT_EQ(store.changedForChart, 1);
    EXPECT_EQ(store.changedForNextLeg, 1);
}

TEST_F(WaypointStoreTest, EndLineFirstCompilesNothing) {
    Compile("=======\nStart\n   1 A  A   5045.5000N  00118.2500W\n", nullptr);
    EXPECT_EQ(store.WaypointCount(), 0);
    EXPECT_EQ(tmp.Read("j_way.dc"), "");
}

TEST_F(WaypointStoreTest, RouteCompilesByteForByteAndSkipsOtherLines) {
    Compile(kWaypoints,
            "  1   3     Solent     Mark10\n"
            "  0   0      Start  Committee\n"
            "  1   7     Solent\n"  // three tokens
            "1  -2  Solent Mark1\n");
    EXPECT_EQ(tmp.Read("selseq.dc"), StepBytes(1, 3) + StepBytes(0, 0) + StepBytes(1, -2));
    EXPECT_EQ(store.RouteStepCount(), 3);
}

TEST_F(WaypointStoreTest, LookupsWrapBothWays) {
    Compile(kWaypoints, "  1   3 Solent Mark10\n  0   0 Start Committee\n  1   -1 Solent Mark1\n");
    struct Case {
        int32_t index;
        const char* name;
        int32_t reduced;
    } waypoints[] = {{0, "Committee", 0}, {5, "Committee", 0}, {-1, "Mark1", 4},
                     {-6, "Mark1", 4},     {12, "BrambleBan", 2}};
    for (const auto& c : waypoints) {
        Waypoint w;
        ASSERT_TRUE(store.GetWaypoint(c.index, w)) << c.index;
        EXPECT_STREQ(w.Name(), c.name) << c.index;
        EXPECT_EQ(w.GetWaypointIndex(), c.reduced) << c.index;
    }
    struct Step {
        int32_t step;
        const char* name;
        int32_t reduced;
        int rounding;
    } steps[] = {{0, "Mark10", 0, 1}, {3, "Mark10", 0, 1}, {-1, "Mark1", 2, 1},
                 {1, "Committee", 1, 0}, {-5, "Committee", 1, 0}};
    for (const auto& c : steps) {
        Waypoint w;
        ASSERT_TRUE(store.GetRouteStep(c.step, w)) << c.step;
        EXPECT_STREQ(w.Name(), c.name) << c.step;
        EXPECT_EQ(w.GetRouteIndex(), c.reduced) << c.step;
        EXPECT_EQ(store.GetRounding(), c.rounding) << c.step;
    }
    Waypoint w;
    store.GetRouteStep(0, w);
    ASSERT_TRUE(store.StepBack(w));
    EXPECT_EQ(w.GetRouteIndex(), 2);  // back from the first step: the last
    ASSERT_TRUE(store.StepForward(w));
    EXPECT_EQ(w.GetRouteIndex(), 0);  // on from the last: the first
}

TEST_F(WaypointStoreTest, MissingFilesGiveAnEmptyStoreThatNeverDivides) {
    store.Load();  // neither file exists: silent at start-up
    EXPECT_EQ(store.WaypointCount(), 0);
    EXPECT_EQ(store.RouteStepCount(), 0);
    Waypoint w;
    w.SetName("Kept");
    EXPECT_FALSE(store.GetWaypoint(3, w));
    EXPECT_FALSE(store.GetRouteStep(-1, w));
    EXPECT_FALSE(store.StepBack(w));
    EXPECT_FALSE(store.StepForward(w));
    EXPECT_STREQ(w.Name(), "Kept");
    EXPECT_EQ(store.FindWaypoint("", "Kept"), -1);
    // Asked for explicitly, the missing waypoint file is reported.
    EXPECT_FALSE(store.CompileWaypoints());
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"cannot find " + (tmp.Path() / "j_way01.d").string()});
}

TEST_F(WaypointStoreTest, UpdateChangesExactlyOneLineAndItsRecord) {
    Compile(kWaypoints, nullptr);
    Waypoint w;
    ASSERT_TRUE(store.GetWaypoint(3, w));  // Mark10: the line after the short one
    w.SetName("Mark10b");
    w.SetLat(18288000 + 6000);
    ASSERT_TRUE(store.UpdateWaypoint(w));

    const auto before = Lines(kWaypoints);
    const auto after = Lines(tmp.Read("j_way01.d"));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i == 8)
            EXPECT_EQ(after[i], "  4 Mark10b    M10  5049.0000N  00120.0000W");
        else
            EXPECT_EQ(after[i], before[i]) << i;
    }
    Waypoint back;
    ASSERT_TRUE(store.GetWaypoint(3, back));
    EXPECT_STREQ(back.Name(), "Mark10b");
    EXPECT_EQ(back.Lat(), 18294000);
    // No log file is made when there is none.
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "waylog.d"));
}

TEST_F(WaypointStoreTest, UpdateAppendsToAnExistingLog) {
    Compile(kWaypoints, nullptr);
    tmp.Write("waylog.d", "first\n");
    Waypoint w;
    ASSERT_TRUE(store.GetWaypoint(1, w));
    ASSERT_TRUE(store.UpdateWaypoint(w));
    const auto log = Lines(tmp.Read("waylog.d"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "first");
    EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(\d{3} \d\d:\d\d:\d\d 5045\.6000N 00118\.4000W Pin)")))
        << log[1];
}

TEST_F(WaypointStoreTest, TheProgramsPathsKeepTheLogInTheDefaultLogFolder) {
    // No "logdir": the waypoint log lives in "log" of the data folder, and is still only
    // appended to when it is there.
    store.SetPaths();
    Compile(kWaypoints, nullptr);
    Waypoint w;
    ASSERT_TRUE(store.GetWaypoint(1, w));
    ASSERT_TRUE(store.UpdateWaypoint(w));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "log"));

    tmp.Write("log/waylog.d", "first\n");
    ASSERT_TRUE(store.UpdateWaypoint(w));
    EXPECT_EQ(Lines(tmp.Read("log/waylog.d")).size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "waylog.d"));
}

TEST_F(WaypointStoreTest, RewriteRouteTakesNamesFromTheIndices) {
    Compile(kWaypoints, "  1   3 Solent Old\n  0   7 Start Gone\njunk line\n");
    ASSERT_TRUE(store.RewriteRoute());
    EXPECT_EQ(tmp.Read("selseq.d"),
              "  1   3     Solent     Mark10\n"
              "  0   2     Solent BrambleBan\n");  // 7 modulo 5; the junk line is dropped
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "selseq.t"));
}

// A waypoint moved, the route brought in line after the marks were edited, the marks compiled
// after an edit: when the file cannot be written (the disk takes no more, or a folder stands in
// its place) the navigator is told the file and the system's reason, and the file stays.
TEST_F(WaypointStoreTest, AFailedWriteIsToldWithTheFileAndTheReasonAndLosesNothing) {
    const std::string route = "  1   3 Solent Old\n";
    Compile(kWaypoints, route.c_str());
    // The store's own messages say "cannot write <file>: <reason>"; the route rewrite, which had
    // none, says it in the program's words for a failed write.
    const auto own = [](const std::filesystem::path& file, int error) {
        return "cannot write " + file.string() + ": " + std::strerror(error);
    };
    const auto program = [](const std::filesystem::path& file, int error) {
        return CannotWriteMessage(file, std::strerror(error));
    };
    const struct Case {
        const char* name;
        std::filesystem::path file;
        std::function<bool()> act;
        int error;
        std::function<std::string(const std::filesystem::path&, int)> message;
    } cases[] = {
        {"update a waypoint", tmp.Path() / "j_way01.d",
         [this] {
             Waypoint w;
             store.GetWaypoint(1, w);
             w.SetLat(w.Lat() + 6000);
             FileSizeLimit full(16);
             return store.UpdateWaypoint(w);
         },
         EFBIG, own},
        {"rewrite the route", tmp.Path() / "selseq.d",
         [this] {
             FileSizeLimit full(8);
             return store.RewriteRoute();
         },
         EFBIG, program},
        {"compile the marks", tmp.Path() / "j_way.dc", [this] { return store.CompileWaypoints(); },
         EISDIR, own},
    };
    std::filesystem::remove(tmp.Path() / "j_way.dc");
    std::filesystem::create_directory(tmp.Path() / "j_way.dc");
    for (const Case& c : cases) {
        const std::string before = ReadFile(c.file);
        EXPECT_FALSE(c.act()) << c.name;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message(c.file, c.error)}) << c.name;
        EXPECT_EQ(ReadFile(c.file), before) << c.name;
    }
    EXPECT_EQ(tmp.Read("j_way01.d"), kWaypoints);
    EXPECT_EQ(tmp.Read("selseq.d"), route);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path() / "j_way.dc"));
}

TEST_F(WaypointStoreTest, FindMatchesANameExactlyBeforeAPrefix) {
    Compile(kWaypoints, nullptr);
    struct Case {
        const char* area;
        const char* name;
        int32_t index;
    } cases[] = {{"", "Mark1", 4},       {"", "Mark10", 3},  {"Solent", "Mark", 3},
                 {"Start", "Mark1", -1}, {"", "Bramble", 2}, {"", "Nowhere", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(store.FindWaypoint(c.area, c.name), c.index) << c.area << "/" << c.name;
}

}  // namespace
