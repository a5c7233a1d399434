/*
 * Tests the ini-style profile. It covers case-blind lookup of sections and keys, defaults for
 * missing or unreadable values, writes that survive reopening and touch only their own lines, the
 * program's own profile file, and the reason kept when a write fails. Each test works in a
 * TempDataFolder, writes the ini file by hand where the exact bytes matter, and compares whole
 * file contents read back.
 */
#include "Profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"

TEST(ProfileTest, SectionsAndKeysMatchWithoutRegardToCase) {
    TempDataFolder tmp;
    const auto ini = tmp.Root() / "case.ini";
    {
        std::ofstream out(ini);
        // CRLF and LF line ends are mixed and blanks surround '=', and all of it must still read
        // back.
        out << "[Comms]\r\nPort = 2,9600,E,7,1\r\nVerbose=1\r\n\n[data files]\npath=/x\n";
    }
    Profile p(ini);
    EXPECT_EQ(p.GetString("comms", "PORT"), "2,9600,E,7,1");
    EXPECT_EQ(p.GetInt("COMMS", "verbose", 0), 1);
    EXPECT_EQ(p.GetString("Data Files", "Path"), "/x");
}

TEST(ProfileTest, MissingOrNonNumericKeysGiveTheDefault) {
    TempDataFolder tmp;
    const auto ini = tmp.Root() / "defaults.ini";
    {
        std::ofstream out(ini);
        out << "[s]\nword=abc\nnum= -42xyz\nhuge=99999999999\n";
    }
    Profile p(ini);
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"missing", 7}, {"word", 7}, {"num", -42}, {"huge", 7}};
    for (const auto& c : cases) EXPECT_EQ(p.GetInt("s", c.key, 7), c.expected) << c.key;
    EXPECT_EQ(p.GetString("nosection", "k", "def"), "def");
}

TEST(ProfileTest, WritesSurviveReopenAndReplaceWithoutRegardToCase) {
    TempDataFolder tmp;
    const auto ini = tmp.Root() / "sub" / "w.ini";
    {
        Profile p(ini);
        ASSERT_TRUE(p.WriteString("polars", "File1", "a.pol"));
        // The second write uses other spellings of section and key, and replaces the first value
        // instead of adding a key.
        ASSERT_TRUE(p.WriteInt("Polars", "FILE1", 3));
        ASSERT_TRUE(p.WriteInt("comms", "verbose", 1));
        // Deleting under a third spelling still finds the key.
        ASSERT_TRUE(p.DeleteKey("COMMS", "Verbose"));
    }
    Profile again(ini);
    EXPECT_EQ(again.GetInt("polars", "file1", 0), 3);
    EXPECT_EQ(again.GetInt("comms", "verbose", -1), -1);
    // The spelling on disk stays "File1", the one first written, whatever spelling later writes
    // use.
    EXPECT_EQ(ReadFile(ini).find("FILE1"), std::string::npos) << "first spelling of a key stays";
}

