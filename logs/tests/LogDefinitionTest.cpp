/*
 * Tests how LogDefinition reads "report.d" into log files made of interval blocks, and how each
 * Tick writes those blocks' template lines, with their codes filled in, to files in a log folder.
 * The fixture sets TZ to UTC so printed times are predictable. It loads a variables table with no
 * datalog rows so codes such as .A1 have variables to read, and it drives a manual clock one
 * second at a time. Load writes the report and then clears and reloads the definition. Each test
 * reads back the lines written under "log/".
 */
#include "LogDefinition.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "DataFolder.h"
#include "LogsTestSupport.h"
#include "Profile.h"
#include "ReportLines.h"
#include "TestSupport.h"

namespace {

// getline drops each '\n', and a final newline adds no empty element, so "a\n\n" gives {"a", ""}.
// That is why a blank template line shows up as a trailing "" in the expected logs.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Seconds since 1970 of a UTC time of day on 2026-06-01.
int64_t At(int h, int m, int s) {
    using namespace std::chrono;
    // sys_days counts in UTC, so the result does not depend on the TZ setting.
    return duration_cast<seconds>((sys_days{year{2026} / 6 / 1} + hours(h) + minutes(m) +
                                   seconds(s))
                                      .time_since_epoch())
        .count();
}

class LogDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the previous TZ so TearDown can put it back; an unset TZ is stored as empty and
        // later restored by unsetenv.
        m_oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";
        setenv("TZ", "UTC", 1);
        // tzset makes the C library's local-time conversions use the new TZ, so the times written
        // by .T match the hours given to At.
        tzset();
        ResetVariableGlobals();
        ResetNavPositions();
        // Variables 0 to 9 with no "[datalog]" rows are enough for the .A and .L codes used here.
        tmp.Write("j_vars06.d", VariablesFile(""));
        g_variables.Load(tmp.Path() / "j_vars06.d");
    }
    void TearDown() override {
        if (m_oldTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_oldTz.c_str(), 1);
        tzset();
        ResetVariableGlobals();
        ResetNavPositions();
    }
    void Load(const std::string& report) {
        tmp.Write("report.d", report);
        // Clearing before each Load means a test that loads twice works only with the second
        // report.
        defs.Clear();
        defs.Load();
    }
    // Ticks once a second from time `from` to `to`, both included.
    void TickFromTo(int64_t from, int64_t to) {
        // Both bounds are included, so TickFromTo(t, t) is a single tick at t.
        for (int64_t t = from; t <= to; ++t) {
            clock.SetSeconds(t);
            defs.Tick();
        }
    }
    std::vector<std::string> Log(const char* name) const {
        return Lines(tmp.Read(std::string("log/") + name));
    }

    // Members are destroyed in reverse order, so defs goes before the clock and the temporary
    // folder it uses.
    TempDataFolder tmp;
    RecordingUi ui;
    ClockScope clock;
    LogDefinition defs;
    std::string m_oldTz;
};

