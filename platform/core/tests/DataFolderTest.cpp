#include "DataFolder.h"

#include <gtest/gtest.h>

#include "Profile.h"
#include "TestSupport.h"

TEST(DataFolderTest, DataFolderComesFromTheProfile) {
    TempDataFolder tmp;
    EXPECT_EQ(DataFolder(), tmp.Path());
    WriteProfileString("data files", "path", "data");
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
    for (const auto& c : cases) EXPECT_EQ(DataFile(c.name), tmp.Path() / c.expected) << c.name;
}
