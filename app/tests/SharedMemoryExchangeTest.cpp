/*
 * Covers both directions of the shared-memory exchange. ImportSharedMemory takes what other
 * programs leave under the lock: display names and texts are cleaned and handed to the
 * DisplayTargets, and an offered table file is copied into the data folder through a working copy
 * and loaded as the live table. PublishSharedMemory writes every variable and three positions,
 * which a forked process reads back. The ShMem lock reports success with status 0, while the Rvx
 * calls report it with a nonzero status.
 */
#include "SharedMemoryExchange.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "Profile.h"
#include "ShRvx2.h"
#include "ShellTestSupport.h"
#include "ShmTestName.h"
#include "Waypoint.h"
#include "SplineTables.h"
#include "TestSupport.h"

namespace {

// A small navigation polar (beat, beam reach, run, dead run): at 10 knots the speed at 90
// degrees, a knot of the curve, is 7.5.
constexpr const char* kGoodPolar =
    "NAVPOLAR\n"
    "  Vbeat Abeat V90 A90 Vrun Arun V180 A180\n"
    "  6  5.0 45.0 6.0 90.0 4.5 145.0 4.0 180.0\n"
    " 10  6.0 42.0 7.5 90.0 6.0 150.0 5.5 180.0\n";
// This polar gives 8.0 at 90 degrees and 10 knots, so it can be told apart from the offered file's
// 7.5.
constexpr const char* kOtherGoodPolar =
    "NAVPOLAR\n"
    "  Vbeat Abeat V90 A90 Vrun Arun V180 A180\n"
    " 10  6.5 42.0 8.0 90.0 6.5 150.0 6.0 180.0\n";
// Rows whose wind speeds do not ascend: the loader refuses the file.
constexpr const char* kBadPolar =
    "NAVPOLAR\n"
    "  Vbeat Abeat V90 A90 Vrun Arun V180 A180\n"
    " 10  6.0 42.0 7.5 90.0 6.0 150.0 5.5 180.0\n"
    "  6  5.0 45.0 6.0 90.0 4.5 145.0 4.0 180.0\n";

// The ASSERTs return only from this helper, so a caller goes on after a failed offer.
void Offer(int32_t kind, const std::string& path) {
    int32_t status = -1;
    ShMem_Lock(&status);
    ASSERT_EQ(status, 0);
    Rvx_PutFile(&status, kind, path.c_str());
    ASSERT_NE(status, 0);
    ShMem_UnLock(&status);
}

// The unlock uses its own status so that the result of Rvx_GetFile is kept.
bool OfferStillThere() {
    int32_t status = -1, kind = 0;
    char path[kRvxPathSize];
    ShMem_Lock(&status);
    EXPECT_EQ(status, 0);
    Rvx_GetFile(&status, &kind, path);
    int32_t unlock = 0;
    ShMem_UnLock(&unlock);
    return status != 0;
}

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSplineTables(); }
    void TearDown() override { ResetSplineTables(); }
    std::string Outside(const std::string& name, const std::string& contents) {
        const auto p = tmp.Root() / name;
        std::ofstream(p) << contents;
        return p.string();
    }
    TempDataFolder tmp;
    RecordingUi ui;
    ShmTestName shm;
};

// The offered file replaces navpol.d byte for byte and becomes live, changing 8.0 to 7.5. The
// first recent entry names the copy in the data folder, and neither the offer nor tempf.d is left.
TEST_F(ImportTest, OfferedPolarReplacesTheDataFolderFileAndBecomesTheLiveTable) {
    // A table from another file was loaded before.
    const std::string elsewhere = Outside("elsewhere.d", kOtherGoodPolar);
    ASSERT_EQ(g_navPolar.Load(elsewhere), 1);

    Offer(0, Outside("offered.d", kGoodPolar));
    ImportSharedMemory();

    EXPECT_EQ(tmp.Read("navpol.d"), kGoodPolar);
    EXPECT_FLOAT_EQ(g_navPolar.ValueAt(90.0f, 10.0f), 7.5f);
    EXPECT_EQ(GetProfileString("polars", "navpol1"), (tmp.Path() / "navpol.d").string());
    EXPECT_FALSE(OfferStillThere());
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "tempf.d")) << "the copy became navpol.d";
}