// The user's own lines stay as they stand: a write changes the line of its key, adds a missing
// key after its section's last key and a missing section at the end, and a deletion takes out
// only the key's lines.
TEST(ProfileTest, WritesChangeOnlyTheirOwnKeys) {
    TempDataFolder tmp;
    const auto ini = tmp.Root() / "notes.ini";
    const std::string original =
        "Notes on this boat's set-up: GPS on COM3\n"
        "\n"
        "; instruments\r\n"
        "[Comms]\r\n"
        "Port = 2,9600,E,7,1\r\n"
        "verbose=0\n"
        "verbose=1\n"
        "not a key line\n"
        "; the laser is not fitted this season\n"
        "\n"
        "[data files]\n"
        "path=/boat/data\n"
        "; end";
    {
        std::ofstream out(ini, std::ios::binary);
        out << original;
    }
    Profile p(ini);
    EXPECT_EQ(p.GetInt("comms", "verbose", -1), 1);  // the last of two counts
    // The line keeps the file's spelling "Port" and its CRLF end, but loses the blanks around '='.
    ASSERT_TRUE(p.WriteString("comms", "PORT", "4,4800,N,8,1"));
    // Every line of the twice-written key is rewritten, so both verbose lines read 0 in the
    // expected text.
    ASSERT_TRUE(p.WriteInt("comms", "verbose", 0));
    // A new key goes right after the section's last key line, ahead of the free text that follows
    // it.
    ASSERT_TRUE(p.WriteInt("comms", "TCPTimeout", 60));
    ASSERT_TRUE(p.WriteString("network", "Greeting", "VLT1"));
    // Deleting the section's only key leaves its header and the lines around it.
    ASSERT_TRUE(p.DeleteKey("data files", "path"));
    // The file had no final newline. Its last line gains one, then a blank line and the new
    // section follow at the end.
    EXPECT_EQ(ReadFile(ini),
              "Notes on this boat's set-up: GPS on COM3\n"
              "\n"
              "; instruments\r\n"
              "[Comms]\r\n"
              "Port=4,4800,N,8,1\r\n"
              "verbose=0\n"
              "verbose=0\n"
              "TCPTimeout=60\n"
              "not a key line\n"
              "; the laser is not fitted this season\n"
              "\n"
              "[data files]\n"
              "; end\n"
              "\n"
              "[network]\n"
              "Greeting=VLT1\n");
    Profile again(ini);
    EXPECT_EQ(again.GetString("COMMS", "port"), "4,4800,N,8,1");
    EXPECT_EQ(again.GetInt("comms", "verbose", -1), 0);
    EXPECT_EQ(again.GetInt("comms", "tcptimeout", 0), 60);
    EXPECT_EQ(again.GetString("data files", "path", "none"), "none");
}

TEST(ProfileTest, ANewProfileHasNoTrailingBlankLine) {
    TempDataFolder tmp;
    const auto ini = tmp.Root() / "new.ini";
    Profile p(ini);
    ASSERT_TRUE(p.WriteInt("comms", "verbose", 1));
    ASSERT_TRUE(p.WriteInt("comms", "comnettype", 2));
    ASSERT_TRUE(p.WriteString("data files", "path", "data"));
    // Sections are parted by one blank line, and the file ends right after its last key.
    EXPECT_EQ(ReadFile(ini), "[comms]\nverbose=1\ncomnettype=2\n\n[data files]\npath=data\n");
}

TEST(ProfileTest, AppProfileFollowsVeltraneIni) {
    TempDataFolder tmp;
    // The program's profile lives in the TempDataFolder's root, and its data path names the
    // temporary data folder.
    EXPECT_EQ(AppProfilePath(), tmp.Root() / "Veltrane.ini");
    EXPECT_EQ(GetProfileString("data files", "path"), tmp.Path().string());
    ASSERT_TRUE(WriteProfileInt("comms", "TCPTimeout", 5));
    ResetAppProfile();
    // The value is read again after ResetAppProfile, under other spellings of section and key.
    EXPECT_EQ(GetProfileInt("COMMS", "tcptimeout", 0), 5);
}

TEST(ProfileTest, AWriteThatFailsGivesTheSystemsReasonAndTheNextOneClearsIt) {
    TempDataFolder tmp;
    const auto ini = tmp.Root() / "blocked.ini";
    std::filesystem::create_directory(ini);  // a folder of the file's name in its place
    Profile p(ini);
    EXPECT_FALSE(p.WriteInt("s", "k", 1));
    // The reason kept is strerror of the error the system gave.
    EXPECT_EQ(p.LastWriteError(), std::strerror(EISDIR));
    EXPECT_TRUE(std::filesystem::is_directory(ini)) << "the folder stays";
    std::filesystem::remove(ini);
    // Once the folder is gone, the same Profile writes again and the kept reason goes back to
    // empty.
    EXPECT_TRUE(p.WriteInt("s", "k", 2));
    EXPECT_EQ(p.LastWriteError(), "");
}
