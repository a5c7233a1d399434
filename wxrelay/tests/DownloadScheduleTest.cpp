/*
 * Tests how a remote file is placed on the download schedule: its local name, destination and
 * temporary paths, which names and folders are refused, and how the records are kept and totalled.
 * The recording UI captures each message shown and supplies scripted answers to questions. This
 * lets tests count refusals, and accept or decline creating a missing folder.
 */
#include "DownloadSchedule.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

class DownloadScheduleTest : public ::testing::Test {
protected:
    TempDataFolder m_data;
    RecordingUi m_ui;
    DownloadSchedule m_schedule;
    // Work lives under the temporary root, while downloads go to a folder under the data path, so
    // the two never overlap.
    fs::path Work() const { return m_data.Root() / "work"; }
    std::string Folder() const { return (m_data.Path() / "Zelor" / "updates").string(); }
    void SetUp() override { fs::create_directories(Folder()); }
};

TEST_F(DownloadScheduleTest, CatalogueArchiveGoesToTheUpdatesFolder) {
    ASSERT_EQ(ScheduleResult::kScheduled,
              ScheduleFile(m_schedule, Work(), "/zlx.ini.bz2", Folder(), "", "0"));
    ASSERT_EQ(1u, m_schedule.records.size());
    const ScheduleRecord& r = m_schedule.records[0];
    EXPECT_EQ("/zlx.ini.bz2", r.remotePath);
    EXPECT_EQ("zlx.ini.bz2", r.name);
    // The name is the last path component, and the destination joins the folder with that name.
    // The file first lands in the work folder's tmp subfolder, which the call creates.
    EXPECT_EQ(Folder() + "/zlx.ini.bz2", r.destination);
    EXPECT_EQ((Work() / "tmp" / "zlx.ini.bz2").string(), r.tempPath);
    EXPECT_EQ(r.tempPath + ".part", r.PartialPath());
    EXPECT_TRUE(fs::is_directory(Work() / "tmp"));
    EXPECT_EQ("", r.status);
    EXPECT_EQ(0, r.size);
}

TEST_F(DownloadScheduleTest, NamesAndDestinations) {
    const struct {
        const char* remote;
        std::string folder;
        const char* name;
    } cases[] = {
        {"/grib/atlantic/gfs.grb.bz2", Folder(), "gfs.grb.bz2"},
        {"/grib/atlantic/gfs.grb.bz2", Folder() + "/", "gfs.grb.bz2"},  // trailing separator
        {"buoys.txt", Folder(), "buoys.txt"},                            // no '/' at all
        {"\\charts\\fax 1.tif", Folder(), "fax 1.tif"},
    };
    // A trailing separator does not double the "/", a path with no separator is its own name, and
    // backslashes separate components too.
    for (const auto& c : cases) {
        m_schedule.Clear();
        ASSERT_EQ(ScheduleResult::kScheduled,
                  ScheduleFile(m_schedule, Work(), c.remote, c.folder, "bz2", "1.50"))
            << c.remote;
        EXPECT_EQ(c.name, m_schedule.records[0].name);
        EXPECT_EQ(Folder() + "/" + c.name, m_schedule.records[0].destination);
        EXPECT_EQ("bz2", m_schedule.records[0].compression);
        EXPECT_EQ("1.50", m_schedule.records[0].priceText);
    }
}

// A name that could leave the destination folder, or a path the caller cannot be handed whole,
// is not scheduled.
TEST_F(DownloadScheduleTest, UnsafeNamesAndLongPathsAreRefused) {
    // "..", "." and an empty last component would name the folder itself or its parent, so each is
    // refused with exactly one message.
    for (const char* remote : {"/grib/..", "/grib/", "/grib/.", ""}) {
        EXPECT_EQ(ScheduleResult::kBadName,
                  ScheduleFile(m_schedule, Work(), remote, Folder(), "", "0"))
            << remote;
        EXPECT_EQ(1u, m_ui.TakeMessages().size());
    }
    // A path over 600 characters is refused as too long; an empty destination folder is refused
    // too, each with one message.
    const std::string longName = "/" + std::string(600, 'g') + "/f.grb";
    EXPECT_EQ(ScheduleResult::kTooLong, ScheduleFile(m_schedule, Work(), longName, Folder(), "", "0"));
    EXPECT_EQ(1u, m_ui.TakeMessages().size());
    EXPECT_EQ(ScheduleResult::kRefused, ScheduleFile(m_schedule, Work(), "/f.grb", "", "", "0"));
    EXPECT_EQ(1u, m_ui.TakeMessages().size());
    EXPECT_TRUE(m_schedule.records.empty());
}

TEST_F(DownloadScheduleTest, MissingFolderIsCreatedOnlyWhenTheUserAgrees) {
    const std::string missing = (m_data.Path() / "new" / "deeper").string();
    // The first question is answered No and the second Yes; on Yes both levels of the missing path
    // are created.
    m_ui.ScriptAnswers({IDNO, IDYES});
    EXPECT_EQ(ScheduleResult::kRefused, ScheduleFile(m_schedule, Work(), "/a.grb", missing, "", "0"));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(ScheduleResult::kScheduled, ScheduleFile(m_schedule, Work(), "/a.grb", missing, "", "0"));
    EXPECT_TRUE(fs::is_directory(missing));
    const auto texts = m_ui.TakeTexts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("Download folder " + missing + " does not exist. Would you like to create it?",
              texts[0]);
    EXPECT_EQ(1u, m_schedule.records.size());
}

TEST_F(DownloadScheduleTest, RecordsKeepTheirOrderAndTotals) {
    for (const char* remote : {"/a.grb", "/b.grb", "/c.grb"})
        ScheduleFile(m_schedule, Work(), remote, Folder(), "", "0");
    m_schedule.records[0].size = 10;
    m_schedule.records[2].size = 5;
    // TotalSize sums every record: 10 + 0 + 5 = 15.
    EXPECT_EQ(15, m_schedule.TotalSize());
    // PopFirst removes from the front, so the second record moves to index 0.
    m_schedule.PopFirst();
    ASSERT_EQ(2u, m_schedule.records.size());
    EXPECT_EQ("b.grb", m_schedule.records[0].name);
    m_schedule.price = 3;
    // Clear resets the price as well as emptying the records.
    m_schedule.Clear();
    EXPECT_TRUE(m_schedule.records.empty());
    EXPECT_EQ(0, m_schedule.price);
    EXPECT_EQ(0, m_schedule.TotalSize());
}

}  // namespace