TEST_F(LogDefinitionTest, TemplateLinesPrintTheirCodesAndKeepEveryOtherPeriod) {
    SetVar(1, 6.5f);
    SetVar(9, 14.25f);
    SetVar(8, -42.0f);
    g_gpsPosition.SetLat(18273000);   // 50 45.5000 N
    g_gpsPosition.SetLon(-469500);    // 001 18.2500 W
    g_otherBoatPosition.SetLat(-18294000);
    g_otherBoatPosition.SetLon(486000);
    // .I99990000 is 9999 hours, so this block writes only at its first tick. The lines before the
    // first .F and before the first .I are skipped.
    Load("header lines before the first file are ignored\n"
         ".F race.log ON\n"
         "and so are lines before the first block\n"
         ".I99990000\n"
         "Speed .A1 knots\n"
         "wind.A9x, 3.5 kn... end.\n"
         ".a .I .L8 .L250 .A .Lx\n"
         ".P|.C|.Q|.B\n"
         ".D .N .T\n"
         "\n");
    // The angle values are in 1/360000 of a degree: 18273000 / 360000 = 50.758333, which is 50
    // degrees 45.5 minutes, as .P and .C print.
    clock.SetSeconds(At(9, 5, 7));
    defs.Tick();
    // .A prints a field five characters wide with two decimals. .P and .Q print degrees and
    // minutes, .C and .B print decimal degrees, and .D and .N print day-first and month-first
    // dates.
    EXPECT_EQ(Log("race.log"),
              (std::vector<std::string>{
                  "Speed  6.50 knots",
                  "wind 14.2x, 3.5 kn... end.",
                  ".a .I   -42   x",
                  "5045.5000N 00118.2500W|50.758333,-1.304167|5049.0000S 00121.0000E|"
                  "-50.816667,1.350000",
                  "01/06/26 06/01/26 09:05:07",
                  "",
              }));
    // A template with unknown or incomplete codes still raises no message to the user.
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST_F(LogDefinitionTest, IntervalTextsAreHoursMinutesAndSecondsFromTheRight) {
    struct Case {
        const char* word;
        long seconds;
    } cases[] = {
        {"0", 1},        {"00", 1},          {"", 1},         {"15", 15},
        {"60", 60},      {"0100", 60},       {"130", 90},     {"10000", 3600},
        {"99990000", 35'996'400}, {"15abc", 15}, {"abc", 1},  {"1x30", 1},
        {"99999999999999999999999999999999999", kMaxIntervalSeconds},
    };
    // Digits are read from the right as seconds, minutes and hours, stopping at the first
    // non-digit: "130" is 1 min 30 s = 90, and "1x30" reads only "1". An empty or zero interval
    // becomes 1 second, and an overflowing one is capped at kMaxIntervalSeconds.
    for (const auto& c : cases) EXPECT_EQ(IntervalSeconds(c.word), c.seconds) << c.word;
    // Only the first word after ".I" is taken, after skipping spaces.
    EXPECT_EQ(IntervalWord(".I  0100 extra"), "0100");
}

TEST_F(LogDefinitionTest, BlocksWriteAtTheirFirstTickThenOnWholeMultiplesOfTheirInterval) {
    Load(".F on.log ON\n.I60\nminute .T\n.I0\nsecond .T\n"
         ".F off.log\n.I60\noff .T\n");
    // Both blocks write at the first tick. The 60-second block is then due at whole minutes and
    // the 0 block at every tick.
    TickFromTo(At(12, 0, 37), At(12, 0, 38));
    // A missed due time is written at the next tick, 12:01:01. The block then still waits for
    // 12:02:00 rather than 60 s later.
    TickFromTo(At(12, 1, 1), At(12, 1, 1));  // the tick of 12:01:00 was missed
    TickFromTo(At(12, 1, 59), At(12, 2, 0));
    const auto on = Log("on.log");
    const std::vector<std::string> minutes = {"minute 12:00:37", "minute 12:01:01",
                                              "minute 12:02:00"};
    std::vector<std::string> minuteLines;
    for (const auto& l : on)
        if (l.rfind("minute", 0) == 0) minuteLines.push_back(l);
    EXPECT_EQ(minuteLines, minutes);
    EXPECT_EQ(on.front(), "minute 12:00:37") << "two blocks due together write in block order";
    EXPECT_EQ(on[1], "second 12:00:37");
    // 3 minute lines plus one second line for each of the 5 ticks.
    EXPECT_EQ(on.size(), 3u + 5u);

    // A file switched on later writes at its first tick, then aligns to the clock.
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "log/off.log"));
    defs.ToggleFile(1);
    // The first tick, 12:05:20, writes at once. The next write falls on the whole minute 12:06:00,
    // not 60 s after the first.
    TickFromTo(At(12, 5, 20), At(12, 6, 0));
    EXPECT_EQ(Log("off.log"), (std::vector<std::string>{"off 12:05:20", "off 12:06:00"}));
}

