#include "Profile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"

TEST(ProfileTest, SectionsAndKeysMatchWithoutRegardToCase) {
    TempDataFolder tmp;
    const auto ini = tmp.Root() / "case.ini";
    {
        std::ofstream out(ini);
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
        ASSERT_TRUE(p.WriteInt("Polars", "FILE1", 3));
        ASSERT_TRUE(p.WriteInt("comms", "verbose", 1));
        ASSERT_TRUE(p.DeleteKey("COMMS", "Verbose"));
    }
    Profile again(ini);
    EXPECT_EQ(again.GetInt("polars", "file1", 0), 3);
    EXPECT_EQ(again.GetInt("comms", "verbose", -1), -1);
    EXPECT_EQ(ReadFile(ini).find("FILE1"), std::string::npos) << "first spelling of a key stays";
}

TEST(ProfileTest, AppProfileFollowsVeltraneIni) {
    TempDataFolder tmp;
    EXPECT_EQ(AppProfilePath(), tmp.Root() / "Veltrane.ini");
    EXPECT_EQ(GetProfileString("data files", "path"), tmp.Path().string());
    ASSERT_TRUE(WriteProfileInt("comms", "TCPTimeout", 5));
    ResetAppProfile();
    EXPECT_EQ(GetProfileInt("COMMS", "tcptimeout", 0), 5);
}
