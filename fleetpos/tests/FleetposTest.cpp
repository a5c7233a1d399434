// The library as the program calls it: linked in, one stored line, fields read back through the
// three exported functions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fleetpos.h"

namespace {

// Every output starts at -1, so a value FP_getdata never wrote fails an expectation of 0 instead
// of passing by chance.
struct Report {
    int16_t placing = -1;
    int32_t latitude = -1;
    int32_t longitude = -1;
    int16_t deadReckoned = -1;
    SYSTEMTIME time{};
    float windDirection = -1;
    float windSpeed = -1;
    float distanceToFinish = -1;
    float further = -1;
};

// time is seeded from before because FP_getdata keeps the day of the week, and also the month when
// the date names none. Tests pass a filled before to see those fields survive.
Report GetData(const SYSTEMTIME& before = {}) {
    Report r;
    r.time = before;
    FP_getdata(&r.placing, &r.latitude, &r.longitude, &r.deadReckoned, &r.time, &r.windDirection,
               &r.windSpeed, &r.distanceToFinish, &r.further);
    return r;
}

// A report line with the given latitude, longitude, time and date fields.
std::string Line(const std::string& lat, const std::string& lon, const std::string& hhmm = "0905",
                 const std::string& date = "13NOV01") {
    // Fields 0, 1 and 6 to 10 are fixed, so each line has 11 fields and only the position, time
    // and date vary.
    return "3;Blue Streak;" + lat + ";" + lon + ";" + hhmm + ";" + date + ";225;14.5;312.25;7;DR";
}

TEST(FleetposTest, FullReport) {
    // The trailing newline ends the line rather than joining field 10, so the count is 11 and the
    // flag compares equal to DR.
    ASSERT_EQ(11, FP_storestring("3; Blue Streak ;50,30.5N;001,12.25W;0905;13NOV01;225;14.5;"
                                 "312.25;7;DR\n"));
    EXPECT_STREQ(" Blue Streak ", FP_getboatID());
    SYSTEMTIME before{};
    before.wDayOfWeek = 4;
    before.wSecond = 59;
    before.wMilliseconds = 999;
    const Report r = GetData(before);
    EXPECT_EQ(3, r.placing);
    // 50 degrees 30.5 minutes: 50 * 360000 + 30.5 * 6000 = 18000000 + 183000 = 18183000, positive
    // for N.
    EXPECT_EQ(18183000, r.latitude);
    // 1 degree 12.25 minutes: 360000 + 12.25 * 6000 = 433500, negated by the W.
    EXPECT_EQ(-(360000 + 73500), r.longitude);
    EXPECT_EQ(1, r.deadReckoned);
    EXPECT_EQ(2001, r.time.wYear);
    EXPECT_EQ(11, r.time.wMonth);
    EXPECT_EQ(13, r.time.wDay);
    EXPECT_EQ(4, r.time.wDayOfWeek) << "the day of the week is the caller's";
    EXPECT_EQ(9, r.time.wHour);
    EXPECT_EQ(5, r.time.wMinute);
    // Zeroed although before held 59 and 999.
    EXPECT_EQ(0, r.time.wSecond);
    EXPECT_EQ(0, r.time.wMilliseconds);
    EXPECT_FLOAT_EQ(225.0f, r.windDirection);
    EXPECT_FLOAT_EQ(14.5f, r.windSpeed);
    EXPECT_FLOAT_EQ(312.25f, r.distanceToFinish);
    EXPECT_FLOAT_EQ(7.0f, r.further);
}

TEST(FleetposTest, SplittingIntoFields) {
    // Twenty fields, with field 0 a number so placing can be read back when the table is full.
    const std::string twenty = "7;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t";
    struct Case {
        const char* name;
        std::string line;
        int count;
        const char* boatId;
    };
    // An empty field before or between separators counts, but an empty last field after the final
    // semicolon does not. So ";a" has an empty field 0 and boat code "a". Once 20 fields are kept,
    // further ones are dropped, empty or not.
    const Case kCases[] = {
        {"middle field empty", "a;;b", 3, ""},
        {"first field empty", ";a", 2, "a"},
        {"trailing semicolon", "a;b;", 2, "b"},
        {"trailing semicolon and newline", "a;b;\n", 2, "b"},
        {"empty line", "", 0, ""},
        {"only a newline", "\n", 0, ""},
        {"one field", "a", 1, ""},
        {"newline ends the line", "a;b\nc;d;e", 2, "b"},
        {"no newline", "a;b", 2, "b"},
        {"blanks stay in the field", "a; b c ;d", 3, " b c "},
        {"carriage return of a Windows line end", "a;b\r\n", 2, "b"},
        {"carriage return at the end of the text", "a;b\r", 2, "b"},
        {"carriage return inside a field is kept", "a;b\rc", 2, "b\rc"},
        {"exactly 20 fields", twenty, 20, "b"},
        {"25 fields keep 20", twenty + ";u;v;w;x;y", 20, "b"},
        {"20 fields then empty ones keep 20", twenty + ";;;;;;", 20, "b"},
        {"only semicolons, 200 of them", std::string(200, ';'), 20, ""},
        {"blanks and semicolons", std::string(60, ' ') + std::string(67, ';'), 20, ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.count, FP_storestring(c.line.c_str())) << c.name;
        EXPECT_STREQ(c.boatId, FP_getboatID()) << c.name;
    }
    ASSERT_EQ(20, FP_storestring(twenty.c_str()));
    EXPECT_EQ(7, GetData().placing) << "field 0 keeps its text when the table is full";
}

TEST(FleetposTest, LongLinesAreCutAt127Characters) {
    struct Case {
        const char* name;
        std::string line;
        int count;
        std::size_t boatIdLength;
    };
    // "1;" plus n characters is n + 2 long. From 128 characters on, only 127 remain, leaving a
    // 125-character boat code. With 124 X the semicolon is the 127th character and Y the 128th, so
    // Y is cut and the empty final field does not count. With 123 X, Y is the 127th character and
    // survives as field 2.
    const Case kCases[] = {
        {"126 characters", "1;" + std::string(124, 'X'), 2, 124},
        {"exactly 127 characters", "1;" + std::string(125, 'X'), 2, 125},
        {"128 characters", "1;" + std::string(126, 'X'), 2, 125},
        {"200 characters", "1;" + std::string(198, 'X'), 2, 125},
        {"a field starting at the 128th character is dropped", "1;" + std::string(124, 'X') + ";Y",
         2, 124},
        {"a field starting at the 127th character is kept", "1;" + std::string(123, 'X') + ";Y", 3,
         123},
        {"200 characters, the newline beyond the cut", "1;" + std::string(197, 'X') + "\n", 2, 125},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.count, FP_storestring(c.line.c_str())) << c.name;
        EXPECT_EQ(c.boatIdLength, std::string(FP_getboatID()).size()) << c.name;
    }