// A refused file is reported once and its offer withdrawn. navpol.d, the live table and its file
// name all stay, and no recent entry is written.
TEST_F(ImportTest, BadPolarIsReportedAndLeavesTheGoodFileAndTheLiveTable) {
    tmp.Write("navpol.d", kGoodPolar);
    ASSERT_EQ(g_navPolar.Load((tmp.Path() / "navpol.d").string()), 1);

    Offer(0, Outside("bad.d", kBadPolar));
    ImportSharedMemory();

    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: bad file format"});
    EXPECT_EQ(tmp.Read("navpol.d"), kGoodPolar);
    EXPECT_FLOAT_EQ(g_navPolar.ValueAt(90.0f, 10.0f), 7.5f);
    EXPECT_EQ(g_navPolar.GetFileName(), (tmp.Path() / "navpol.d").string());
    EXPECT_EQ(GetProfileString("polars", "navpol1"), "");
    EXPECT_FALSE(OfferStillThere()) << "a bad offer is withdrawn too";
}

// Kinds 5, −1 and 99 are turned away after tempf.d is made, so the copy is left. Missing,
// non-regular or oversized files leave none. In every case the offer is withdrawn, no table is
// loaded and no navpol.d appears.
TEST_F(ImportTest, OffersThatAreNotABoundedRegularFileOrAnImportKindLoadNothing) {
    const std::string good = Outside("good.d", kGoodPolar);
    const std::string fifo = (tmp.Root() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = Outside("huge.d", std::string(kMaxImportedTableBytes + 1, ' '));
    struct Case {
        const char* name;
        int32_t kind;
        std::string path;
        bool workingCopyLeft;
    } cases[] = {
        {"start wind-angle table", 5, good, true},
        {"negative kind", -1, good, true},
        {"kind far outside", 99, good, true},
        {"missing file", 0, (tmp.Root() / "missing.d").string(), false},
        {"a folder", 0, tmp.Root().string(), false},
        {"a named pipe", 0, fifo, false},
        {"a device", 0, "/dev/zero", false},
        {"larger than a table can be", 0, huge, false},
        {"empty path", 0, "", false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(tmp.Path() / "tempf.d");
        Offer(c.kind, c.path);
        ImportSharedMemory();
        EXPECT_FALSE(OfferStillThere()) << c.name;
        EXPECT_EQ(std::filesystem::exists(tmp.Path() / "tempf.d"), c.workingCopyLeft) << c.name;
        for (int kind = 0; kind < kTableTypes; ++kind)
            EXPECT_EQ(TableOfType(kind)->Count(), 0) << c.name << " kind " << kind;
        EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "navpol.d")) << c.name;
    }
}

// One pass takes the names, then the text, then the file, and a second pass finds nothing.
// Cleaning removes the carriage return, '#' and ',' from "TWS\r#OS,0", and the '*' from "12.3*".
TEST_F(ImportTest, NamesTextsAndAFileWaitingAreAllTakenInOnePassInOrder) {
    int32_t status = -1;
    ShMem_Lock(&status);
    ASSERT_EQ(status, 0);
    for (auto [channel, name] : {std::pair{3, "BSP"}, std::pair{1, "TWS\r#OS,0"}, std::pair{2, "VMG"}})
        Rvx_PutISName(&status, channel, name);
    Rvx_PutISData(&status, 5, "12.3*");
    Rvx_PutFile(&status, 0, Outside("offered.d", kGoodPolar).c_str());
    ShMem_UnLock(&status);

    std::vector<std::string> handed;
    DisplayTargets targets{
        [&](int32_t c, const std::string& n) {
            handed.push_back("name " + std::to_string(c) + " " + n);
            // The lock is free while the item goes to the instruments.
            int32_t s = -1;
            ShMem_Lock(&s);
            EXPECT_EQ(s, 0);
            ShMem_UnLock(&s);
        },
        [&](int32_t c, const std::string& t) {
            handed.push_back("text " + std::to_string(c) + " " + t);
            EXPECT_EQ(g_navPolar.Count(), 0) << "the file comes after the texts";
        }};
    ImportSharedMemory(targets);
    EXPECT_EQ(handed, (std::vector<std::string>{"name 3 BSP", "name 1 TWSOS0", "name 2 VMG",
                                                "text 5 12.3"}));
    EXPECT_FLOAT_EQ(g_navPolar.ValueAt(90.0f, 10.0f), 7.5f);
    handed.clear();
    ImportSharedMemory(targets);
    EXPECT_TRUE(handed.empty()) << "each item is handed over once";
}

