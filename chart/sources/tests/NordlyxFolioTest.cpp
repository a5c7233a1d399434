// The folio: built from the catalogue and by scanning, loaded, and the best chart for a view.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "NordlyxEngine.h"
#include "NordlyxFixtures.h"

using namespace nordlyx;
using nxtest::BoxChart;
using nxtest::TempFolder;

namespace {

// Degrees to 1e-7 degree.
constexpr int32_t D(double deg) { return int32_t(deg * 1e7); }

// A world chart, a regional chart, two harbour charts (one of them equal in scale to a third)
// and a chart across 180 degrees.
std::vector<ChartDescription> Set() {
    // FIJI's west edge, 177, lies east of its east edge, -178, so it is marked as crossing and its
    // width set by hand to the 5 degrees from 177 to 182.
    return {
        BoxChart("nxworld", D(-179.9), D(-80), D(179.9), D(80), 10000000),
        BoxChart("GULF", D(20), D(58), D(30), D(61), 500000),
        BoxChart("HANKO", D(22.8), D(59.7), D(23.2), D(59.9), 20000),
        BoxChart("HANKO2", D(22.9), D(59.75), D(23.3), D(59.95), 20000),
        BoxChart("ARCHIP", D(22), D(59.5), D(24), D(60.2), 100000),
        [] {
            ChartDescription s = BoxChart("FIJI", D(177), D(-20), D(-178), D(-15), 200000);
            s.crossing = 1;
            s.width = D(5);
            return s;
        }(),
    };
}

// The name starts as "x", so a failed search yields exactly "-" only when BestChart also emptied
// the name.
std::string Best(const NordlyxEngine& nx, double w, double lat1, double e, double lat2) {
    int32_t rect[4] = {D(w), D(lat1), D(e), D(lat2)};
    char name[9] = "x";
    if (nx.BestChart(rect, name) != 1) return "-" + std::string(name);
    return name;
}

TEST(NordlyxFolio, CatalogueAndScanGiveTheSameBestCharts) {
    struct Case {
        double w, s, e, n;
        const char* best;
    } cases[] = {
        {23.0, 59.8, 23.1, 59.85, "HANKO"},   // in both harbour charts: the first of equal scale
        {23.0, 59.85, 23.1, 59.76, "HANKO"},  // latitudes given the other way round
        {23.1, 59.8, 23.25, 59.85, "HANKO2"},
        {22.5, 59.6, 23.5, 60.0, "ARCHIP"},
        {25, 59, 26, 60, "GULF"},
        {-10, 40, 10, 50, "nxworld"},
        {178, -18, -179, -16, "FIJI"},        // across 180 degrees
        {-179.5, -18, -179, -16, "FIJI"},
        {10, 85, 11, 86, "-"},                // outside every chart: no chart, empty name
    };
    TempFolder dir;
    nxtest::WriteSet(dir.Path(), Set());
    NordlyxEngine fromCatalogue, byScan;
    // The catalogue folder and the scan folder hold the same six charts, so each case must give
    // one answer both ways.
    ASSERT_EQ(6, fromCatalogue.BuildFolioFromCatalogue(dir.Path()));
    ASSERT_EQ(1, fromCatalogue.SetFolioMode(1, dir.Path()));
    ASSERT_EQ(6, int(fromCatalogue.Folio().size()));
    TempFolder scanDir;
    nxtest::WriteSet(scanDir.Path(), Set(), false);
    ASSERT_EQ(6, byScan.BuildFolioByScan(scanDir.Path()));
    ASSERT_EQ(1, byScan.SetFolioMode(1, scanDir.Path()));
    // The first case sits in both harbour charts of scale 20000 and must give the one listed
    // first; the reversed latitudes must give the same chart.
    for (const auto& c : cases) {
        EXPECT_EQ(c.best, Best(fromCatalogue, c.w, c.s, c.e, c.n)) << c.w << " " << c.s;
        EXPECT_EQ(c.best, Best(byScan, c.w, c.s, c.e, c.n)) << c.w << " " << c.s;
    }
}

TEST(NordlyxFolio, ContainmentIsStrict) {
    TempFolder dir;
    nxtest::WriteSet(dir.Path(), Set());
    NordlyxEngine nx;
    ASSERT_EQ(6, nx.BuildFolioFromCatalogue(dir.Path()));
    // The harbour chart's own box is not strictly inside it: the archipelago chart wins.
    EXPECT_EQ("ARCHIP", Best(nx, 22.8, 59.7, 23.2, 59.9));
    // Shrinking the harbour box by 1e-4 degree on every side puts it strictly inside, and the
    // larger-scale chart wins.
    EXPECT_EQ("HANKO", Best(nx, 22.8001, 59.7001, 23.1999, 59.8999));
}

TEST(NordlyxFolio, NoFolioNoChart) {
    NordlyxEngine nx;
    int32_t rect[4] = {0, 0, 1, 1};
    char name[9] = "keep";
    // With no folio, BestChart returns 0 and leaves the name untouched.
    EXPECT_EQ(0, nx.BestChart(rect, name));
    EXPECT_STREQ("keep", name);
}

TEST(NordlyxFolio, AChartMissingFromTheCatalogueIsFoundByTheScan) {
    TempFolder dir;
    auto charts = Set();
    nxtest::WriteSet(dir.Path(), charts);
    // A chart added to the folder after the catalogue was made, with an upper-case extension.
    WriteChart(dir.Path() / "NEWONE.B", BoxChart("NEWONE", D(23.0), D(59.79), D(23.05), D(59.81), 5000));
    NordlyxEngine nx;
    // A file that the catalogue does not list gives -4, while the scan finds all seven, including
    // the one ending in ".B".
    EXPECT_EQ(-4, nx.BuildFolioFromCatalogue(dir.Path()));
    EXPECT_EQ(7, nx.BuildFolioByScan(dir.Path()));
    ASSERT_EQ(1, nx.SetFolioMode(1, dir.Path()));
    // NEWONE, at 1:5000, is the largest scale covering the box.
    EXPECT_EQ("NEWONE", Best(nx, 23.01, 59.795, 23.02, 59.8));
}

TEST(NordlyxFolio, MissingCatalogueAndEmptyFolders) {
    TempFolder dir;
    NordlyxEngine nx;
    EXPECT_EQ(-1, nx.BuildFolioFromCatalogue(dir.Path()));
    EXPECT_EQ(0, nx.BuildFolioByScan(dir.Path()));
    EXPECT_EQ(-1, nx.LoadFolio(dir.Path()));
    // Modes 1 and 2 need a folio and are refused; mode 0 needs none and is accepted.
    EXPECT_EQ(0, nx.SetFolioMode(1, dir.Path()));
    EXPECT_EQ(0, nx.SetFolioMode(2, dir.Path()));
    EXPECT_EQ(1, nx.SetFolioMode(0, dir.Path()));
}

TEST(NordlyxFolio, ChartsOnlyInTheCatalogueAreNotPresent) {
    TempFolder dir;
    auto charts = Set();
    nxtest::WriteSet(dir.Path(), charts);
    std::filesystem::remove(dir.Path() / "HANKO.b");
    NordlyxEngine nx;
    // HANKO is listed in the catalogue but has no file, so only five charts count, and the other
    // harbour chart takes its place.
    ASSERT_EQ(5, nx.BuildFolioFromCatalogue(dir.Path()));
    EXPECT_EQ("HANKO2", Best(nx, 23.0, 59.8, 23.1, 59.85));
}

TEST(NordlyxFolio, AFolioOf65535BytesLoadsAndOneByteMoreIsRefused) {
    for (size_t size : {size_t(65535), size_t(65536)}) {
        TempFolder dir;
        std::vector<uint8_t> bytes(size, 0);
        WriteBytes(dir.Path() / "nx.fol", bytes);
        NordlyxEngine nx;
        if (size == 65535) {
            EXPECT_EQ(1638, nx.LoadFolio(dir.Path()));
            EXPECT_TRUE(nx.FolioLoaded());
        } else {
            EXPECT_EQ(-3, nx.LoadFolio(dir.Path()));
            EXPECT_EQ(9710, nx.ErrorCode());
            EXPECT_FALSE(nx.FolioLoaded());
        }
    }
}

// The folio was opened for writing in its place ("wb"): a write that failed part way left a cut
// folio, and nothing said why it failed.
TEST(NordlyxFolio, AFolioThatCannotBeWrittenKeepsWhatWasThereAndTheReason) {
    TempFolder dir;
    nxtest::WriteSet(dir.Path(), Set());
    std::filesystem::remove(dir.Path() / "nx.fol");
    // A folder named nx.fol cannot be replaced by a file, so every folio write fails.
    std::filesystem::create_directories(dir.Path() / "nx.fol" / "kept");
    NordlyxEngine nx;
    EXPECT_EQ(-2, nx.BuildFolioFromCatalogue(dir.Path()));
    // The reason kept is the system's message for the failed write, here the one for a directory.
    EXPECT_EQ(std::strerror(EISDIR), nx.FolioWriteError());
    EXPECT_EQ(-1, nx.BuildFolioByScan(dir.Path()));
    EXPECT_EQ(std::strerror(EISDIR), nx.FolioWriteError());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "nx.fol" / "kept"));
    // Any entry whose name starts with a dot counts as a leftover temporary file.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE('.', e.path().filename().string()[0]) << "no temporary file left";
    // Written, the reason goes.
    std::filesystem::remove_all(dir.Path() / "nx.fol");
    // A successful write clears the reason kept from the earlier failure.
    EXPECT_EQ(6, nx.BuildFolioFromCatalogue(dir.Path()));
    EXPECT_EQ("", nx.FolioWriteError());
}