    // The caller's text need not be terminated within the first 127 characters.
    std::vector<char> unterminated(127, 'X');
    // 127 characters with no terminator: storing reads no further than the 127th, giving field 0
    // "X" and a 125-character boat code.
    unterminated[1] = ';';
    EXPECT_EQ(2, FP_storestring(unterminated.data()));
    EXPECT_EQ(125u, std::string(FP_getboatID()).size());
}

TEST(FleetposTest, LatitudeAndLongitude) {
    // A value past the 32-bit range is held at INT32_MAX, which, being beyond 180 degrees, then
    // loses 129600000. INT32_MIN at the other end is not folded.
    constexpr int32_t kMax = INT32_MAX;
    struct Case {
        const char* name;
        const char* lat;
        const char* lon;
        int32_t wantLat;
        int32_t wantLon;
    };
    // One minute is 6000 units. 179,59.99 gives 64440000 + 359940 = 64799940, just below 180
    // degrees at 64800000. Values from there up lose 129600000. 190E becomes 68400000 - 129600000
    // = -61200000, while 190W stays -68400000. 0.00025 minutes is 1.5 units, so 360001.5 becomes
    // 360002 and -360001.5 becomes -360001.
    const Case kCases[] = {
        {"south and west", "50,30.5S", "001,12.25W", -18183000, -433500},
        {"north and east", "50,30.5N", "001,12.25E", 18183000, 433500},
        {"lower-case marks", "50,30.5s", "001,12.25w", -18183000, -433500},
        {"minus sign", "-50,30.5", "-001,12.25", -18183000, -433500},
        {"mark anywhere in the field", "50S,30.5", "001W,12.25", -18183000, -433500},
        {"no minutes", "12", "012", 4320000, 4320000},
        {"'East' holds an s, so counts as negative", "10,0East", "10,0East", -3600000, -3600000},
        {"180 degrees folds to -180", "0,0", "180,00.0E", 0, -64800000},
        {"just below 180 degrees", "0,0", "179,59.99E", 0, 64799940},
        {"beyond -180 is not folded", "0,0", "190,0W", 0, -68400000},
        {"beyond 180 is folded once", "0,0", "190,0E", 0, -61200000},
        {"half a unit rounds up", "1,0.00025", "1,0.00025W", 360002, -360001},
        {"blanks before the numbers", " 50, 30.5N", " 1,  12.25 W", 18183000, -433500},
        {"empty fields", "", "", 0, 0},
        {"no number", "abc", "N", 0, 0},
        {"not decimal numbers", "inf,nan", "0x10,0x10", 0, 0},
        {"beyond the integer range is held there", "99999", "-99999", kMax - 129600000, INT32_MIN},
        {"infinite degrees and minutes", "1e400,-1e400", "1e400,0", 0, kMax - 129600000},
    };
    // Each case stores a full 11-field line, so only fields 2 and 3 differ between cases.
    for (const auto& c : kCases) {
        FP_storestring(Line(c.lat, c.lon).c_str());
        const Report r = GetData();
        EXPECT_EQ(c.wantLat, r.latitude) << c.name;
        EXPECT_EQ(c.wantLon, r.longitude) << c.name;
    }
}

