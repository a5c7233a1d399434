// The folio files: reading "mtfolios.d" and the folio files into the tree, and rebuilding them
// from the chart folders.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CNumbers.h"
#include "MapTechChartSet.h"
#include "MapTechFixtures.h"
#include "MapTechFolios.h"
#include "MtSdk.h"
#include "TestSupport.h"

using namespace maptest;

namespace {

// ParseFolioLine takes the kind from the first character and the last six fields from the end of
// the line, so a path holding commas survives. Coverage is the reciprocal of the scale: 100000
// gives 1e-5 and 25000 gives 4e-5. A line lacking a field, with a scale of zero or less, with a
// non-number or with no path is refused, as is an empty line.
TEST(FolioLine, KindFromTheFrontAndSixFieldsFromTheBack) {
    const struct {
        const char* line;
        bool read;
        const char* path;
        int32_t west, north, east, south;
        float coverage;
    } cases[] = {
        {"1,/c/a.kap,8100000,21672000,8820000,21420000,100000,Hanko\n", true, "/c/a.kap", 8100000, 21672000, 8820000,
         21420000, 1e-5f},
        {"2,/c/b.hdr,1,4,3,2,50000,Name\r\n", true, "/c/b.hdr", 1, 4, 3, 2, 2e-5f},
        {"1,/charts/Gulf, west/a.kap,1,4,3,2,25000,Gulf", true, "/charts/Gulf, west/a.kap", 1, 4, 3, 2, 4e-5f},
        {"1,/c/failed.kap,\n", false, "", 0, 0, 0, 0, 0},
        {"1,/c/a.kap,1,4,3,2,0,zero scale", false, "", 0, 0, 0, 0, 0},
        {"1,/c/a.kap,1,4,3,2,-5,negative scale", false, "", 0, 0, 0, 0, 0},
        {"1,/c/a.kap,1,4,x,2,5000,not a number", false, "", 0, 0, 0, 0, 0},
        {"1,1,4,3,2,5000,no path", false, "", 0, 0, 0, 0, 0},
        {"", false, "", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<FolioRecord> r = ParseFolioLine(c.line);
        ASSERT_EQ(r.has_value(), c.read) << c.line;
        if (!r) continue;
        EXPECT_EQ(r->path, c.path);
        // The kind is the line's leading digit, for example '2' - '0' = 2.
        EXPECT_EQ(r->kind, c.line[0] - '0');
        EXPECT_EQ(r->west, c.west);
        EXPECT_EQ(r->north, c.north);
        EXPECT_EQ(r->east, c.east);
        EXPECT_EQ(r->south, c.south);
        EXPECT_FLOAT_EQ(r->coverage, c.coverage);
    }
}

// A list line is a folio file name and a folder, with the blanks before the folder dropped and CR
// or LF removed; a third field refuses the line. A folio name is exactly "mt", six digits and
// ".fol", which FolioFileName produces by zero-padding the number.
TEST(FolioList, LinesOfTwoFieldsWithTheBlanksBeforeTheFolderSkipped) {
    EXPECT_EQ(ParseFolioListLine("mt000000.fol, /charts/baltic\n")->folder, "/charts/baltic");
    EXPECT_EQ(ParseFolioListLine("mt000001.fol,/charts\r")->folioFile, "mt000001.fol");
    EXPECT_FALSE(ParseFolioListLine("mt000002.fol, /charts/Gulf, west"));
    EXPECT_FALSE(ParseFolioListLine("just a name"));
    EXPECT_TRUE(IsFolioFileName("mt000123.fol"));
    // Each of these breaks one part of that form: the digit count, the digits, the suffix, a
    // folder part, the prefix or the case.
    for (const char* name : {"mt00012.fol", "mt0001234.fol", "mtabcdef.fol", "mt000123.fol.bak", "../mt000123.fol",
                             "nx000123.fol", "mt000123.FOL"})
        EXPECT_FALSE(IsFolioFileName(name)) << name;
    EXPECT_EQ(FolioFileName(0), "mt000000.fol");
    EXPECT_EQ(FolioFileName(123), "mt000123.fol");
}

// TearDown fails any test that leaves a chart handle open. Chart writes a 300 x 200 Mercator KAP
// into a folder of the data folder and returns its path.
class FolioFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mtsdk::Initialise(0), 1); }
    void TearDown() override {
        EXPECT_EQ(mtsdk::OpenChartCount(), 0) << "a chart handle was left open";
        mtsdk::Shutdown();
    }
    std::string Chart(const std::string& folder, const std::string& file, double west, double north, double east,
                      int scale) {
        return WriteKap(data.Path() / folder, file, MercatorChart(file, west, north, east, 300, 200, scale)).string();
    }
    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(FolioFilesTest, LoadingReadsEveryListedFolioAndSaysWhatIsMissing) {
    MapTechChartSet set;
    // With no "mtfolios.d" at all, the load answers 0 and warns.
    EXPECT_EQ(set.LoadFolios(data.Path()), 0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"WARNING: Can't find folio file\nUpdate Folio"});

    data.Write("mtfolios.d",
               "mt000000.fol, /charts/a\n"
               "mt000001.fol, /charts/b\n"
               "../escape.fol, /charts/c\n"
               "mt000002.fol, /charts/c\n"
               "mt000003.fol, /charts/Gulf, west\n"
               "mt000004.fol, /charts/d\n");
    // Of the two lines, the failed one is dropped, so a.kap is this folio's only chart.
    data.Write("mt000000.fol", "1,/c/a.kap,1,40,30,2,50000,A\n1,/c/failed.kap,\n");
    data.Write("mt000002.fol", "2,/c/b.hdr,10,40,30,20,10000,B\n");
    data.Write("mt000004.fol", "1,/c/never.kap,10,40,30,20,10000,never read\n");
    data.Write("escape.fol", "1,/c/escape.kap,10,40,30,20,1000,escape\n");
    // The load answers 1 even though two folios were read and one listed file was missing.
    EXPECT_EQ(set.LoadFolios(data.Path()), 1);
    // mt000001.fol is missing; "../escape.fol" is no plain name; the line with three fields ends
    // the list.
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: Can't find folio file\nUpdate folio"});
    ASSERT_TRUE(set.HasFolios());
    std::vector<std::string> paths;
    // A box from -1000000 to 1000000 in both directions covers every extent written above. The
    // paths are sorted before comparing, so the order of the walk does not matter.
    set.FolioRoot()->ForEachOverlapping({-1000000, 1000000, 1000000, -1000000},
                                         [&](const ChartExtent& n) { paths.push_back(n.path); });
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/c/a.kap", "/c/b.hdr"}));
}