TEST(NordlyxFolio, ADamagedCatalogueIsAnError) {
    TempFolder dir;
    auto bytes = EncodeCatalogue({CatalogueEntryOf(BoxChart("A", 0, 0, 10, 10, 1))});
    bytes[kCatalogueHeaderBytes + 63] = 81;
    WriteBytes(dir.Path() / "nx.cat", bytes);
    NordlyxEngine nx;
    // A catalogue whose single entry has one damaged byte is refused with -5 and error 9716.
    EXPECT_EQ(-5, nx.BuildFolioFromCatalogue(dir.Path()));
    EXPECT_EQ(9716, nx.ErrorCode());
}

TEST(NordlyxFolio, ZoomingOutOfTheWholeChartOpensTheNextSmallerScaleChart) {
    TempFolder dir;
    nxtest::WriteSet(dir.Path(), Set());
    NordlyxEngine nx;
    ASSERT_EQ(6, nx.BuildFolioFromCatalogue(dir.Path()));
    ASSERT_EQ(1, nx.SetFolioMode(1, dir.Path()));
    nx.SetWindowSize(0, 0, 400, 300);
    // The name is given in lower case, yet FindChartFile must still find HANKO.b.
    ASSERT_EQ(0, nx.OpenChart(FindChartFile(dir.Path(), "hanko")));
    ASSERT_EQ(1, nx.ZoomFull());
    ASSERT_EQ(1, nx.Zoom(1));
    ChartInfo info;
    ASSERT_EQ(1, nx.GetChartInfo(&info));
    // Zooming out of the whole harbour chart opens ARCHIP at 1:100000, not GULF or the world
    // chart.
    EXPECT_STREQ("ARCHIP", info.name);
}

}  // namespace