TEST_F(LogDefinitionTest, AveragesLeaveOutMissingValuesAndRestartAfterEachWrite) {
    Load(".F avg.log ON\n.I10\n.A1 .A7 .L1\n");
    struct Second {
        float bsp;
        float twd;
    } seconds[] = {
        {5.0f, 350.0f},  // 12:00:00 writes at once (first tick): its own values
        {-999.0f, 10.0f}, {7.0f, 20.0f}, {-999.0f, 0.0f}, {-999.0f, 350.0f},
        {-999.0f, 340.0f}, {-999.0f, 20.0f}, {-999.0f, 0.0f}, {-999.0f, 10.0f},
        {-999.0f, 350.0f},
        {-999.0f, 0.0f},  // 12:00:10: BSP 7 was the only value; TWD offsets sum to 20: 002
        {-999.0f, 5.0f}, {-999.0f, 5.0f}, {-999.0f, 5.0f}, {-999.0f, 5.0f}, {-999.0f, 5.0f},
        {-999.0f, 5.0f}, {-999.0f, 5.0f}, {-999.0f, 5.0f}, {-999.0f, 5.0f},
        {-999.0f, 5.0f},  // 12:00:20: no boat speed at all
    };
    int64_t t = At(12, 0, 0);
    for (const auto& s : seconds) {
        SetVar(1, s.bsp);
        SetVar(7, s.twd);
        clock.SetSeconds(t++);
        defs.Tick();
    }
    const auto lines = Log("avg.log");
    ASSERT_EQ(lines.size(), 3u);
    // The first tick writes its own values, and .L1 prints the last boat speed.
    EXPECT_EQ(lines[0], " 5.00   350  5.00");
    // The average restarts after each write, so 12:00:01 to 12:00:10 hold only the 7, not the
    // earlier 5. .L1 is the missing value at 12:00:10.
    EXPECT_EQ(lines[1], " 7.00   002 -999.");
    // With no boat speed in the window, the mean prints as the missing value "-999.".
    EXPECT_EQ(lines[2], "-999.   005 -999.");
}

TEST_F(LogDefinitionTest, SixteenFilesAreReadAndTheSeventeenthEndsTheDefinition) {
    std::string report;
    for (int i = 1; i <= 17; ++i)
        report += ".F f" + std::to_string(i) + ".log on\n.I0\nline " + std::to_string(i) + "\n";
    Load(report);
    ASSERT_EQ(defs.CountFiles(), 16);
    int on = 0;
    std::vector<std::string> names;
    // NextFile returns names in file order and sets on to 1 for "on" written in lower case too.
    // After the last file it returns nothing and sets on to 0.
    while (const auto name = defs.NextFile(&on)) {
        names.push_back(*name);
        EXPECT_EQ(on, 1) << *name;
    }
    EXPECT_EQ(on, 0);
    EXPECT_EQ(names.back(), "f16.log");
    TickFromTo(At(8, 0, 0), At(8, 0, 0));
    EXPECT_EQ(Log("f16.log"), std::vector<std::string>{"line 16"});
    // The seventeenth ".F" ends the definition, so its block never writes.
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "log/f17.log"));
}

TEST_F(LogDefinitionTest, FileNamesStayInsideTheLogFolder) {
    Load(".F ../../escape.log ON\n.I0\nup\n"
         ".F\n.I0\nnameless\n"
         ".F /tmp/abs.log ON\n.I0\nabs\n");
    // A ".F" without a name is skipped. The other names are cut down to their last path part, so
    // they land in the log folder.
    ASSERT_EQ(defs.CountFiles(), 2);
    int on = 0;
    EXPECT_EQ(defs.NextFile(&on), "escape.log");
    EXPECT_EQ(defs.NextFile(&on), "abs.log");
    TickFromTo(At(8, 0, 0), At(8, 0, 0));
    EXPECT_EQ(Log("escape.log"), std::vector<std::string>{"up"});
    EXPECT_EQ(Log("abs.log"), std::vector<std::string>{"abs"});
    EXPECT_FALSE(std::filesystem::exists(tmp.Root() / "escape.log"));
}

TEST_F(LogDefinitionTest, TheLogFolderIsMadeAtLoadAndTheSettingIsFollowed) {
    Load(".F a.log\n");
    // Load makes the folder even for a file that is off and has no blocks.
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path() / "log"));
    // The "logdir" setting under "data files" moves the log folder for the next Load.
    WriteProfileString("data files", "logdir", (tmp.Root() / "elsewhere").string());
    Load(".F b.log ON\n.I0\nb\n");
    TickFromTo(At(8, 0, 0), At(8, 0, 0));
    EXPECT_EQ(Lines(ReadFile(tmp.Root() / "elsewhere" / "b.log")), std::vector<std::string>{"b"});
}