TEST_F(FolioFilesTest, ARelativeChartPathIsTakenInTheDataFolder) {
    data.Write("mtfolios.d", "mt000000.fol, charts\n");
    // The chart path has no leading slash, so it is joined to the data folder.
    data.Write("mt000000.fol", "1,charts/bay.kap,1,40,30,2,50000,Bay\n");
    MapTechChartSet set;
    ASSERT_EQ(set.LoadFolios(data.Path()), 1);
    EXPECT_EQ(set.FolioRoot()->path, (data.Path() / "charts" / "bay.kap").string());
}

TEST_F(FolioFilesTest, AFolioLineHoldsTheChartsBoxScaleAndName) {
    const std::string bay = Chart("charts", "bay.kap", 23.0, 59.9, 23.3, 25000);
    // The returned line is what follows "kind,path," in a folio: west, north, east, south, scale
    // and name, ending in a newline.
    const std::string line = WriteFolioLine(bay);
    int w, n, e, s, scale;
    char name[64] = {};
    ASSERT_EQ(CSscanf(line.c_str(), "%d,%d,%d,%d,%d,%63[^\n]", &w, &n, &e, &s, &scale, name), 6) << line;
    EXPECT_EQ(w, P(23.0));
    EXPECT_EQ(n, P(59.9));
    EXPECT_EQ(e, P(23.3));
    // South comes from the chart's height. 0.3 degrees over 300 pixels is 0.001 degrees a pixel,
    // which near 59.85 N is about 0.0005 degrees of latitude a row, so 200 rows end near 59.8.
    EXPECT_NEAR(s, P(59.8), P(0.02));
    EXPECT_LT(s, n);
    EXPECT_EQ(scale, 25000);
    EXPECT_STREQ(name, "bay.kap");
    EXPECT_EQ(line.back(), '\n');
}

