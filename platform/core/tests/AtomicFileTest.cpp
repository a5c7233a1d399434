#include "AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"

TEST(AtomicFileTest, ReplacesContentsAndLeavesNoTemporaryFile) {
    TempDataFolder tmp;
    const auto file = tmp.Write("a.d", "old contents\n");
    ASSERT_TRUE(WriteFileAtomically(file, "new\n"));
    EXPECT_EQ(ReadFile(file), "new\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFileTest, FailedWriteKeepsTheOldFile) {
    if (geteuid() == 0) {
        // Root writes into read-only folders; use a folder that does not exist instead.
        TempDataFolder tmp;
        EXPECT_FALSE(WriteFileAtomically(tmp.Path() / "missing" / "a.d", "x"));
        return;
    }
    TempDataFolder tmp;
    const auto file = tmp.Write("a.d", "old\n");
    chmod(tmp.Path().c_str(), 0500);
    EXPECT_FALSE(WriteFileAtomically(file, "new\n"));
    chmod(tmp.Path().c_str(), 0700);
    EXPECT_EQ(ReadFile(file), "old\n");
}
