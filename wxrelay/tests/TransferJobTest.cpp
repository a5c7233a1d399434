/*
 * Runs TransferJob end to end against the fake service through WxRelayFixture. A test fills the
 * service's files, schedules remote paths into a DownloadSchedule and runs a job synchronously. It
 * then checks the delivered files, the records' flags and destinations, the partial files kept for
 * a resume, the log text and the refreshes the RecordingObserver caught. The service's scripting
 * fields make it cut, refuse or slow down transfers, and a second Run on the same schedule
 * exercises a resume.
 */
#include "TransferJob.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "DownloadSession.h"
#include "WxRelayTestSupport.h"

namespace {

namespace fs = std::filesystem;

// schedule and observer are shared by every Run in one test, so a second Run sees the records and
// partial files the first one left.
class TransferJobTest : public ::testing::Test {
protected:
    WxRelayFixture f;
    DownloadSchedule schedule;
    RecordingObserver observer;

    void SetUp() override { fs::create_directories(f.Downloads()); }
    // Each path must come back as kScheduled, with bz2 compression and price 1.00, or the
    // assertion fails.
    void Schedule(std::initializer_list<const char*> remotes) {
        for (const char* remote : remotes)
            ASSERT_EQ(ScheduleResult::kScheduled,
                      ScheduleFile(schedule, f.WorkFolder(), remote, f.Downloads().string(), "bz2",
                                   "1.00"));
    }
    // The job lives only for this call. out points at it while Run executes and is cleared
    // afterwards. The final state must be kFinished on success and kStopRequested on failure.
    bool Run(ConnectionSettings settings, TransferJob** out = nullptr) {
        TransferJob job(schedule, false, settings, nullptr, observer);
        if (out != nullptr) *out = &job;
        const bool ok = job.Run();
        EXPECT_EQ(ok ? TransferJob::kFinished : TransferJob::kStopRequested, job.m_state.load());
        if (out != nullptr) *out = nullptr;
        return ok;
    }
    std::string Delivered(const char* name) const { return ReadFile(f.Downloads() / name); }
};

// The bz2 weather file arrives decompressed under its name without .bz2, and no compressed copy
// stays. The catalogue zlx.ini.bz2 is delivered as it was received.
TEST_F(TransferJobTest, Bz2FileIsDeliveredDecompressedAndCatalogueStaysCompressed) {
    const std::string grib = SampleBytes(20'000);
    const std::string catalogue = Bz2("[Category.1]\nName=Weather\n");
    f.service.files = {{"gfs.grb.bz2", Bz2(grib)}, {"zlx.ini.bz2", catalogue}};
    Schedule({"/grib/gfs.grb.bz2", "/zlx.ini.bz2"});
    ASSERT_TRUE(Run(f.Settings()));
    EXPECT_EQ(grib, Delivered("gfs.grb"));
    EXPECT_FALSE(fs::exists(f.Downloads() / "gfs.grb.bz2"));
    EXPECT_EQ(catalogue, Delivered("zlx.ini.bz2"));
    EXPECT_EQ((f.Downloads() / "gfs.grb").string(), schedule.records[0].destination);
    EXPECT_TRUE(schedule.records[0].delivered);
    EXPECT_TRUE(schedule.records[1].delivered);
    // The work folder is empty again.
    EXPECT_TRUE(fs::is_empty(f.WorkFolder() / "tmp"));
    const std::string log = observer.LogText();
    // The log starts with the connection line at position 0 and ends with "Done\r\n", whose six
    // bytes put it at size minus 6.
    EXPECT_EQ(0u, log.find("Opening connection to 127.0.0.1\r\n"));
    EXPECT_NE(std::string::npos, log.find("Downloading 2 files. Total data xfer = "));
    EXPECT_NE(std::string::npos, log.find("Retreiving /grib/gfs.grb.bz2\r\n"));
    EXPECT_NE(std::string::npos, log.find("Decompressing "));
    EXPECT_NE(std::string::npos, log.find("Transfer Complete.\r\n"));
    EXPECT_EQ(log.size() - 6, log.rfind("Done\r\n"));
    EXPECT_EQ(100, observer.Refreshes().back().totalBar);
}

// Every file of the batch was refused as it was scheduled: the job once connected and logged in,
// sending the password, to fetch nothing.
TEST_F(TransferJobTest, RefusedScheduleConnectsNowhere) {
    // Both refusals happen at scheduling. A path ending in .. gives kBadName and an empty
    // destination folder gives kRefused, each with one message and no record.
    EXPECT_EQ(ScheduleResult::kBadName, ScheduleFile(schedule, f.WorkFolder(), "/grib/..",
                                                     f.Downloads().string(), "bz2", "1.00"));
    EXPECT_EQ(ScheduleResult::kRefused,
              ScheduleFile(schedule, f.WorkFolder(), "/grib/gfs.grb", "", "bz2", "1.00"));
    EXPECT_EQ(2u, f.ui.TakeTexts().size());
    ASSERT_TRUE(schedule.records.empty());

    // The listener only notes whether anything connected. An empty schedule must log
    // kNothingToFetch and Done without contacting it.
    LoopbackListener listener;
    ConnectionSettings settings = f.Settings();
    settings.port = listener.Port();
    settings.transferTimeoutSec = 1;
    EXPECT_FALSE(Run(settings)) << "nothing was fetched";
    EXPECT_FALSE(listener.Connected()) << "no connection, so no login and no password";
    EXPECT_EQ(std::string(kNothingToFetch) + "Done\r\n", observer.LogText());
    EXPECT_TRUE(f.ui.TakeTexts().empty());
}

// The file bar of a 50,000-byte file at 9,600 bits a second: 47 blocks of 1,066 bytes.
TEST_F(TransferJobTest, ProgressCountsBlocksOfTheLinkRate) {
    f.service.files = {{"a.grb", SampleBytes(50'000)}};
    Schedule({"/a.grb"});
    ConnectionSettings settings = f.Settings();
    settings.linkType = 1;
    settings.linkRate = LinkRateOf(1);
    ASSERT_TRUE(Run(settings));
    std::vector<int> bars;
    std::vector<std::string> elapsed;
    // A refresh is kept only when the bar or the elapsed time changed, which collapses repeats.
    for (const auto& p : observer.Refreshes()) {
        if (bars.empty() || bars.back() != p.currentBar || elapsed.back() != p.fileElapsed) {
            bars.push_back(p.currentBar);
            elapsed.push_back(p.fileElapsed);
        }
    }
    std::vector<int> expected;
    // After b blocks the bar is b * 1066 * 100 / 50,000 in integer arithmetic, so block 1 gives 2,
    // block 46 gives 98, and the partial 47th block ends at 100.
    for (int b = 0; b < 47; ++b) expected.push_back(static_cast<int>(b * 1066LL * 100 / 50'000));
    expected.push_back(100);
    // The first refresh of the file shows 0 at 00:00, then one per block.
    ASSERT_EQ(expected.size() + 1, bars.size());
    EXPECT_EQ(std::vector<int>(bars.begin() + 1, bars.end()), expected);
    EXPECT_EQ(2, bars[2]);
    EXPECT_EQ(98, bars[bars.size() - 2]);
    // Elapsed time ticks one second per block, 47 in all, while the estimate is 50,000 / 1,066 =
    // 46 in integer seconds.
    EXPECT_EQ("00:47", elapsed.back());
    EXPECT_EQ("00:46", observer.Refreshes().back().fileDownload);  // 50,000 / 1,066 blocks
}

TEST_F(TransferJobTest, RefusedFileInTheMiddleIsLoggedAndSkipped) {
    f.service.files = {{"a.grb", "first"}, {"c.grb", "third"}};
    Schedule({"/a.grb", "/b.grb", "/c.grb"});
    ASSERT_TRUE(Run(f.Settings()));
    // The refused b.grb is logged with the service's own error line, while a.grb and c.grb are
    // delivered on either side of it.
    EXPECT_EQ("first", Delivered("a.grb"));
    EXPECT_FALSE(fs::exists(f.Downloads() / "b.grb"));
    EXPECT_EQ("third", Delivered("c.grb"));
    EXPECT_FALSE(schedule.records[1].delivered);
    EXPECT_NE(std::string::npos, observer.LogText().find("ERROR: no such product b.grb\r\n"));
}

TEST_F(TransferJobTest, StopEndsWithinOneBlockAndKeepsTheBytes) {
    const std::string data = SampleBytes(200'000);
    f.service.files = {{"a.grb", data}};
    Schedule({"/a.grb"});
    ConnectionSettings settings = f.Settings();
    settings.linkType = 1;  // blocks of 1,066 bytes
    settings.linkRate = LinkRateOf(1);
    TransferJob job(schedule, false, settings, nullptr, observer);
    int blocksSeen = -1;
    // The observer calls this after each refresh; at the first 00:03 the job is asked to stop.
    observer.onRefresh = [&](int) {
        const auto last = observer.Refreshes().back();
        if (last.fileElapsed == "00:03" && blocksSeen < 0) {
            blocksSeen = 3;
            job.RequestStop();  // during the third block, as the Stop button does
        }
    };
    EXPECT_FALSE(job.Run());
    EXPECT_EQ(TransferJob::kStopRequested, job.m_state.load());
    // Exactly the three blocks that arrived are kept for a resume; nothing is delivered.
    EXPECT_EQ(3u * 1066u, fs::file_size(schedule.records[0].PartialPath()));
    EXPECT_EQ(data.substr(0, 3 * 1066), ReadFile(schedule.records[0].PartialPath()));
    EXPECT_FALSE(fs::exists(f.Downloads() / "a.grb"));
    EXPECT_FALSE(schedule.records[0].delivered);
    // No refresh came after the stop but the closing one.
    const auto refreshes = observer.Refreshes();
    // The MM:SS strings have a fixed width, so string comparison orders them as times.
    for (std::size_t i = 0; i + 1 < refreshes.size(); ++i)
        EXPECT_LE(refreshes[i].fileElapsed, "00:03");
}

TEST_F(TransferJobTest, DroppedConnectionFailsTheFileAndDeliversNothingCut) {
    const std::string data = SampleBytes(10'000);
    f.service.files = {{"a.grb", "whole"}, {"b.grb", data}};
    // b.grb stops after 4000 of its 10,000 bytes, and the service closes the connection.
    f.service.cutAfter = {{"b.grb", 4000}};
    Schedule({"/a.grb", "/b.grb"});
    EXPECT_FALSE(Run(f.Settings()));
    EXPECT_NE(std::string::npos,
              observer.LogText().find("Connection closed before the end of b.grb\r\n"));
    // The complete first file is delivered; the cut one is not, and its bytes wait for a resume.
    EXPECT_EQ("whole", Delivered("a.grb"));
    EXPECT_FALSE(fs::exists(f.Downloads() / "b.grb"));
    EXPECT_EQ(data.substr(0, 4000), ReadFile(schedule.records[1].PartialPath()));

    // The next request resumes it from 4,000 bytes and completes it.
    ASSERT_TRUE(f.service.WaitSessions(1));
    f.service.cutAfter.clear();
    // One IDYES answer is scripted for the resumed run, and only b.grb's record stays scheduled.
    f.ui.ScriptAnswers({IDYES});
    schedule.records.erase(schedule.records.begin());
    ASSERT_TRUE(Run(f.Settings()));
    f.ui.TakeTexts();
    EXPECT_EQ(data, Delivered("b.grb"));
    ASSERT_TRUE(f.service.WaitSessions(2));
    // The request resumes at byte 4000, the length of the kept partial file.
    EXPECT_EQ("get /b.grb 4000 1.00/0 bz2 \r\n", f.service.Sessions()[1].gets[0].raw);
}

TEST_F(TransferJobTest, BadBz2IsNotDeliveredAndLeavesNoOutput) {
    // The bytes begin like bzip2 data but cannot be decompressed. The run still returns true, the
    // file is not delivered, and nothing is left in the destination or the work folder.
    f.service.files = {{"gfs.grb.bz2", "BZh9 not really bzip2 data"}};
    Schedule({"/gfs.grb.bz2"});
    ASSERT_TRUE(Run(f.Settings()));
    EXPECT_FALSE(fs::exists(f.Downloads() / "gfs.grb"));
    EXPECT_FALSE(fs::exists(f.Downloads() / "gfs.grb.bz2"));
    EXPECT_FALSE(fs::exists(f.WorkFolder() / "tmp" / "gfs.grb"));
    EXPECT_FALSE(schedule.records[0].delivered);
    EXPECT_NE(std::string::npos, observer.LogText().find("Could not decompress gfs.grb.bz2"));
}

TEST_F(TransferJobTest, FailedCopyIsReportedNotDelivered) {
    f.service.files = {{"a.grb", "data"}};
    Schedule({"/a.grb"});
    // A regular file takes the destination folder's place, so the copy fails, yet the run itself
    // still succeeds.
    fs::remove_all(f.Downloads());
    std::ofstream(f.Downloads()) << "a file where the folder was";
    ASSERT_TRUE(Run(f.Settings()));
    EXPECT_FALSE(schedule.records[0].delivered);
    EXPECT_NE(std::string::npos, observer.LogText().find("Could not copy "));
}

// A file that arrived but could not take the place of what stood at its destination was logged
// as "cannot replace the file", without the system's reason.
TEST_F(TransferJobTest, ADestinationThatCannotBeReplacedIsLoggedWithTheReason) {
    f.service.files = {{"a.grb", "data"}};
    Schedule({"/a.grb"});
    const fs::path destination = f.Downloads() / "a.grb";
    // A folder with content stands at the destination and cannot be replaced by the file. The log
    // must end with the system's reason for EISDIR, the folder must survive, and no temporary copy
    // may remain beside it.
    fs::create_directories(destination / "kept");  // a folder in the file's place
    ASSERT_TRUE(Run(f.Settings()));
    EXPECT_FALSE(schedule.records[0].delivered);
    const std::string expected =
        " to " + destination.string() + ": " + std::strerror(EISDIR) + "\r\n";
    EXPECT_NE(std::string::npos, observer.LogText().find(expected)) << observer.LogText();
    EXPECT_TRUE(fs::is_directory(destination / "kept"));
    for (const auto& e : fs::directory_iterator(f.Downloads()))
        EXPECT_EQ(e.path(), destination) << "no copy left beside it";
}

TEST_F(TransferJobTest, ConnectionFailureIsLogged) {
    Schedule({"/a.grb"});
    ConnectionSettings settings = f.Settings();
    // The .invalid domain never resolves, so the name lookup fails before any connection is made.
    settings.host = "no-such-host.invalid";
    EXPECT_FALSE(Run(settings));
    EXPECT_NE(std::string::npos, observer.LogText().find("GetHostByName error"));
}

// Only minutes and seconds are shown: 204,800 / 29,127 is 7 in integer division, and 4500 seconds
// shows as 15:00 because the hour is dropped.
TEST(FormatSpanTest, MinutesAndSecondsOnly) {
    EXPECT_EQ("00:00", FormatSpan(0));
    EXPECT_EQ("00:07", FormatSpan(204'800 / 29'127));
    EXPECT_EQ("01:05", FormatSpan(65));
    EXPECT_EQ("15:00", FormatSpan(75 * 60));  // whole hours are not shown
}

}  // namespace