TEST(FleetposTest, DateAndTime) {
    struct Case {
        const char* hhmm;
        const char* date;
        int hour, minute, day, month, year;
    };
    constexpr int kCallers = 7;  // the month the caller had set
    // Two-digit years below 70 become 20xx, so 69 is 2069 and 70 is 1970. Month letters are read
    // in any case. A date with no year digits gives 2000, and one whose month cannot be read
    // leaves kCallers in place.
    const Case kCases[] = {
        {"0905", "13NOV01", 9, 5, 13, 11, 2001},  {"2359", "01JAN70", 23, 59, 1, 1, 1970},
        {"0000", "31dec69", 0, 0, 31, 12, 2069},  {"1200", "02Feb99", 12, 0, 2, 2, 1999},
        {"1200", "03MAR00", 12, 0, 3, 3, 2000},   {"1200", "04APR05", 12, 0, 4, 4, 2005},
        {"1200", "05MAY05", 12, 0, 5, 5, 2005},   {"1200", "06JUN05", 12, 0, 6, 6, 2005},
        {"1200", "07JUL05", 12, 0, 7, 7, 2005},   {"1200", "08AUG05", 12, 0, 8, 8, 2005},
        {"1200", "09SEP05", 12, 0, 9, 9, 2005},   {"1200", "10OCT05", 12, 0, 10, 10, 2005},
        {"1200", "11nov05", 12, 0, 11, 11, 2005}, {"1200", "01XYZ05", 12, 0, 1, kCallers, 2005},
        {"1200", "01ja", 12, 0, 1, 1, 2000},       // no year: 0
        {"1200", "01J", 12, 0, 1, 7, 2000},        // J, neither A nor ..N: July
        {"1200", "", 12, 0, 0, kCallers, 2000},    // empty date
        {" 905", "13NOV01", 9, 5, 13, 11, 2001},   // blank before the time
        {"", "13NOV01", 0, 0, 13, 11, 2001},       // empty time
        {"0905z", "13NOV01", 9, 5, 13, 11, 2001},  // text behind the time
    };
    for (const auto& c : kCases) {
        FP_storestring(Line("0", "0", c.hhmm, c.date).c_str());
        SYSTEMTIME before{};
        // Cases that name no month then show 7 rather than 0.
        before.wMonth = kCallers;
        const Report r = GetData(before);
        const std::string name = std::string(c.hhmm) + " " + c.date;
        EXPECT_EQ(c.hour, r.time.wHour) << name;
        EXPECT_EQ(c.minute, r.time.wMinute) << name;
        EXPECT_EQ(c.day, r.time.wDay) << name;
        EXPECT_EQ(c.month, r.time.wMonth) << name;
        EXPECT_EQ(c.year, r.time.wYear) << name;
    }
}

// The month letters and the year of a short date must come from the date alone, not from the
// field stored after it ("01J", then "N5": read on, it would look like June 2005).
TEST(FleetposTest, ShortDateDoesNotReadTheNextField) {
    ASSERT_EQ(7, FP_storestring("1;B;0;0;1200;01J;N5"));
    const Report r = GetData();
    EXPECT_EQ(7, r.time.wMonth);
    EXPECT_EQ(2000, r.time.wYear);
}

