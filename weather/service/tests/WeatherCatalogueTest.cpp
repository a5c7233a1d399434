/*
 * Tests WeatherCatalogue against the recording tree, list and library, a temporary data folder and
 * a recording UI that collects message texts. Most tests read a catalogue through the Read helper,
 * then check the tree items, product rows, selection order, selection-file round trips, the
 * library's call sequences and how the download folders are found or derived.
 */
#include "WeatherCatalogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CatalogueTestSupport.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

class WeatherCatalogueTest : public ::testing::Test {
protected:
    TempDataFolder m_data;
    RecordingUi m_ui;
    RecordingLibrary m_library;
    // Declared after m_library, so the library already exists when the catalogue is constructed
    // with a reference to it.
    WeatherCatalogue m_catalogue{m_library};
    RecordingTree m_tree;

    // Writes the text as the data folder's catalogue and requires Read to return 1; an ASSERT
    // inside a helper ends only the helper, not the test.
    void Read(const std::string& text) {
        m_data.Write("zlx.ini", text);
        ASSERT_EQ(1, m_catalogue.Read(m_tree, m_data.Path() / "zlx.ini"));
    }
};

TEST_F(WeatherCatalogueTest, SectionsNestIntoTheTree) {
    Read("[Category.1]\nName=Weather\n[Region.1.1]\nName=Atlantic\n[ChartType.1.1.1]\n"
         "Name=Surface\n[File.17]\nName=Sfc 00Z\nPath=charts/sfc00.tif\n");
    // Four sections nest one level each, so items 1 to 4 have depths 1 to 4.
    ASSERT_EQ(4u, m_tree.nodes.size());
    const char* texts[] = {"Weather", "Atlantic", "Surface", "Sfc 00Z"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i], m_tree.nodes[i].text);
        EXPECT_EQ(i + 1, m_tree.Depth(i + 1));
    }
    EXPECT_EQ(0, m_tree.nodes[0].image);
    EXPECT_EQ(1, m_tree.nodes[0].selectedImage);
    EXPECT_EQ(2, m_tree.nodes[3].image);
    EXPECT_EQ(2, m_tree.nodes[3].selectedImage);
    const ProductRow* row = m_catalogue.FindByItem(4);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("17", row->id);
    EXPECT_EQ("Surface", row->chartType);
    EXPECT_EQ("/charts/sfc00.tif", row->path);
    EXPECT_EQ(row, m_catalogue.FindById("17"));
    EXPECT_EQ(row, m_catalogue.FindByKey(row->key));
    // Only product items map to rows; folder items give null.
    for (CatalogueTree::Item folder : {1, 2, 3}) EXPECT_EQ(nullptr, m_catalogue.FindByItem(folder));
    EXPECT_TRUE(m_catalogue.Loaded());
}

TEST_F(WeatherCatalogueTest, SampleCatalogue) {
    Read(kSampleCatalogue);
    // Two products under one chart type, a region that closes them, a nameless product left out.
    const auto sfc = m_tree.Find("Surface Analysis");
    EXPECT_EQ(sfc, m_tree.nodes[m_tree.Find("Surface 00Z") - 1].parent);
    EXPECT_EQ(sfc, m_tree.nodes[m_tree.Find("Surface 12Z") - 1].parent);  // "Names" is a Name
    // Region.1.2 closes the File and ChartType of region 1.1 and attaches under the Category.
    EXPECT_EQ(m_tree.Find("Weather Charts"), m_tree.nodes[m_tree.Find("South Pacific") - 1].parent);
    // A Dummy section's Name becomes an item under the product but gets no row.
    EXPECT_EQ(m_tree.Find("Surface 12Z"), m_tree.nodes[m_tree.Find("Legend") - 1].parent);
    EXPECT_EQ(nullptr, m_catalogue.FindByItem(m_tree.Find("Legend")));
    // File.41 has no Name, so its row is never indexed.
    EXPECT_EQ(nullptr, m_catalogue.FindById("41"));
    EXPECT_EQ(1, m_tree.Depth(m_tree.Find("Buoys")));
    const ProductRow* row = m_catalogue.FindById("17");
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("Surface analysis, 00 UTC", row->description);
    EXPECT_EQ("OPC", row->source);
    EXPECT_EQ("bz2", row->compression);
    EXPECT_EQ(400, row->rawSize);
    EXPECT_EQ(100, row->compressedSize);
    EXPECT_FLOAT_EQ(1.5f, row->price);  // the chart type's Price line was not taken
    EXPECT_EQ((std::vector<std::string>{"Download", "Surface 00Z", "Surface Analysis", "$  1.50",
                                        "100Kb", " 25%", "Surface analysis, 00 UTC"}),
              SelectionColumns(*row));
    // A raw size of 0 shows no ratio.
    EXPECT_EQ("-", SelectionColumns(*m_catalogue.FindById("18"))[5]);
}

