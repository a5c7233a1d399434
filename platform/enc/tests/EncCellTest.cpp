/*
 * Checks the S-57 cell writer and reader against each other and against GDAL's ogrinfo tool. The
 * shared test cell is written into a per-process temporary folder, read back and compared object
 * by object. Plain text files, missing files and unknown object classes or attribute codes must be
 * refused, with the offending name in the message. A last test reads the sample data folder's
 * Hanko cell.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "EncCell.h"
#include "EncTestCell.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

class EncCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("enc_cell_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_path = (m_dir / "FI4TEST.000").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
    std::string m_path;
};

// Returns the first feature of the class, or nullptr; callers check it with ASSERT_NE before using
// it.
const enc::Feature* Find(const enc::Cell& cell, const std::string& cls) {
    for (const auto& f : cell.features)
        if (f.objectClass == cls) return &f;
    return nullptr;
}

TEST_F(EncCellTest, WrittenCellReadsBackWithGeometryAndAttributes) {
    enc::testcell::Write(m_path);
    enc::Cell cell;
    std::string error;
    ASSERT_TRUE(enc::ReadCell(m_path, cell, error)) << error;
    EXPECT_EQ(cell.scale, enc::testcell::kScale);
    EXPECT_NEAR(cell.coverage.south, enc::testcell::kSouth, 1e-6);
    EXPECT_NEAR(cell.coverage.east, enc::testcell::kEast, 1e-6);

    const auto* land = Find(cell, "LNDARE");
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->geometry, enc::Geometry::Area);
    EXPECT_EQ(land->name, "Testholm");
    // North 59.89 and west 23.01 are the corners of the land box in EncTestCell, so the feature
    // that is read back carries its ring's extent in box.
    EXPECT_NEAR(land->box.north, 59.89, 1e-6);
    EXPECT_NEAR(land->box.west, 23.01, 1e-6);

    const auto* contour = Find(cell, "DEPCNT");
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->geometry, enc::Geometry::Line);
    EXPECT_DOUBLE_EQ(contour->value, 10.0);

    const auto* buoy = Find(cell, "BOYLAT");
    ASSERT_NE(buoy, nullptr);
    // The colour code comes back as the attribute's text, not as a number.
    EXPECT_EQ(buoy->colour, "3");
    EXPECT_NEAR(buoy->parts[0][0].lat, enc::testcell::kBuoy.lat, 1e-7);
    EXPECT_NEAR(buoy->parts[0][0].lon, enc::testcell::kBuoy.lon, 1e-7);

    const auto* light = Find(cell, "LIGHTS");
    ASSERT_NE(light, nullptr);
    EXPECT_DOUBLE_EQ(light->sector1, 180.0);
    EXPECT_DOUBLE_EQ(light->sector2, 270.0);

    const auto* sounding = Find(cell, "SOUNDG");
    ASSERT_NE(sounding, nullptr);
    // This tolerance is wider than the one for positions: the depth only needs to come back within
    // 0.1.
    EXPECT_NEAR(sounding->value, 12.0, 0.1);
}

// GDAL's own command-line reader sees the same objects: the file is a proper S-57 cell.
TEST_F(EncCellTest, GdalToolsReadTheWrittenCell) {
    enc::testcell::Write(m_path);
    // -ro opens the file read-only, -so prints only a summary and -al covers every layer. Stderr
    // is discarded, so only the summary is searched.
    const std::string command = "ogrinfo -ro -so -al '" + m_path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    for (const char* layer : {"LNDARE", "DEPCNT", "BOYLAT", "LNDMRK", "LIGHTS", "SOUNDG"})
        EXPECT_NE(out.find(std::string("Layer name: ") + layer), std::string::npos) << layer;
    // ogrinfo writes the extent as (west, south) - (east, north), which here is kWest, kSouth,
    // kEast, kNorth.
    EXPECT_NE(out.find("Extent: (23.000000, 59.800000) - (23.300000, 59.900000)"), std::string::npos)
        << out;
}

TEST_F(EncCellTest, FilesThatAreNotCellsAreRefused) {
    { std::FILE* f = std::fopen(m_path.c_str(), "w"); std::fputs("not a chart", f); std::fclose(f); }
    enc::Cell cell;
    std::string error;
    EXPECT_FALSE(enc::ReadCell(m_path, cell, error));
    // The message must name the file that was refused. For the missing file, only the failure is
    // checked.
    EXPECT_NE(error.find("FI4TEST.000"), std::string::npos);
    EXPECT_FALSE(enc::ReadCell((m_dir / "missing.000").string(), cell, error));
}

TEST_F(EncCellTest, WriterRefusesUnknownClassesAndAttributes) {
    std::string error;
    // The fields, in order, are: object class, geometry, parts (one part of one point), attributes
    // and depths.
    EXPECT_FALSE(enc::WriteCell(m_path, 50000,
                                {{"NOSUCH", enc::Geometry::Point, {{{59.8, 23.0}}}, {}, {}}}, error));
    EXPECT_NE(error.find("NOSUCH"), std::string::npos);
    EXPECT_FALSE(enc::WriteCell(m_path, 50000,
                                {{"BOYLAT", enc::Geometry::Point, {{{59.8, 23.0}}}, {{"XXXXXX", "1"}}, {}}},
                                error));
    EXPECT_NE(error.find("XXXXXX"), std::string::npos);
}

}  // namespace

namespace {

// The sample data folder's cell of the waters off Hanko reads with its coverage and coastline.
TEST(SampleCell, HankoCellReadsWithItsLandAndName) {
    enc::Cell cell;
    std::string error;
    ASSERT_TRUE(enc::ReadCell((SampleDataDir() / "charts" / "VT3HANKO.000").string(), cell, error)) << error;
    // These values match the generator's kCellScale, kSouth and kEast.
    EXPECT_EQ(cell.scale, 100000);
    EXPECT_NEAR(cell.coverage.south, 59.5, 1e-6);
    EXPECT_NEAR(cell.coverage.east, 24.5, 1e-6);
    int land = 0, coast = 0;
    bool hanko = false;
    for (const auto& f : cell.features) {
        // A bool adds as 0 or 1, so these lines count the land areas and coastline pieces.
        land += f.objectClass == "LNDARE";
        coast += f.objectClass == "COALNE";
        hanko = hanko || f.name == "Hanko";
    }
    EXPECT_GT(land, 100);
    EXPECT_GT(coast, 100);
    EXPECT_TRUE(hanko);
}

}  // namespace
