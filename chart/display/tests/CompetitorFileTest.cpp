/*
 * Tests reading the competitors.txt list and the binary position files it names under boats/.
 * Records builds those files as three 32-bit values per record, low byte first, 12 bytes each. The
 * cases cover field parsing, a list ending at a line with another field count, refusal of file
 * names that leave the folder, and empty results for a missing list or short files.
 */
#include "CompetitorFile.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Each value is written as four bytes, low byte first, so a record is 12 bytes.
std::string Records(std::initializer_list<std::array<int32_t, 3>> records) {
    std::string out;
    for (const auto& r : records)
        for (int32_t v : r)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

TEST(CompetitorFileTest, TheRaceToolsFileGivesExactlyItsCompetitors) {
    TempDataFolder tmp;
    tmp.Write("competitors.txt",
              "  1 Aalto boat1.dat  12 1  5 300 0 0 \n"
              "  2 boat2 boat2.dat  14 0  5 0 128 255 \n"
              "\n"
              "========================================\n"
              "Parameters:\n"
              "1 identifier\n");
    tmp.Write("boats/boat1.dat", Records({{1, 100, 200}, {2, 110, 210}, {3, 120, 220}}));
    // 36 bytes of records plus 4 extra bytes make 40. Only the three whole records are read, and
    // the trailing bytes are ignored.
    tmp.Write("boats/boat2.dat", Records({{1, 5, 6}, {2, 7, 8}, {3, 9, 10}}) + "1234");
    const auto tracks = ReadCompetitors(tmp.Path());
    ASSERT_EQ(2u, tracks.size());
    EXPECT_EQ(tmp.Path() / "boats" / "boat1.dat", tracks[0].path);
    // 300 keeps its low eight bits, 300 − 256 = 44. Each position takes the second and third
    // values of its record, so the first value is not part of it.
    EXPECT_EQ(44, tracks[0].red) << "colour fields keep their low eight bits";
    EXPECT_EQ(0, tracks[0].green);
    EXPECT_EQ(5, tracks[0].symbol);
    EXPECT_EQ((std::vector<CompetitorPosition>{{100, 200}, {110, 210}, {120, 220}}),
              tracks[0].positions);
    EXPECT_EQ(128, tracks[1].green);
    EXPECT_EQ(255, tracks[1].blue);
    EXPECT_EQ(3u, tracks[1].positions.size()) << "40 bytes: three whole records";
}

TEST(CompetitorFileTest, ALineOfAnotherFieldCountEndsTheList) {
    TempDataFolder tmp;
    tmp.Write("competitors.txt",
              "  1 Aalto boat1.dat  12 1  5 1 2 3 \r\n"
              "  2 Blue Moon boat2.dat  14 0  5 1 2 3 \n"
              "  3 Cirrus boat3.dat  14 0  5 1 2 3 \n");
    const auto tracks = ReadCompetitors(tmp.Path());
    ASSERT_EQ(1u, tracks.size());
    EXPECT_TRUE(tracks[0].positions.empty()) << "no position file: no positions";
    EXPECT_EQ(3, tracks[0].blue);
}

TEST(CompetitorFileTest, FileNamesThatLeaveTheBoatsFolderAreRefused) {
    const struct { const char* name; bool plain; } cases[] = {
        {"boat1.dat", true},  {"../secret", false}, {"..", false},       {"a/b.dat", false},
        {"a\\b.dat", false},  {"/etc/passwd", false}, {"x..y", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.plain, IsPlainFileName(c.name)) << c.name;

    TempDataFolder tmp;
    tmp.Write("competitors.txt",
              "  1 Aalto ../competitors.txt  12 1  5 1 2 3 \n"
              "  2 Boreas boats2.dat  14 0  5 1 2 3 \n");
    tmp.Write("boats/boats2.dat", Records({{1, 5, 6}}));
    const auto tracks = ReadCompetitors(tmp.Path());
    // Only the competitor with the refused name is dropped; the next line is still read.
    ASSERT_EQ(1u, tracks.size()) << "the refused competitor is left out, the rest read";
    EXPECT_EQ(1u, tracks[0].positions.size());
}

TEST(CompetitorFileTest, NoListNoCompetitorsAndShortFilesNoPositions) {
    TempDataFolder tmp;
    EXPECT_TRUE(ReadCompetitors(tmp.Path()).empty());
    // 11 bytes are short of one 12-byte record, so no positions are read.
    tmp.Write("boats/short.dat", "12345678901");
    EXPECT_TRUE(ReadCompetitorPositions(tmp.Path() / "boats" / "short.dat").empty());
    tmp.Write("boats/three.dat", Records({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
    EXPECT_EQ(3u, ReadCompetitorPositions(tmp.Path() / "boats" / "three.dat").size());
}

}  // namespace
