/*
 * Tests how data and log paths are worked out from the profile. The data folder comes from the
 * "path" setting. Names written with backslashes are matched to real entries without regard to
 * case and kept inside the data folder. The log folder comes from "logdir" and is made only on
 * request. Log file names are cut down to their last component.
 */
#include "DataFolder.h"

#include <gtest/gtest.h>

#include "Profile.h"
#include "TestSupport.h"

TEST(DataFolderTest, DataFolderComesFromTheProfile) {
    TempDataFolder tmp;
    EXPECT_EQ(DataFolder(), tmp.Path());
    WriteProfileString("data files", "path", "data");
    // A relative setting is taken from the program's folder, not from the data folder it replaces.
    EXPECT_EQ(DataFolder(), ProgramFolder() / "data");
}

TEST(DataFolderTest, BackslashNamesAreSplitAndFoundWithoutRegardToCase) {
    TempDataFolder tmp;
    tmp.Write("Calibs/SVCALS.TXT", "x");
    tmp.Write("j_vars06.d", "y");
    struct Case {
        const char* name;
        const char* expected;  // relative to the data folder
    } cases[] = {
        {"Calibs\\svcals.txt", "Calibs/SVCALS.TXT"},
        {"calibs/svcals.txt", "Calibs/SVCALS.TXT"},
        {"\\J_VARS06.D", "j_vars06.d"},
        {"j_vars06.d", "j_vars06.d"},
        {"Filters\\damping.txt", "Filters/damping.txt"},  // missing: kept as written
        {"..\\..\\etc\\passwd", "etc/passwd"},           // never leaves the folder
    };
    // Each name is split at backslashes and slashes, and each part is matched against what exists.
    // A part that matches nothing stays as written, and ".." parts are dropped rather than
    // followed.
    for (const auto& c : cases) EXPECT_EQ(DataFile(c.name), tmp.Path() / c.expected) << c.name;
}

TEST(DataFolderTest, LogFolderDefaultsToLogInTheDataFolderAndIsMadeWhenFirstNeeded) {
    TempDataFolder tmp;
    struct Case {
        const char* setting;  // nullptr: no "logdir"
        std::filesystem::path expected;
    } cases[] = {
        {nullptr, tmp.Path() / "log"},
        {"", tmp.Path() / "log"},
        {"races", tmp.Path() / "races"},
        {"..\\elsewhere", tmp.Path() / "elsewhere"},
        {"/var/tmp/veltrane-logs", "/var/tmp/veltrane-logs"},
    };
    for (const auto& c : cases) {
        // Settings carry over from case to case, so the nullptr case has to come first, while no
        // logdir is written yet.
        if (c.setting != nullptr) WriteProfileString("data files", "logdir", c.setting);
        // A relative setting, even one starting with "..", ends up inside the data folder; only an
        // absolute one points elsewhere.
        EXPECT_EQ(LogFolder(), c.expected) << (c.setting ? c.setting : "(none)");
    }

    WriteProfileString("data files", "logdir", "");
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "log")) << "not made by asking for it";
    ASSERT_TRUE(EnsureLogFolder());
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path() / "log"));
    EXPECT_TRUE(EnsureLogFolder()) << "an existing folder is fine";

    // A plain file at the log folder's path makes creation fail instead of being taken for the
    // folder.
    tmp.Write("blocked", "a file where the folder should be");
    WriteProfileString("data files", "logdir", "blocked");
    EXPECT_FALSE(EnsureLogFolder());
}

TEST(DataFolderTest, LogFileNamesArePlainNamesInsideTheLogFolder) {
    TempDataFolder tmp;
    const auto log = tmp.Path() / "log";
    struct Case {
        const char* name;
        std::filesystem::path expected;
    } cases[] = {
        {"race.log", log / "race.log"},
        {"..\\..\\etc\\passwd", log / "passwd"},
        {"/etc/passwd", log / "passwd"},
        {"sub/race.log", log / "race.log"},
        {"..", {}},
        {"logs/", {}},
        {"", {}},
    };
    // Only the last component is kept. A name with no usable last component, such as "..", a
    // trailing slash or nothing at all, gives an empty path.
    for (const auto& c : cases) EXPECT_EQ(LogFilePath(c.name), c.expected) << c.name;
}