TEST_F(WeatherCatalogueTest, MalformedFilesStopWhereTheyGoWrong) {
    // A section no level takes ends the reading; a long line goes on as the next line.
    Read("Name=before any section\n[Category.1]\nName=Weather\nPrice=5\n[Region.9]\n"
         "[Bogus.1]\n[Category.2]\nName=Never read\n");
    // Keys before the first section and the Category's Price are ignored, Region.9 opens without a
    // name, and "[Bogus.1]" pops Region and Category and stops at the root, so Category.2 is never
    // reached.
    EXPECT_EQ(1u, m_tree.nodes.size());
    RecordingTree second;
    // The 605-character line splits into 510 and 95 characters; the second piece has no '=' and is
    // skipped.
    m_data.Write("zlx.ini", "[Category.1]\nName=" + std::string(600, 'x') + "\n");
    ASSERT_EQ(1, m_catalogue.Read(second, m_data.Path() / "zlx.ini"));
    ASSERT_EQ(1u, second.nodes.size());
    EXPECT_EQ(505u, second.nodes[0].text.size());  // 510 characters less "Name="
}

TEST_F(WeatherCatalogueTest, MissingCatalogueSaysSo) {
    EXPECT_EQ(0, m_catalogue.Read(m_tree, m_data.Path() / "zlx.ini"));
    EXPECT_EQ(std::vector<std::string>{"ERROR: cannot read configuration file"}, m_ui.TakeTexts());
    RecordingList list;
    m_data.Write("ZelorList.txt", "1 17\n");
    // With no catalogue loaded, LoadSelection returns 0 before opening its file.
    EXPECT_EQ(0, m_catalogue.LoadSelection(list, m_data.Path() / "ZelorList.txt"));
    EXPECT_TRUE(list.rows.empty());
}