TEST(FleetposTest, PlacingFlagAndNumbers) {
    struct Case {
        const char* name;
        std::string line;
        int16_t placing;
        int16_t deadReckoned;
        float wind, speed, distance, further;
    };
    // Only exactly "DR" sets the flag. The carriage return of a Windows line end is dropped before
    // that compare, but a trailing blank or lower case is not. Numbers are read from the start of
    // a field, skipping leading blanks and ignoring text behind them. 70000 is held at INT16_MAX,
    // and 1e39, beyond float, becomes an infinity.
    const Case kCases[] = {
        {"DR", "12;B;0;0;0;0;1;2;3;4;DR", 12, 1, 1, 2, 3, 4},
        {"lower-case dr", "12;B;0;0;0;0;1;2;3;4;dr", 12, 0, 1, 2, 3, 4},
        {"DR with a blank", "12;B;0;0;0;0;1;2;3;4;DR ", 12, 0, 1, 2, 3, 4},
        {"empty flag field", "12;B;0;0;0;0;1;2;3;4;", 12, 0, 1, 2, 3, 4},
        {"DR with a Windows line end", "12;B;0;0;0;0;1;2;3;4;DR\r\n", 12, 1, 1, 2, 3, 4},
        {"only six fields", "12;B;0;0;0;0", 12, 0, 0, 0, 0, 0},
        {"numbers with text behind", " 3rd;B;0;0;0;0;225deg; 14.5kn;1e3;-2.5", 3, 0, 225, 14.5f,
         1000, -2.5f},
        {"no numbers", "x;B;0;0;0;0;N;;.;-", 0, 0, 0, 0, 0, 0},
        {"placing beyond 16 bits", "70000;B;0;0;0;0;1e39;-1e39;0;0", INT16_MAX, 0, INFINITY,
         -INFINITY, 0, 0},
    };
    for (const auto& c : kCases) {
        FP_storestring(c.line.c_str());
        const Report r = GetData();
        EXPECT_EQ(c.placing, r.placing) << c.name;
        EXPECT_EQ(c.deadReckoned, r.deadReckoned) << c.name;
        EXPECT_EQ(c.wind, r.windDirection) << c.name;
        EXPECT_EQ(c.speed, r.windSpeed) << c.name;
        EXPECT_EQ(c.distance, r.distanceToFinish) << c.name;
        EXPECT_EQ(c.further, r.further) << c.name;
    }
}

// Fields a shorter line does not have must read as empty, not through what the line before left
// in the field table. The fixture places text where the older line's fields 6 to 10 began.
TEST(FleetposTest, ShorterLineDoesNotShowThePreviousLinesFields) {
    ASSERT_EQ(11, FP_storestring("1;B;0;0;0;0;1;2;3;4;DR"));
    // Offsets 12, 14, 16, 18 and 20 held fields 6 to 10 of the first line. In this line they hold
    // "7 8 9 5 DR", "8 9 5 DR", "9 5 DR", "5 DR" and "DR", so any stale field pointer would read a
    // nonzero value.
    ASSERT_EQ(6, FP_storestring("9;B;0;0;0;017 8 9 5 DR"));
    const Report r = GetData();
    EXPECT_EQ(0, r.deadReckoned);
    EXPECT_EQ(0.0f, r.windDirection);
    EXPECT_EQ(0.0f, r.windSpeed);
    EXPECT_EQ(0.0f, r.distanceToFinish);
    EXPECT_EQ(0.0f, r.further);
}

// Reading the same line twice gives the same position both times; the minutes are not lost.
TEST(FleetposTest, SecondGetDataOnTheSameLine) {
    FP_storestring(Line("50,30.5S", "179,59.99E").c_str());
    // The pointer is taken before both reads, since only FP_storestring may invalidate it.
    const char* boatId = FP_getboatID();
    const Report first = GetData();
    const Report second = GetData();
    EXPECT_EQ(-18183000, first.latitude);
    EXPECT_EQ(first.latitude, second.latitude);
    EXPECT_EQ(64799940, second.longitude);
    EXPECT_EQ(first.time.wMonth, second.time.wMonth);
    EXPECT_STREQ("Blue Streak", boatId) << "the boat code stays valid across FP_getdata";
}

}  // namespace