TEST_F(LogDefinitionTest, EntriesGoToChosenFilesOnOrOffAndAFailureIsToldAfterBoundedTries) {
    Load(".F one.log ON\n.F two.log\n.F three.log\n");
    // Entries go to each file marked true, whether the file is on or off.
    defs.AddEntry("Rounded the windward mark", {true, true, false});
    EXPECT_EQ(Log("one.log"), std::vector<std::string>{"Rounded the windward mark"});
    EXPECT_EQ(Log("two.log"), std::vector<std::string>{"Rounded the windward mark"});
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "log/three.log"));

    // The log folder went meanwhile: it is made again.
    std::filesystem::remove_all(tmp.Path() / "log");
    // A shorter list leaves the files after it out. The missing folder is made again before
    // writing.
    defs.AddEntry("Gybe", {true});
    EXPECT_EQ(Log("one.log"), std::vector<std::string>{"Gybe"});

    // A log that cannot be opened is tried for a while, then the user is told.
    std::filesystem::create_directory(tmp.Path() / "log/three.log");
    defs.AddEntry("lost", {false, false, true});
    const auto texts = ui.TakeTexts();
    // However many tries are made, the user gets a single message.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "cannot write the log entry to " +
                            (tmp.Path() / "log/three.log").string() + ": " +
                            std::strerror(EISDIR));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path() / "log/three.log"));
}

TEST_F(LogDefinitionTest, AFileThatIsOffKeepsNoAverageAndAReloadBringsBackTheFlags) {
    Load(".F race.log ON\n.I10\n.A1\n");
    SetVar(1, 4.0f);
    TickFromTo(At(10, 0, 0), At(10, 0, 0));  // writes 4.00
    defs.ToggleFile(0);
    SetVar(1, 9.0f);
    // While the file is off, the 9.0 values are not taken into its average.
    TickFromTo(At(10, 0, 1), At(10, 0, 30));  // off: nothing taken
    defs.ToggleFile(0);
    SetVar(1, 5.0f);
    // Due since 10:00:10 and back on, the block writes at once with only the 5.0 taken since.
    TickFromTo(At(10, 0, 31), At(10, 0, 31));  // due since 10:00:10: writes at once
    EXPECT_EQ(Log("race.log"), (std::vector<std::string>{" 4.00", " 5.00"}));

    defs.ToggleFile(0);
    // Reload brings back the ON flag from report.d after the toggle turned it off.
    defs.Reload();
    int on = 0;
    defs.CountFiles();
    defs.NextFile(&on);
    EXPECT_EQ(on, 1) << "the flag of report.d";
    TickFromTo(At(10, 0, 32), At(10, 0, 32));
    EXPECT_EQ(Log("race.log").size(), 3u) << "a reloaded block writes at its first tick";
}

TEST_F(LogDefinitionTest, NoReportFileMeansNoLogsAndNoFolder) {
    defs.Load();
    EXPECT_EQ(defs.CountFiles(), 0);
    int on = 1;
    // With no files, NextFile sets on to 0 even when it started at 1.
    EXPECT_FALSE(defs.NextFile(&on).has_value());
    EXPECT_EQ(on, 0);
    // Toggling a file that is not there and ticking afterwards make no log folder.
    defs.ToggleFile(0);
    TickFromTo(At(8, 0, 0), At(8, 0, 1));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "log"));
}

TEST_F(LogDefinitionTest, LongLinesReadAsSeveralLinesWithoutAnEmptyOne) {
    const std::string longLine(kReportLineChars, 'x');
    // A line of exactly kReportLineChars is one line, and its "\r\n" adds no empty line. Two more
    // characters spill over as a second line, "yz".
    Load(".F long.log ON\n.I0\n" + longLine + "\r\n" + longLine + "yz\nend\n");
    TickFromTo(At(8, 0, 0), At(8, 0, 0));
    EXPECT_EQ(Log("long.log"), (std::vector<std::string>{longLine, longLine, "yz", "end"}));
}

}  // namespace