TEST_F(WeatherCatalogueTest, SelectionFileRoundTrips) {
    Read(kSampleCatalogue);
    // Entries: 17 ticked, 99 unknown, 40 unticked, a 200-character id over the 127-byte limit, and
    // 18 ticked.
    m_data.Write("ZelorList.txt", "1 17\n0 99\n0 40\n1 " + std::string(200, 'i') + "\n1 18\n");
    RecordingList list;
    ASSERT_EQ(1, m_catalogue.LoadSelection(list, m_data.Path() / "ZelorList.txt"));
    ASSERT_EQ(3u, list.rows.size());  // 99 and the over-long id are not in the catalogue
    EXPECT_EQ("Surface 12Z", list.rows[0].columns[1]);  // the newest at the top
    EXPECT_TRUE(list.rows[0].checked);
    EXPECT_FALSE(list.rows[1].checked);
    // SelectedRow counts from the newest, so index 0 is 18 and index 2 is 17.
    EXPECT_EQ("18", m_catalogue.SelectedRow(0)->id);
    EXPECT_EQ("17", m_catalogue.SelectedRow(2)->id);
    EXPECT_EQ(nullptr, m_catalogue.SelectedRow(3));
    EXPECT_EQ(nullptr, m_catalogue.SelectedRow(-1));
    ASSERT_TRUE(m_catalogue.SaveSelection(m_data.Path() / "ZelorList.txt"));
    // Saved oldest first, without the dropped ids.
    EXPECT_EQ("1 17\n0 40\n1 18\n", m_data.Read("ZelorList.txt"));
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

TEST_F(WeatherCatalogueTest, SelectionNewestFirst) {
    Read(kSampleCatalogue);
    for (const char* id : {"17", "18", "40"}) m_catalogue.AddSelected(*m_catalogue.FindById(id));
    EXPECT_TRUE(m_catalogue.IsSelected(*m_catalogue.FindById("18")));
    // With entries 17, 18 and 40, list index 0 is 40.
    m_catalogue.RemoveSelected(0);  // the top row: the newest entry
    EXPECT_FALSE(m_catalogue.IsSelected(*m_catalogue.FindById("40")));
    m_catalogue.RemoveSelected(7);  // out of range: nothing
    ASSERT_EQ(2u, m_catalogue.Selection().size());
    // Two entries remain, so list index 1 is the oldest, entry 0 for 17.
    m_catalogue.SetTicked(1, false);
    EXPECT_EQ(0, m_catalogue.Selection()[0].ticked);
    EXPECT_EQ(1, m_catalogue.Selection()[1].ticked);
}

// The message named neither the file nor why it could not be written.
TEST_F(WeatherCatalogueTest, UnwritableSelectionFileSaysWhichAndWhy) {
    Read(kSampleCatalogue);
    m_catalogue.AddSelected(*m_catalogue.FindById("17"));
    const struct {
        std::filesystem::path file;
        int error;
    } cases[] = {{m_data.Path() / "no folder" / "ZelorList.txt", ENOENT},
                 {m_data.Path() / "ZelorList.txt", EISDIR}};
    std::filesystem::create_directories(m_data.Path() / "ZelorList.txt" / "kept");
    for (const auto& c : cases) {
        EXPECT_FALSE(m_catalogue.SaveSelection(c.file));
        EXPECT_EQ(std::vector<std::string>{"ERROR: cannot store the Zelor file list in \"" +
                                           c.file.string() + "\": " + std::strerror(c.error)},
                  m_ui.TakeTexts());
    }
    // The failed write leaves the directory and its content in place.
    EXPECT_TRUE(std::filesystem::is_directory(m_data.Path() / "ZelorList.txt" / "kept"));
}

TEST_F(WeatherCatalogueTest, DownloadCallsTheLibraryInOrder) {
    Read(kSampleCatalogue);
    for (const char* id : {"17", "18", "40"}) m_catalogue.AddSelected(*m_catalogue.FindById(id));
    // List index 1 of three entries is the middle one, 18.
    m_catalogue.SetTicked(1, false);  // 18
    EXPECT_EQ(2, m_catalogue.DownloadSelected());
    const std::string folder = (m_data.Root() / "Zelor" / "data").string();
    // Totals add 17 and 40 only: 100 + 250 Kb compressed, 400 + 1000 raw, 1.5 + 3.25 price; the
    // three DownloadedFiles calls are two deliveries and the final false.
    EXPECT_EQ((std::vector<std::string>{
                  "InitConnection(Veltrane Ltd)",
                  "ScheduleFile(/charts/natl/sfc00.tif.bz2," + folder + ",bz2,1.50)",
                  "ScheduleFile(/grib/spac/gfs.grb.bz2," + folder + ",bz2,3.25)",
                  "Totals(350,1400,4.75)", "GetFiles", "DownloadedFiles", "DownloadedFiles",
                  "DownloadedFiles"}),
              m_library.calls);
    EXPECT_EQ(folder + "/sfc00.tif.bz2", m_catalogue.Delivered()[0]);
    // The derived folder was made and stored.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(folder, GetProfileString("data files", "zelor", ""));
}

TEST_F(WeatherCatalogueTest, DownloadGivesNothingWithoutTicksOrTransfer) {
    Read(kSampleCatalogue);
    // The first two zero returns come before any library call; only the last case reaches
    // GetFiles, whose result of 0 ends the download.
    EXPECT_EQ(0, m_catalogue.DownloadSelected());  // empty selection
    m_catalogue.AddSelected(*m_catalogue.FindById("17"));
    m_catalogue.SetTicked(0, false);
    EXPECT_EQ(0, m_catalogue.DownloadSelected());
    EXPECT_TRUE(m_library.calls.empty());
    m_catalogue.SetTicked(0, true);
    m_library.getFilesResult = 0;
    EXPECT_EQ(0, m_catalogue.DownloadSelected());
    EXPECT_EQ("GetFiles", m_library.calls.back());
}

TEST_F(WeatherCatalogueTest, UpdateFetchesTheCompressedCatalogue) {
    WriteProfileString("data files", "zelorupdates", (m_data.Path() / "updates").string());
    EXPECT_EQ(1, m_catalogue.UpdateCatalogue());
    // Five calls: InitConnection, ScheduleFile, Totals, GetFiles and one DownloadedFiles.
    ASSERT_EQ(5u, m_library.calls.size());
    EXPECT_EQ(0u, m_library.calls[0].rfind("InitConnection(", 0));
    EXPECT_EQ("ScheduleFile(/zlx.ini.bz2," + (m_data.Path() / "updates").string() + ",,0)",
              m_library.calls[1]);
    EXPECT_EQ("Totals(60,60,0)", m_library.calls[2]);
    EXPECT_EQ("DownloadedFiles", m_library.calls[4]);
    // Nothing is delivered, so DownloadedFiles returns false and the update reports 0.
    m_library.deliverCount = 0;
    EXPECT_EQ(0, m_catalogue.UpdateCatalogue());
    // Either the account's name or the fixed fallback, so never empty.
    EXPECT_FALSE(RegisteredUserName().empty());
}

TEST_F(WeatherCatalogueTest, FolderComesFromTheKeyOrBesideTheDataFolder) {
    // A stored value is returned without being created.
    WriteProfileString("data files", "zelor", "/srv/weather");
    EXPECT_EQ(fs::path("/srv/weather"), ZeloFolder("zelor", "data"));
    const fs::path updates = ZeloFolder("zelorupdates", "updates");
    EXPECT_EQ(m_data.Root() / "Zelor" / "updates", updates);
    EXPECT_TRUE(fs::is_directory(updates));
    // A Zelor that cannot be a folder: the message, and no folder.
    WriteProfileString("data files", "zelorupdates", "");
    fs::remove_all(m_data.Root() / "Zelor");
    m_data.Write("../Zelor", "a file");
    EXPECT_EQ(fs::path(), ZeloFolder("zelorupdates", "updates"));
    EXPECT_EQ(std::vector<std::string>{"Cannot create " + (m_data.Root() / "Zelor").string() +
                                       " folder"},
              m_ui.TakeTexts());
}

TEST_F(WeatherCatalogueTest, SettingsAndRegisterGoToTheLibrary) {
    EXPECT_EQ(1, m_catalogue.ConnectionSettings());
    EXPECT_EQ(1, m_catalogue.Register());
    EXPECT_EQ((std::vector<std::string>{"ConnectionSettings", "Register"}), m_library.calls);
}

// The catalogue that ships in the sample data folder: four kinds of product, each with a few
// products of its own, every one plainly a sample and complete enough for the selection list.
TEST_F(WeatherCatalogueTest, TheShippedSampleCatalogueHoldsAFewProductsOfEachKind) {
    ASSERT_EQ(1, m_catalogue.Read(m_tree, SampleDataDir() / "zlx.ini"));
    EXPECT_TRUE(m_ui.TakeTexts().empty());
    std::map<std::string, int> perKind;
    for (std::size_t i = 0; i < m_tree.nodes.size(); ++i) {
        const ProductRow* row = m_catalogue.FindByItem(i + 1);
        if (row == nullptr) continue;
        // Climbs parents to the top-level Category so products are counted per Category.
        CatalogueTree::Item top = i + 1;
        while (m_tree.nodes[top - 1].parent != 0) top = m_tree.nodes[top - 1].parent;
        ++perKind[m_tree.nodes[top - 1].text];
        EXPECT_EQ(4, m_tree.Depth(i + 1)) << row->name;
        EXPECT_EQ(0u, row->name.rfind("Sample ", 0)) << row->name;
        EXPECT_EQ(0u, row->description.rfind("Sample entry: ", 0)) << row->name;
        EXPECT_EQ(0u, row->path.rfind("/sample/", 0)) << row->name;
        // FindById returns the first row of an id, so matching each row shows that no id repeats.
        EXPECT_EQ(row, m_catalogue.FindById(row->id)) << "ids are unique: " << row->id;
        EXPECT_GT(row->rawSize, 0) << row->name;
        EXPECT_GT(row->compressedSize, 0) << row->name;
        EXPECT_GT(row->price, 0.0f) << row->name;
    }
    const std::map<std::string, int> want{
        {"Weather Charts", 4}, {"GRIB Files", 3}, {"Buoy Reports", 2}, {"Text Forecasts", 2}};
    EXPECT_EQ(want, perKind);
}

}  // namespace