TEST_F(FolioFilesTest, AChartThatCannotBeUsedLeavesAnEmptyLine) {
    data.Write("charts/junk.kap", "no chart");
    // A file that is not a chart gives just a newline and one message, whose start is checked.
    EXPECT_EQ(WriteFolioLine((data.Path() / "charts/junk.kap").string()), "\n");
    const auto texts = ui.TakeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Cannot open chart: -1 not a raster chart: ", 0), 0u) << texts[0];

    kap::Chart noBorder = MercatorChart("nb", 23.0, 59.9, 23.3, 300, 200, 25000);
    noBorder.border.clear();
    // A chart without border points also yields only a newline.
    EXPECT_EQ(WriteFolioLine(WriteKap(data.Path() / "charts", "nb.kap", noBorder).string()), "\n");

    // Outdated update information: the user decides.
    kap::Chart outdated = MercatorChart("old", 23.0, 59.9, 23.3, 300, 200, 25000);
    outdated.updatesOutdated = true;
    const std::string old = WriteKap(data.Path() / "charts", "old.kap", outdated).string();
    // The answers are used in order: the first call gets No and writes nothing, and the second
    // gets Yes and writes the line. Each call asks once.
    ui.ScriptAnswers({IDNO, IDYES});
    EXPECT_EQ(WriteFolioLine(old), "\n");
    EXPECT_NE(WriteFolioLine(old), "\n");
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>(2, "Problem reading update info\nUse old version?")));
}

// The edited list decides the numbering: east becomes mt000000 and west mt000001, even though east
// carries the old name mt000007.fol. Of the loaded list's files, mt000007.fol and mt000003.fol are
// removed, while keep.fol and sub/mt000001.fol stay.
TEST_F(FolioFilesTest, UpdateNumbersTheFoliosInListOrderAndRemovesOnlyOldFolioFiles) {
    const std::string a = Chart("west", "a.kap", 22.0, 60.0, 22.6, 50000);
    const std::string c = Chart("west", "c.CAP", 22.1, 60.0, 22.4, 20000);
    const std::string b = Chart("east", "b.kap", 24.0, 60.0, 24.6, 50000);
    // notes.txt must not show up among west's charts, while c.CAP, with its upper-case extension,
    // must.
    data.Write("west/notes.txt", "not a chart");
    data.Write("mt000007.fol", "old folio");
    data.Write("mt000003.fol", "old folio");
    data.Write("keep.fol", "not ours");
    data.Write("sub/mt000001.fol", "not in the data folder itself");
    const std::vector<FolioEntry> loaded = {{"mt000007.fol", "/old"}, {"keep.fol", "/x"}, {"sub/mt000001.fol", "/y"},
                                            {"mt000003.fol", "/z"}};
    const std::vector<FolioEntry> edited = {{"mt000007.fol", (data.Path() / "east").string()},
                                            {"", (data.Path() / "west").string()}};
    std::vector<std::string> shown;
    ASSERT_EQ(UpdateFolios(data.Path(), loaded, edited,
                           [&](const std::string& p) { shown.push_back(p); }),
              FolioUpdate::kUpdated);

    EXPECT_EQ(data.Read("mtfolios.d"), "mt000000.fol, " + edited[0].folder + "\nmt000001.fol, " + edited[1].folder + "\n");
    EXPECT_EQ(data.Read("mt000000.fol"), "1," + b + "," + WriteFolioLine(b));
    EXPECT_EQ(data.Read("mt000001.fol"), "1," + a + "," + WriteFolioLine(a) + "1," + c + "," + WriteFolioLine(c));
    // The callback sees every chart in the order its line is written.
    EXPECT_EQ(shown, (std::vector<std::string>{b, a, c}));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "mt000007.fol"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "mt000003.fol"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "keep.fol"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "sub/mt000001.fol"));
    // No file with the .new extension may stay in the data folder after the update.
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        EXPECT_NE(entry.path().extension(), ".new") << "a temporary file was left: " << entry.path();

    // The new set reads back, and the best chart of the west folder is the detailed one.
    MapTechChartSet set;
    ASSERT_EQ(set.LoadFolios(data.Path()), 1);
    // The box lies inside both a.kap and c.CAP, and the more detailed c (scale 20000 against
    // 50000) is chosen.
    ASSERT_EQ(set.OpenBestChart({0, 0, 400, 300}, P(22.2), P(59.98), P(22.3), P(59.95)), 1);
    EXPECT_EQ(set.Chart()->Path(), c);
    EXPECT_TRUE(ui.TakeMessages().empty());
}

