// The start display's files: "start.d", "beam.d", "starttimeutc.d" and the buoy lines.
#include "StartFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "RaceTime.h"

namespace {

TEST(StartFiles, StartFileRoundTripsTheEndsFlagsAndCountdownEnd) {
    // Positions count 360000 units per degree, so 6000 per minute. Here 1234 / 6000 ≈ 0.2057 gives
    // 6000.2057N, and -567 gives 23°59.9055, that is 02359.9055E.
    const position port(60 * 360000 + 1234, 24 * 360000 - 567);
    // Negative latitude and longitude are written with S and W.
    const position stbd(-(33 * 360000 + 5), -(70 * 360000 + 99));
    const std::string text = FormatStartFile(port, stbd, 21, 1717236600);
    EXPECT_EQ(text, "6000.2057N\n02359.9055E\n3300.0008S\n07000.0165W\n21\n1717236600\n");
    const StartFileContents c = ParseStartFile(text);
    EXPECT_EQ(c.fieldsRead, 6);
    EXPECT_EQ(c.portEnd, port);
    EXPECT_EQ(c.starboardEnd, stbd);
    EXPECT_EQ(c.flags, 21);
    EXPECT_EQ(c.countdownEnd, 1717236600);
    // Words may be separated by any white space, CRLF lines included.
    EXPECT_EQ(ParseStartFile("6000.2057N 02359.9055E\r\n3300.0008S\t07000.0165W 21 1717236600").fieldsRead, 6);
}

// fieldsRead counts the words taken before the first rejected one; nothing after it is read.
TEST(StartFiles, StartFileReadingStopsAtTheFirstWordItCannotTake) {
    struct Case {
        const char* name;
        std::string text;
        int fields;
    };
    const std::string ends = "6000.0000N 02400.0000E 6000.0000N 02400.2000E ";
    // Flags must fit 16 bits. The end must be a whole number from 1970 up to before the year
    // 10000.
    const Case kCases[] = {
        {"empty", "", 0},
        {"a position text longer than any field", std::string(40, '5') + "N 02400.0000E", 0},
        {"ends only", ends, 4},
        {"flags not a number", ends + "x 1717236600", 4},
        {"flags beyond 16 bits", ends + "70000 1717236600", 4},
        {"end not a whole number", ends + "4 17.5", 5},
        {"end before 1970", ends + "4 -5", 5},
        {"end beyond the year 9999", ends + "4 99999999999999", 5},
    };
    for (const Case& c : kCases) EXPECT_EQ(ParseStartFile(c.text).fieldsRead, c.fields) << c.name;
}

TEST(StartFiles, BeamFileKeysAndValues) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<float> beam, gps;
    };
    // Keys match on their start, so "beamwidth" and "GPStoCLx" count. The line "mast" is ignored,
    // and "x" or "4=5" leaves beam unset.
    const Case kCases[] = {
        {"as written", "beam=38.5\nGPStoCL=-1.5\n", 38.5f, -1.5f},
        {"CRLF and longer keys", "beamwidth=12\r\nGPStoCLx=2\r\n", 12.0f, 2.0f},
        {"other keys, bad values and extra fields", "mast=3\nbeam=x\nbeam=4=5\nGPStoCL=1\n", std::nullopt, 1.0f},
        {"empty", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : kCases) {
        const BeamFileContents b = ParseBeamFile(c.text);
        EXPECT_EQ(b.beam, c.beam) << c.name;
        EXPECT_EQ(b.gpsToCentreline, c.gps) << c.name;
    }
    EXPECT_EQ(FormatBeamFile(38.5f, -1.5f), "beam=38.5\nGPStoCL=-1.5\n");
}

TEST(StartFiles, StartTimeIsTheCountdownEndInUtc) {
    const SystemTime t = UtcTimeOf(1717236600);  // 2024-06-01 10:10:00 UTC
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 10);
    EXPECT_EQ(t.second, 0);
    // The fields are written without zero padding.
    EXPECT_EQ(FormatStartTimeFile(t), "2024 6 1 10 10 0\n");
}

TEST(StartFiles, BuoyLinesCarryTheLocalDayOfYearAndTime) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    // With TZ set to UTC, local time equals UTC. 1 June 2024 is day 31 + 29 + 31 + 30 + 31 + 1 =
    // 153, because 2024 is a leap year. TZ is restored afterwards.
    setenv("TZ", "UTC", 1);
    tzset();
    const position port(60 * 360000, 24 * 360000);
    // 1200 units is 0.2 minutes east.
    const position stbd(60 * 360000, 24 * 360000 + 1200);
    EXPECT_EQ(FormatBuoyLines(1717236600, port, stbd),
              "153 10:10:00 6000.0000N 02400.0000E portbuoy\n"
              "153 10:10:00 6000.0000N 02400.2000E stbdbuoy\n");
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
