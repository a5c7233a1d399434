/*
 * Checks how competitor data moves through a data folder. CompetitorInfo opens the folder's
 * competitor list, and LoadFile reads either a report of semicolon-separated fixes or a file of
 * typed positions. It fills text rows for display and adds each fix to the boat's track file. The
 * list writer and reader must also round-trip names that contain blanks.
 */
#include "CompetitorInfo.h"
#include "CompetitorList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ScopedTimeZone.h"
#include "TestSupport.h"
#include "TimeOnTime.h"

namespace {

// Positions count 360000 units per degree, so 28 units west at 9 minutes (54000 units) north gives
// a bearing of atan(28 / 54000) = 0.030 degrees west of north, that is 359.970.
constexpr int32_t kDegree = 360000;

// The first 4 bytes of a track file are read in native byte order as the first fix's time; a file
// shorter than that gives 0.
int32_t FirstFixTime(const std::filesystem::path& track) {
    const std::string bytes = ReadFile(track);
    int32_t t = 0;
    if (bytes.size() >= 4) std::memcpy(&t, bytes.data(), 4);
    return t;
}

class CompetitorTracksTest : public ::testing::Test {
protected:
    TempDataFolder data;
    const position mark{0, 0};
};

TEST_F(CompetitorTracksTest, BearingsThatRoundTo360ShowAsNorth) {
    // The own boat on the equator; the others 9 NM north and a little west of it.
    data.Write("competitors.txt",
               "  1 Own own.dat   1 1  5 0 0 0 \n"
               "  2 Near near.dat   2 0  5 0 0 0 \n"
               "  3 Far far.dat   3 0  5 0 0 0 \n");
    CompetitorInfo info;
    ASSERT_TRUE(info.Open(data.Path()));
    // This first load gives every boat a fix; the second load's bearings and runs are worked out
    // from these.
    const std::string lines =
        "1;1;0,00.0N;0,00.0E;0905;13NOV25;0;0;0;0\n"
        "2;2;0,09.0N;0,00.0E;0905;13NOV25;0;0;0;0\n"
        "3;3;0,09.0N;0,00.0E;0905;13NOV25;0;0;0;0\n";
    ASSERT_EQ(info.LoadFile(data.Write("r.txt", lines), mark, mark), CompetitorInfo::kLoaded);
    // Longitudes a few units west, written straight as the report's minutes would round them.
    const std::string west =
        "1;1;0,00.0N;0,00.0E;0905;13NOV25;0;0;0;0\n"
        "2;2;0,09.0N;0,00.00466667W;0906;13NOV25;0;0;0;0\n"   // 28 units: 359.970 degrees
        "3;3;0,09.0N;0,00.0095W;0906;13NOV25;0;0;0;0\n";      // 57 units: 359.940 degrees
    ASSERT_EQ(info.LoadFile(data.Write("w.txt", west), mark, mark), CompetitorInfo::kLoaded);
    const auto& rows = info.Rows();
    ASSERT_EQ(rows.size(), 3u);
    // Column 12 is the bearing from the own boat at one decimal: 359.97 rounds to 360.0 and is
    // shown as 000.0, while 359.94 stays 359.9.
    EXPECT_EQ(rows[1][12], "000.0") << "359.97 from the own boat";
    EXPECT_EQ(rows[2][12], "359.9") << "359.94 from the own boat";
    // Column 6 is the run since the boat's previous fix, which moved it only west.
    EXPECT_EQ(rows[1][6], "270.0") << "the run from the fix before: due west";
}

TEST_F(CompetitorTracksTest, TypedPositionsAreKeptInUtcReportsInLocalTime) {
    // EST5 is five hours behind UTC with no summer time, so 09:05 local becomes 14:05 UTC.
    ScopedTimeZone zone("EST5");
    data.Write("competitors.txt", "  1 Alpha a.dat   1 0  5 0 0 0 \n  2 Bravo b.dat   2 0  5 0 0 0 \n");
    CompetitorInfo info;
    ASSERT_TRUE(info.Open(data.Path()));
    const std::string typed =
        FormatManualPositions({{"1", "5030.0000N", "00100.0000W"}}, 2025, 11, 13, 11, 0);
    ASSERT_EQ(info.LoadFile(data.Write("boats/p2511131100.txt", typed), mark, mark),
              CompetitorInfo::kLoaded);
    // The typed time is shown unchanged, yet the track stores that same clock time as UTC seconds,
    // with no zone shift.
    EXPECT_EQ(info.Rows()[0][2], "13/11 11:00") << "shown as typed";
    EXPECT_EQ(FirstFixTime(data.Path() / "boats" / "a.dat"),
              UtcSeconds(SystemTime{2025, 11, 0, 13, 11, 0, 0, 0}));

    ASSERT_EQ(info.LoadFile(data.Write("r.txt", "1;2;50,00.0N;001,00.0W;0905;13NOV25;0;0;0;0\n"),
                            mark, mark),
              CompetitorInfo::kLoaded);
    EXPECT_EQ(FirstFixTime(data.Path() / "boats" / "b.dat"),
              UtcSeconds(SystemTime{2025, 11, 0, 13, 14, 5, 0, 0}))
        << "09:05 local is 14:05 UTC";
}

TEST_F(CompetitorTracksTest, NamesWrittenWithUnderscoresReadBackWithBlanks) {
    // The sixth field of a row marks the own boat when it is not empty.
    const std::vector<CompetitorListRow> typed = {{"Blue Moon", "", "", "", "", ""},
                                                  {"Big  Red One", "", "", "", "", "x"}};
    ASSERT_TRUE(WriteCompetitorList(data.Path() / "competitors.txt", typed));
    std::vector<CompetitorListEntry> read;
    ASSERT_TRUE(ReadCompetitorList(data.Path() / "competitors.txt", read));
    // The written file holds a legend besides the two boats, and the reader must pass over it.
    ASSERT_EQ(read.size(), 2u) << "the legend is never read as boats";
    EXPECT_EQ(read[0].name, "Blue Moon");
    EXPECT_EQ(read[1].name, "Big  Red One");
    // The second boat's file name, code and symbol are not typed; the expected values are
    // boat2.dat, code 2 and symbol 5.
    EXPECT_EQ(read[1].file, "boat2.dat");
    EXPECT_TRUE(read[1].own);
    EXPECT_EQ(read[1].code, "2");
    EXPECT_EQ(read[1].symbol, 5);
}

}  // namespace