// A file of the new set that could not be written was told without its name or reason, the old
// folio files were removed all the same, and the others took their places: the list and the
// folios no longer matched, and the dialog closed as if the folios had been updated.
TEST_F(FolioFilesTest, ASetThatCannotBeWrittenIsToldAndTheOldSetStays) {
    // In each case one file is replaced by a directory, so writing it fails with EISDIR. The
    // update must answer kCannotWrite, give the file and the reason in one message, and leave the
    // old list and folio files as they were.
    const std::string a = Chart("west", "a.kap", 22.0, 60.0, 22.6, 50000);
    const std::string b = Chart("east", "b.kap", 24.0, 60.0, 24.6, 50000);
    const struct {
        const char* inPlace;  ///< the file a folder stands in place of
        const char* message;
    } cases[] = {{"mtfolios.d", "ERROR: Cannot open mtfolios.d file"},
                 {"mt000001.fol", "ERROR: Cannot open folio file"},
                 {"mt000000.fol", "ERROR: Cannot open folio file"}};
    for (const auto& c : cases) {
        const std::string oldList = "mt000000.fol, /old\nmt000003.fol, /older\n";
        data.Write("mtfolios.d", oldList);
        data.Write("mt000000.fol", "old folio");
        data.Write("mt000003.fol", "older folio");
        // Removing the file and then writing "<name>/kept" turns that name into a directory.
        std::filesystem::remove(data.Path() / c.inPlace);
        data.Write(std::string(c.inPlace) + "/kept", "kept");
        const std::vector<FolioEntry> edited = {{"", (data.Path() / "east").string()},
                                                {"", (data.Path() / "west").string()}};
        // ReadFolioList supplies the loaded list, which names the old files that UpdateFolios may
        // remove.
        EXPECT_EQ(UpdateFolios(data.Path(), ReadFolioList(data.Path()), edited),
                  FolioUpdate::kCannotWrite)
            << c.inPlace;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{std::string(c.message) + " \"" +
                                                           (data.Path() / c.inPlace).string() +
                                                           "\": " + std::strerror(EISDIR)})
            << c.inPlace;
        EXPECT_EQ(data.Read(std::string(c.inPlace) + "/kept"), "kept") << c.inPlace;
        const std::pair<const char*, std::string> old[] = {{"mtfolios.d", oldList},
                                                           {"mt000000.fol", "old folio"},
                                                           {"mt000003.fol", "older folio"}};
        for (const auto& [name, contents] : old) {
            // The name turned into a directory has no old contents to compare.
            if (name == std::string(c.inPlace)) continue;
            EXPECT_EQ(data.Read(name), contents) << c.inPlace << ": " << name;
        }
        // mt000001.fol may exist only as the directory of the second case, never as a written
        // folio.
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "mt000001.fol") &&
                     !std::filesystem::is_directory(data.Path() / "mt000001.fol"))
            << c.inPlace;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
            EXPECT_NE(entry.path().extension(), ".new") << "left: " << entry.path();
        // Clearing the directory lets the next case write that name as a plain file again.
        std::filesystem::remove_all(data.Path() / c.inPlace);
    }
}

TEST_F(FolioFilesTest, AnEmptyListChangesNothing) {
    data.Write("mtfolios.d", "mt000000.fol, /charts\n");
    data.Write("mt000000.fol", "1,/c/a.kap,1,40,30,2,50000,A\n");
    // An empty edited list answers kNoChange with one message and leaves both files untouched.
    EXPECT_EQ(UpdateFolios(data.Path(), ReadFolioList(data.Path()), {}), FolioUpdate::kNoChange);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Path list is empty - no changes"});
    EXPECT_EQ(data.Read("mt000000.fol"), "1,/c/a.kap,1,40,30,2,50000,A\n");
    EXPECT_EQ(data.Read("mtfolios.d"), "mt000000.fol, /charts\n");
}

}  // namespace