// The text is cut to one less than the field size, 31 in the last case. Line ends, framing
// characters, delete and escape are dropped; letters, digits, the point and blanks are kept.
TEST(CleanDisplayTextTest, NamesAreCutToTheirFieldAndLoseControlAndCommandCharacters) {
    struct Case {
        const char* name;
        std::string field;
        std::string expected;
    } cases[] = {
        {"plain", "BSP", "BSP"},
        {"decimal point and blank kept", "12.3 kn", "12.3 kn"},
        {"line end would end a command", "AB\rC\n", "ABC"},
        {"command and sentence framing", "#OS,0$GPRMC*7F!\\", "OS0GPRMC7F"},
        {"delete and escape", std::string("a\x7f") + "b\x1b" + "c", "abc"},
        {"cut to 31", std::string(40, 'x'), std::string(31, 'x')},
    };
    for (const auto& c : cases) {
        char field[kRvxNameSize + 16] = {};  // room past the field: it must not be read
        std::memcpy(field, c.field.data(), std::min(c.field.size(), sizeof field - 1));
        EXPECT_EQ(CleanDisplayText(field, kRvxNameSize), c.expected) << c.name;
    }
}

}  // namespace

namespace {

// The child counts mismatches into its exit status, capped at 99, and exits with 100 if it cannot
// take the lock.
TEST(PublishTest, SecondProcessReadsEveryVariableAndThePositions) {
    TempDataFolder tmp;
    ShellState state;
    ShmTestName shm;
    const int count = g_variables.Count();
    ASSERT_GT(count, 66);
    for (int i = 0; i < count; ++i) SetVariableValue(i, 0.25f * i);
    SetVariableValue(3, kNoValue);
    g_navWaypoint.SetLat(30'600'000);  // 85 degrees
    g_navWaypoint.SetLon(-450'000);    // 1.25 degrees west
    g_gpsPosition.SetLat(18'180'000);  // 50.5
    g_gpsPosition.SetLon(360'000);
    g_estimatedPosition.SetLat(-1);
    g_currentPosition = &g_gpsPosition;
    g_otherBoatPosition.SetLat(-12'060'000);  // 33.5 south
    g_otherBoatPosition.SetLon(54'360'000);   // 151 east

    PublishSharedMemory();

    pid_t pid = fork();
    if (pid == 0) {
        ShMem_Detach();  // map the segment afresh, as another program does
        int bad = 0;
        int32_t status = -1;
        ShMem_Lock(&status);
        if (status != 0) _exit(100);
        float lat = 0, lon = 0;
        Rvx_GetWaypoint(&status, &lat, &lon);
        bad += !(status && lat == 85.0f && lon == -1.25f);
        Rvx_GetPosition(&status, &lat, &lon);
        bad += !(status && lat == 50.5f && lon == 1.0f);
        Rvx_GetOBPos(&status, &lat, &lon);
        bad += !(status && lat == -33.5f && lon == 151.0f);
        for (int i = 0; i < count; ++i) {
            float v = 0;
            Rvx_Read(&status, i, &v);
            const float expected = i == 3 ? kNoValue : 0.25f * i;
            bad += !(status && v == expected);
        }
        float beyond = 0;
        Rvx_Read(&status, count, &beyond);
        bad += status != 0;  // nothing beyond the table
        ShMem_UnLock(&status);
        // _exit leaves the child without running the parent's exit handlers.
        _exit(bad > 99 ? 99 : bad);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

}  // namespace
