/*
 * Tests WriteFileAtomically, WriteFileOrTell and ReplaceFile in real temporary folders. A
 * successful write replaces the contents and clears the reason. A failed one leaves the target as
 * it was, reports strerror of the system's error, and leaves no temporary file behind. EntriesIn
 * counts a folder's entries, so a stray temporary file shows up as one entry too many.
 */
#include "AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {
int EntriesIn(const fs::path& folder) {
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    return entries;
}
}  // namespace

TEST(AtomicFileTest, ReplacesContentsAndLeavesNoTemporaryFile) {
    TempDataFolder tmp;
    const auto file = tmp.Write("a.d", "old contents\n");
    std::string why = "left from before";
    // why starts out non-empty, so the check below proves a success clears it rather than leaving
    // it untouched.
    ASSERT_TRUE(WriteFileAtomically(file, "new\n", &why));
    EXPECT_EQ(ReadFile(file), "new\n");
    EXPECT_EQ(why, "") << "no reason after a write that succeeded";
    // One entry: the file itself, with nothing beside it.
    EXPECT_EQ(EntriesIn(tmp.Path()), 1);
}

TEST(AtomicFileTest, AFailedWriteKeepsWhatWasThereAndGivesTheSystemsReason) {
    struct Case {
        const char* name;
        bool asUserOnly;  ///< root writes into a read-only folder
        int error;
    };
    const Case cases[] = {
        {"a folder of the file's name in its place", false, EISDIR},
        {"a missing folder", false, ENOENT},
        {"a read-only folder", true, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root ignores folder permissions, so the read-only case is skipped when running as root.
        if (c.asUserOnly && geteuid() == 0) continue;
        TempDataFolder tmp;
        fs::path file = tmp.Path() / "a.d";
        // Each case builds its own obstacle: a folder at the file's path, a parent folder that
        // does not exist, or an existing file in a folder made read-only with 0500.
        switch (c.error) {
            case EISDIR: fs::create_directory(file); break;
            case ENOENT: file = tmp.Path() / "missing" / "a.d"; break;
            default:
                tmp.Write("a.d", "old\n");
                chmod(tmp.Path().c_str(), 0500);
                break;
        }
        std::string why;
        EXPECT_FALSE(WriteFileAtomically(file, "new\n", &why));
        // Write permission is given back right after the call, so the folder is left writable
        // whatever the checks find.
        chmod(tmp.Path().c_str(), 0700);
        EXPECT_EQ(why, std::strerror(c.error));
        if (c.error == EISDIR) {
            EXPECT_TRUE(fs::is_directory(file)) << "the folder stays";
        }
        if (c.error == EACCES) {
            EXPECT_EQ(ReadFile(file), "old\n");
        }
        // In the missing-folder case the data folder stays empty, because nothing could be created
        // under a parent that does not exist.
        EXPECT_EQ(EntriesIn(tmp.Path()), c.error == ENOENT ? 0 : 1) << "no temporary file left";
    }
}

TEST(AtomicFileTest, WriteFileOrTellNamesTheFileAndTheReason) {
    TempDataFolder tmp;
    RecordingUi ui;
    const fs::path file = tmp.Path() / "route.d";
    fs::create_directory(file);
    EXPECT_FALSE(WriteFileOrTell(file, "x"));
    // The failure is expected as exactly one message, holding the full path and the system's
    // reason and marked with the error icon.
    const auto messages = ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Cannot write the file \"" + file.string() + "\": " + std::strerror(EISDIR));
    EXPECT_TRUE(messages[0].style & MB_ICONERROR);

    EXPECT_TRUE(WriteFileOrTell(tmp.Path() / "other.d", "x"));
    EXPECT_TRUE(ui.TakeMessages().empty()) << "a write that succeeds says nothing";
}

TEST(AtomicFileTest, ReplaceFileGivesTheReasonItFailed) {
    TempDataFolder tmp;
    const auto source = tmp.Write("new.d", "new\n");
    const fs::path target = tmp.Path() / "old.d";
    fs::create_directory(target);
    fs::create_directory(target / "inside");  // a folder that is not empty cannot be replaced
    std::string why;
    EXPECT_FALSE(ReplaceFile(source, target, &why));
    EXPECT_FALSE(why.empty());
    // The same why is passed again, so the empty result shows that a success clears the earlier
    // reason.
    EXPECT_TRUE(ReplaceFile(source, tmp.Path() / "moved.d", &why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(ReadFile(tmp.Path() / "moved.d"), "new\n");
}
