/*
 * Checks the ".geo" helpers: the file's path derived from an image path, points and a grid record
 * written and read back, and how short, missing or unwritable files behave. The asserted sizes fix
 * the layout: a 68-byte header, 40 bytes per point and 12 more for a grid record.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GeoFile.h"
#include "TestSupport.h"

namespace {

TEST(GeoFile, PathReplacesOnlyTheTextAfterTheLastDot) {
    struct Case {
        const char* image;
        const char* geo;
    } cases[] = {{"C:\\charts.old\\bay.1999.jpg", "C:\\charts.old\\bay.1999.geo"},
                 {"/data/charts.old/bay.1999.jpg", "/data/charts.old/bay.1999.geo"},
                 {"/data/charts.old/bay", "/data/charts.old/bay.geo"},
                 {"chart.gif", "chart.geo"}};
    // The third case shows that only a dot in the file name counts: with a dot only in the folder
    // "charts.old", ".geo" is appended.
    for (const auto& c : cases) EXPECT_EQ(geofile::PathFor(c.image), c.geo) << c.image;
}

TEST(GeoFile, PointsAndGridRoundTripWithTheirSizes) {
    TempDataFolder data;
    const std::string path = (data.Path() / "a.geo").string();
    GeoRefPoint in[3];
    in[0] = {10, 20, position(21528000, 8424000)};
    in[1] = {300, 25, position(21530000, -64800000)};
    in[2] = {150, 400, position(-100, 64799999)};
    ASSERT_TRUE(geofile::Write(path, 3, in, 3, nullptr));
    EXPECT_EQ(std::filesystem::file_size(path), 68u + 3 * 40u);
    EXPECT_EQ(geofile::FindType(path), 3);
    GeoRefPoint out[3];
    ASSERT_TRUE(geofile::ReadPoints(path, 3, out));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].x, in[i].x);
        EXPECT_EQ(out[i].y, in[i].y);
        EXPECT_TRUE(out[i].pos == in[i].pos) << i;
    }

    const GridOptions grid{3, 2.5f, 7.25f};
    // Rewriting with two points and a grid record replaces the earlier file, so its size goes from
    // 68 + 120 = 188 to 68 + 80 + 12 = 160 bytes.
    ASSERT_TRUE(geofile::Write(path, 6, in, 2, &grid));
    EXPECT_EQ(std::filesystem::file_size(path), 68u + 2 * 40u + 12u);
    GridOptions back;
    ASSERT_TRUE(geofile::ReadGrid(path, back));
    EXPECT_EQ(back.gridType, 3);
    EXPECT_FLOAT_EQ(back.meridianSpacing, 2.5f);
    EXPECT_FLOAT_EQ(back.parallelSpacing, 7.25f);
    EXPECT_FALSE(geofile::ReadPoints(path, 3, out));  // a record short
}

TEST(GeoFile, ShortOrMissingFilesHaveTypeZero) {
    TempDataFolder data;
    // Sixty-seven bytes is one short of the header, so no type is read.
    data.Write("short.geo", std::string(67, '\x03'));
    EXPECT_EQ(geofile::FindType((data.Path() / "short.geo").string()), 0);
    EXPECT_EQ(geofile::FindType((data.Path() / "missing.geo").string()), 0);
    // Write does not create the missing folders, so it fails.
    EXPECT_FALSE(geofile::Write((data.Path() / "no" / "such" / "x.geo").string(), 3, nullptr, 0, nullptr));
}

}  // namespace
