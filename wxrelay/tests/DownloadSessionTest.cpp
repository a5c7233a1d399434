/*
 * Drives a download session against the fixture's fake service, from the request's login, position
 * and get lines, through each reply and file header, to the bytes written into partial files.
 * Tests schedule files with the helper below, call Request to send the request and read the
 * replies into the records, then call ReceiveAll to fetch each accepted file. Afterwards they read
 * back what the service logged of each session. Failures arrive as socket exceptions whose message
 * is returned as a string, so each case compares one text. Several tests also check that nothing
 * was written outside the work and download folders.
 */
#include "DownloadSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "WxRelayTestSupport.h"

namespace {

namespace fs = std::filesystem;

class DownloadSessionTest : public ::testing::Test {
protected:
    WxRelayFixture f;
    DownloadSchedule schedule;

    void SetUp() override { fs::create_directories(f.Downloads()); }

    // Every record is priced "2.50" and compressed "bz2" unless told otherwise; the price text
    // follows the offset in each get line.
    void Schedule(std::initializer_list<const char*> remotes, const char* compression = "bz2") {
        for (const char* remote : remotes)
            ASSERT_EQ(ScheduleResult::kScheduled,
                      ScheduleFile(schedule, f.WorkFolder(), remote, f.Downloads().string(),
                                   compression, "2.50"));
    }
    // The request and replies; the failure's message when there was one.
    std::string Request(DownloadSession& s, bool compressionOff = false) {
        // A thrown exception becomes its message and a clean request the empty string, so tests
        // compare one string either way.
        try {
            s.RequestFiles(schedule, compressionOff);
        } catch (const CBlockingSocketException& e) {
            return e.Message();
        }
        return {};
    }
    // Receives every file that was not refused; the failure's message when there was one.
    std::string ReceiveAll(DownloadSession& s) {
        try {
            for (auto& r : schedule.records) {
                // A nonempty status holds the service's refusal, so that record has no file to
                // receive.
                if (!r.status.empty()) continue;
                s.BeginFile(r);
                int32_t got = 0;
                while (got < r.size) {
                    // Each block asks for at most 1000 bytes. A zero return before size bytes
                    // means the connection ended early, reported as "short".
                    const int32_t n = s.ReceiveBlock(std::min(1000, r.size - got));
                    if (n == 0) return "short";
                    got += n;
                }
                s.EndFile();
            }
        } catch (const CBlockingSocketException& e) {
            return e.Message();
        }
        return {};
    }
    std::vector<std::string> Gets() {
        // Waits for the service to finish at least one session, then takes the get lines of the
        // latest one.
        EXPECT_TRUE(f.service.WaitSessions(1));
        const auto sessions = f.service.Sessions();
        std::vector<std::string> gets;
        for (const auto& g : sessions.back().gets) gets.push_back(g.raw);
        return gets;
    }
    // Every file under root that is not in the download or work folder.
    std::vector<fs::path> StrayFiles() const {
        std::vector<fs::path> stray;
        for (const auto& e : fs::recursive_directory_iterator(f.data.Root())) {
            if (!e.is_regular_file()) continue;
            const std::string p = e.path().string();
            // find() == 0 is a prefix test, so anything under either folder is left out; settings
            // files ending in .ini are skipped too.
            if (p.find(f.WorkFolder().string()) == 0 || p.find(f.Downloads().string()) == 0)
                continue;
            if (e.path().extension() == ".ini") continue;
            stray.push_back(e.path());
        }
        return stray;
    }
};

TEST_F(DownloadSessionTest, ListingWithRefusalInTheMiddle) {
    f.service.files = {{"a.grb", std::string(300, 'a')}, {"c.grb", std::string(70, 'c')}};
    Schedule({"/grib/a.grb", "/grib/b.grb", "/grib/c.grb"});
    DownloadSession s(f.Settings(), nullptr);
    ASSERT_EQ("", Request(s));
    EXPECT_EQ("", schedule.records[0].status);
    EXPECT_EQ(300, schedule.records[0].size);
    // The refusal line is kept whole as the record's status, line end included, and the record's
    // size stays 0.
    EXPECT_EQ("ERROR: no such product b.grb\r\n", schedule.records[1].status);
    EXPECT_EQ(0, schedule.records[1].size);
    EXPECT_EQ(70, schedule.records[2].size);
    EXPECT_EQ("", ReceiveAll(s));
    s.Close();
    // Received bytes stay in the partial file; nothing here moves them to the destination.
    EXPECT_EQ(std::string(300, 'a'), ReadFile(schedule.records[0].PartialPath()));
    EXPECT_FALSE(fs::exists(schedule.records[1].PartialPath()));
    EXPECT_EQ(std::string(70, 'c'), ReadFile(schedule.records[2].PartialPath()));

    ASSERT_TRUE(f.service.WaitSessions(1));
    const auto session = f.service.Sessions()[0];
    // Entry 0 logs in and entry 1 sends the position; entries 2 to 4 are the three gets, and entry
    // 5 is the empty line that ends the request.
    ASSERT_GE(session.lines.size(), 6u);
    EXPECT_EQ("login navigator s3cret\r\n", session.lines[0]);
    EXPECT_EQ("pos -41 174 30 e 3\r\n", session.lines[1]);
    EXPECT_EQ("get /grib/a.grb 0 2.50/0 bz2 \r\n", session.lines[2]);
    EXPECT_EQ("\r\n", session.lines[5]);
    // bye shows that Close sent the goodbye.
    EXPECT_TRUE(session.bye);
}

TEST_F(DownloadSessionTest, GetLinesEscapeBlanksAndDropCompressionWhenOff) {
    f.service.files = {{"fax 1.tif", "fax"}};
    Schedule({"/charts/north atlantic/fax 1.tif"});
    ConnectionSettings settings = f.Settings();
    // Link type 4 appears after the price in the get line as "/4".
    settings.linkType = 4;
    DownloadSession s(settings, nullptr);
    ASSERT_EQ("", Request(s, true));
    EXPECT_EQ("fax 1.tif", schedule.records[0].name);
    EXPECT_EQ(3, schedule.records[0].size);
    s.Close();
    // Each blank in the remote path is escaped with a backslash. With compression off, the
    // compression field is left empty, giving two blanks before the line end.
    EXPECT_EQ(std::vector<std::string>{"get /charts/north\\ atlantic/fax\\ 1.tif 0 2.50/4  \r\n"},
              Gets());
}

TEST_F(DownloadSessionTest, ReplyWithoutBz2RenamesTheRecord) {
    f.service.files = {{"gfs.grb", "plain grib"}};
    // The service answers the .bz2 request with the plain name.
    f.service.renames = {{"gfs.grb.bz2", "gfs.grb"}};
    Schedule({"/grib/gfs.grb.bz2"});
    DownloadSession s(f.Settings(), nullptr);
    ASSERT_EQ("", Request(s));
    const ScheduleRecord& r = schedule.records[0];
    // The record takes the returned name, and its temporary path and destination are rebuilt from
    // it.
    EXPECT_EQ("gfs.grb", r.name);
    EXPECT_EQ((f.WorkFolder() / "tmp" / "gfs.grb").string(), r.tempPath);
    EXPECT_EQ((f.Downloads() / "gfs.grb").string(), r.destination);
    EXPECT_EQ("", ReceiveAll(s));
    EXPECT_EQ("plain grib", ReadFile(r.PartialPath()));
}

TEST_F(DownloadSessionTest, ResumeYesSendsHeldBytesAndAsksOnce) {
    const std::string a = SampleBytes(5000, 1), b = SampleBytes(3000, 2);
    f.service.files = {{"a.grb", a}, {"b.grb", b}};
    Schedule({"/a.grb", "/b.grb"});
    std::ofstream(schedule.records[0].PartialPath(), std::ios::binary) << a.substr(0, 1200);
    std::ofstream(schedule.records[1].PartialPath(), std::ios::binary) << b.substr(0, 100);
    f.ui.ScriptAnswers({IDYES});
    DownloadSession s(f.Settings(), nullptr);
    ASSERT_EQ("", Request(s));
    // A single question covers both partial files.
    EXPECT_EQ(std::vector<std::string>{
                  "A failed download has been detected. Would you like to complete it?"},
              f.ui.TakeTexts());
    EXPECT_EQ(1200, schedule.records[0].offsetSent);
    // offsetSent is the partial file's length, and size is what remains: 5000 - 1200 = 3800.
    EXPECT_EQ(3800, schedule.records[0].size);
    EXPECT_EQ("", ReceiveAll(s));
    s.Close();
    const auto gets = Gets();
    ASSERT_EQ(2u, gets.size());
    EXPECT_EQ("get /a.grb 1200 2.50/0 bz2 \r\n", gets[0]);
    EXPECT_EQ("get /b.grb 100 2.50/0 bz2 \r\n", gets[1]);
    // Received bytes are appended to what was held, so each partial file ends up holding the whole
    // file.
    EXPECT_EQ(a, ReadFile(schedule.records[0].PartialPath()));
    EXPECT_EQ(b, ReadFile(schedule.records[1].PartialPath()));
}

TEST_F(DownloadSessionTest, ResumeNoDeletesOnlyTheExactPartialFile) {
    f.service.files = {{"a.grb", "whole"}};
    Schedule({"/a.grb"});
    std::ofstream(schedule.records[0].PartialPath()) << std::string(1200, 'x');
    // Files that only look alike are none of the record's business.
    const fs::path alike = f.WorkFolder() / "tmp" / "a.grb.bz2.part";
    std::ofstream(alike) << "other";
    std::ofstream(f.WorkFolder() / "tmp" / "a.txt") << "other";
    f.ui.ScriptAnswers({IDNO});
    DownloadSession s(f.Settings(), nullptr);
    ASSERT_EQ("", Request(s));
    f.ui.TakeTexts();
    // Declining the resume deletes the partial file and requests from offset 0.
    EXPECT_EQ(0, schedule.records[0].offsetSent);
    EXPECT_FALSE(fs::exists(schedule.records[0].PartialPath()));
    EXPECT_TRUE(fs::exists(alike));
    EXPECT_TRUE(fs::exists(f.WorkFolder() / "tmp" / "a.txt"));
    EXPECT_EQ("", ReceiveAll(s));
    s.Close();
    EXPECT_EQ(std::vector<std::string>{"get /a.grb 0 2.50/0 bz2 \r\n"}, Gets());
    EXPECT_EQ("whole", ReadFile(schedule.records[0].PartialPath()));
}

// Every failure text of the request and the file headers, from a service that answers wrongly:
// the text names the refused name or size after its code ("../x" and a size of 2^40 once gave the
// code alone).
TEST_F(DownloadSessionTest, FailureTexts) {
    const struct {
        const char* name;
        const char* remote;
        std::function<void(FakeService&)> script;
        bool duringReceive;
        const char* message;
    } cases[] = {
        {"login refused", "/a.grb",
         [](FakeService& s) { s.replyLines["a.grb"] = "ERROR bad login\r\n"; }, false,
         "Invalid username or password."},
        {"no empty line after the replies", "/a.grb",
         [](FakeService& s) { s.endOfReplies = "extra\r\n"; }, false,
         "A0A:Data synchronization error: \"extra\" after the replies"},
        {"unreadable reply", "/a.grb", [](FakeService& s) { s.replyLines["a.grb"] = "a.grb\r\n"; },
         false, "A0A:Data synchronization error: \"a.grb\" without a byte range"},
        {"size beyond 32 bits", "/a.grb",
         [](FakeService& s) { s.replyLines["a.grb"] = "a.grb 0 1099511627776\r\n"; }, false,
         "A0A:Data synchronization error: \"a.grb\" size 1099511627776"},
        {"requested name without a dot", "/abc",
         [](FakeService& s) {
             s.files["abc.grb"] = "x";
             s.renames["abc"] = "abc.grb";
         },
         false, "A1A: Request file name mangling error: \"abc\""},
        {"returned name without a dot", "/a.grb",
         [](FakeService& s) {
             s.files["agrb"] = "x";
             s.renames["a.grb"] = "agrb";
         },
         false, "A2A: Return file name mangling error: \"agrb\""},
        {"returned name outside the folder", "/a.grb",
         [](FakeService& s) { s.replyLines["a.grb"] = "../x 0 5\r\n"; }, false,
         "A2A: Return file name mangling error: \"../x\""},
        {"returned name with control characters", "/a.grb",
         [](FakeService& s) { s.replyLines["a.grb"] = "\x1b]0;a\x07.grb 0 5\r\n"; }, false,
         "A2A: Return file name mangling error: \"\\x1B]0;a\\x07.grb\""},
        {"header range differs", "/a.grb",
         [](FakeService& s) { s.headerLines["a.grb"] = "a.grb 0 9\r\n"; }, true,
         "A2A:Data synchronization error: \"a.grb\" size 9"},
        {"header names another file", "/a.grb",
         [](FakeService& s) { s.headerLines["a.grb"] = "b.grb 0 5\r\n"; }, true,
         "A2A:Data synchronization error: \"b.grb\""},
        {"header size beyond 32 bits", "/a.grb",
         [](FakeService& s) { s.headerLines["a.grb"] = "a.grb 0 1099511627776\r\n"; }, true,
         "A2A:Data synchronization error: \"a.grb\" size 1099511627776"},
        {"start beyond the offset sent", "/a.grb",
         [](FakeService& s) {
             // Reply and header both start at 2 while the request sent offset 0, so the start is
             // refused.
             s.replyLines["a.grb"] = "a.grb 2 7\r\n";
             s.headerLines["a.grb"] = "a.grb 2 7\r\n";
         },
         true, "A2A:Data synchronization error: \"a.grb\" start 2"},
        {"header cut off", "/a.grb",
         [](FakeService& s) {
             // The header has no line end before the connection is cut, which gives the A1A
             // failure.
             s.headerLines["a.grb"] = "a.grb 0";
             s.cutAfter["a.grb"] = 0;
         },
         true, "A1A:Data synchronization error"},
    };
    // Each case restores the service's defaults and wipes tmp before applying its script, so no
    // reply rule or partial file carries over. A size of 1099511627776 is far above 2147483647,
    // the largest 32-bit signed value, so it must be refused rather than wrapped.
    for (const auto& c : cases) {
        FakeService& svc = f.service;
        svc.files = {{"a.grb", "12345"}};
        svc.renames.clear();
        svc.replyLines.clear();
        svc.headerLines.clear();
        svc.cutAfter.clear();
        svc.endOfReplies = "\r\n";
        c.script(svc);
        schedule.Clear();
        fs::remove_all(f.WorkFolder() / "tmp");  // no partial file of an earlier case
        Schedule({c.remote});
        // Counting sessions before the case lets the wait below confirm that this case's session
        // has ended before the next case reconfigures the service.
        const std::size_t before = svc.Sessions().size();
        {
            DownloadSession s(f.Settings(), nullptr);
            const std::string requested = Request(s);
            // Reply failures surface in Request; header failures pass Request and surface during
            // ReceiveAll.
            if (!c.duringReceive) {
                EXPECT_EQ(c.message, requested) << c.name;
            } else {
                ASSERT_EQ("", requested) << c.name;
                EXPECT_EQ(c.message, ReceiveAll(s)) << c.name;
            }
        }
        // The failure closed the connection with its goodbye; nothing was delivered.
        ASSERT_TRUE(svc.WaitSessions(before + 1)) << c.name;
        EXPECT_FALSE(fs::exists(schedule.records[0].destination)) << c.name;
    }
    // After every case, no failure has left a file outside the work and download folders.
    EXPECT_TRUE(StrayFiles().empty());
}

// Names that would leave the work and download folders are refused, and nothing is written
// outside them.
TEST_F(DownloadSessionTest, HostileNamesWriteNothingOutside) {
    std::size_t sessions = 0;
    for (const std::string hostile : {"../a.grb", "../../a.grb", "/tmp/a.grb", "..", "sub/a.grb"}) {
        // The first wait asks for zero sessions and passes at once; each later wait lets the
        // previous pass's session end before the service is changed.
        ASSERT_TRUE(f.service.WaitSessions(sessions++));  // the service is done with the last
        f.service.files = {{hostile, "payload"}};
        // The service answers the request for a.grb under the hostile name, so the returned name
        // is what gets checked.
        f.service.renames = {{"a.grb", hostile}};
        schedule.Clear();
        Schedule({"/a.grb"});
        DownloadSession s(f.Settings(), nullptr);
        EXPECT_EQ("A2A: Return file name mangling error: \"" + hostile + "\"", Request(s))
            << hostile;
    }
    EXPECT_TRUE(StrayFiles().empty());
    // A returned absolute name must not become a partial file under the system's /tmp.
    EXPECT_FALSE(fs::exists("/tmp/a.grb.part"));
}

TEST_F(DownloadSessionTest, OverlongLines) {
    // A 1,000-byte line without an end is the socket layer's failure.
    f.service.rawReply = std::string(1000, 'z');
    Schedule({"/a.grb"});
    {
        DownloadSession s(f.Settings(), nullptr);
        // The socket layer's own message passes through unchanged.
        EXPECT_EQ("ReadHeaderLine error", Request(s));
    }
    // A 300-character refusal is cut to 254 characters and taken as the file's status.
    ASSERT_TRUE(f.service.WaitSessions(1));
    // The 300 characters are "ERROR ", 292 e's and the line end; the second "\r\n" ends the
    // replies, so Request succeeds with the cut status.
    f.service.rawReply = "ERROR " + std::string(292, 'e') + "\r\n\r\n";
    {
        DownloadSession s(f.Settings(), nullptr);
        EXPECT_EQ("", Request(s));
        EXPECT_EQ(254u, schedule.records[0].status.size());
    }
}

TEST_F(DownloadSessionTest, TemporaryFileThatCannotBeMadeFailsTheTransfer) {
    f.service.files = {{"a.grb", "12345"}};
    Schedule({"/a.grb"});
    // A directory at the partial path makes opening the file fail with EISDIR, whose system text
    // ends the message.
    fs::create_directories(schedule.records[0].PartialPath());  // a folder in the file's place
    DownloadSession s(f.Settings(), nullptr);
    ASSERT_EQ("", Request(s));
    EXPECT_EQ(std::string("Could not create tmpfile : ") + std::strerror(EISDIR), ReceiveAll(s));
}

TEST_F(DownloadSessionTest, SilentServiceTimesOut) {
    // An empty raw reply means the service answers nothing, so with a one-second transfer time-out
    // the reply read times out.
    f.service.rawReply = "";
    Schedule({"/a.grb"});
    ConnectionSettings settings = f.Settings();
    settings.transferTimeoutSec = 1;
    DownloadSession s(settings, nullptr);
    EXPECT_EQ("Receive timeout error", Request(s));
}

TEST_F(DownloadSessionTest, DroppedConnectionLeavesPartialFile) {
    f.service.files = {{"a.grb", SampleBytes(4000)}};
    // The service closes the connection after 1500 of the 4000 bytes.
    f.service.cutAfter = {{"a.grb", 1500}};
    Schedule({"/a.grb"});
    DownloadSession s(f.Settings(), nullptr);
    ASSERT_EQ("", Request(s));
    s.BeginFile(schedule.records[0]);
    int32_t got = 0;
    // ReceiveBlock returns 0 once the connection is closed instead of throwing, so the loop ends
    // with 1500 bytes.
    for (int32_t n; (n = s.ReceiveBlock(1000)) > 0;) got += n;
    EXPECT_EQ(1500, got);
    // EndFile keeps the 1500 received bytes in the partial file.
    s.EndFile();
    EXPECT_EQ(1500u, fs::file_size(schedule.records[0].PartialPath()));
}

TEST_F(DownloadSessionTest, FieldsThatWouldChangeALineAreNotSent) {
    Schedule({"/a.grb"});
    // A blank in the user name, or a line break in the password or width, would split or add
    // request lines, so each is refused.
    for (auto change : std::vector<std::function<void(ConnectionSettings&)>>{
             [](ConnectionSettings& s) { s.gatewayUser = "two words"; },
             [](ConnectionSettings& s) { s.gatewayPassword = "pw\r\nget /etc/passwd"; },
             [](ConnectionSettings& s) { s.width = "30\r\n"; }}) {
        ConnectionSettings settings = f.Settings();
        change(settings);
        DownloadSession s(settings, nullptr);
        EXPECT_NE("", Request(s));
    }
    // A blank inside a record's compression field is refused the same way.
    schedule.records[0].compression = "bz2 x";
    DownloadSession s(f.Settings(), nullptr);
    EXPECT_NE("", Request(s));
    // The service logged no session at all, so these checks run before any connection is made.
    EXPECT_TRUE(f.service.Sessions().empty());  // no connection was even opened
}

TEST_F(DownloadSessionTest, UnreachableServiceFailsWithSocketMessage) {
    ConnectionSettings settings = f.Settings();
    settings.host = "no-such-host.invalid";
    Schedule({"/a.grb"});
    DownloadSession s(settings, nullptr);
    // rfind from position 0 checks that the message starts with the resolver's error text.
    EXPECT_EQ(0u, Request(s).rfind("GetHostByName error", 0));
}

TEST_F(DownloadSessionTest, RegistrationSendsWireFormAndNeedsAnAnswer) {
    ConnectionSettings settings = f.Settings();
    settings.agent = "Veltrane Ltd";
    {
        DownloadSession s(settings, nullptr);
        // The form's CR LF pair is sent as one blank, after "register", a blank and the agent,
        // with nothing between the agent and the form.
        EXPECT_TRUE(s.Register("@@@@0@@@@Ana@@@@Quay 4\r\nLymington"));
    }
    ASSERT_TRUE(f.service.WaitSessions(1));
    const auto lines = f.service.Sessions()[0].lines;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("register Veltrane Ltd@@@@0@@@@Ana@@@@Quay 4 Lymington\r\n", lines[0]);
    EXPECT_TRUE(f.service.Sessions()[0].bye);

    const struct {
        std::optional<char> answer;
        bool registered;
    } answers[] = {{'1', true}, {std::nullopt, false}, {'E', false}};
    std::size_t sessions = 1;
    // An answer of '1' means registered; no answer, or any other character such as 'E', means not.
    for (const auto& a : answers) {
        ASSERT_TRUE(f.service.WaitSessions(sessions++));  // the service is done with the last
        f.service.registerAnswer = a.answer;
        DownloadSession s(settings, nullptr);
        EXPECT_EQ(a.registered, s.Register("@@@@0")) << (a.answer ? *a.answer : '-');
    }
    DownloadSession s(settings, nullptr);
    // A lone "\n", unlike the CR LF pair, makes Register throw instead of sending the text.
    EXPECT_THROW(s.Register("@@@@0\nlogin x y"), CBlockingSocketException);
}

}  // namespace
