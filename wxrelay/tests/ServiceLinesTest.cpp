/*
 * Tests the pure helpers for the service's line protocol with tables of cases. They cover escaping
 * blanks in names, parsing a reply line into a name and a byte range with the fault text each
 * refusal gives, and the checks on file names, compression suffixes, request fields and error
 * lines. No network or files are involved.
 */
#include "ServiceLines.h"

#include <gtest/gtest.h>

namespace {

using namespace service_lines;

// Blanks in every part of the path are escaped, not only in the last part.
TEST(ServiceLinesTest, BlanksInNamesTravelEscaped) {
    EXPECT_EQ("/grib/north\\ atlantic/gfs\\ 1.grb", EscapeBlanks("/grib/north atlantic/gfs 1.grb"));
    EXPECT_EQ("gfs 1.grb", UnescapeBlanks("gfs\\ 1.grb"));
    EXPECT_EQ("a\\b", UnescapeBlanks("a\\b"));  // a backslash before anything else stays
}

// Start and end must fit a 32-bit signed integer, and end may not come before start. The size in a
// fault is end minus start, so "9 7" reports -2. Leading blanks and words after the end are
// ignored, a plus sign is accepted, and a control byte in a name is shown as \x1B in the fault.
TEST(ServiceLinesTest, RangeLines) {
    const struct {
        const char* line;
        bool ok;
        const char* name;
        int32_t start, end;
        const char* fault;  // what a refusal says
    } cases[] = {
        {"gfs.grb 0 5000\r\n", true, "gfs.grb", 0, 5000, ""},
        {"gfs\\ 1.grb 1200 5000\r\n", true, "gfs 1.grb", 1200, 5000, ""},
        {"  x.grb   7 9 trailing words\r\n", true, "x.grb", 7, 9, ""},
        {"x.grb +7 9\r\n", true, "x.grb", 7, 9, ""},
        {"x.grb 0 2147483647\r\n", true, "x.grb", 0, 2147483647, ""},
        {"x.grb 9 7\r\n", false, "", 0, 0, "\"x.grb\" size -2"},  // end before start
        {"x.grb -1 7\r\n", false, "", 0, 0, "\"x.grb\" start -1"},
        {"x.grb 0\r\n", false, "", 0, 0, "\"x.grb\" without a byte range"},
        {"x.grb zero 7\r\n", false, "", 0, 0, "\"x.grb\" without a byte range"},
        {"x.grb 0 2147483648\r\n", false, "", 0, 0, "\"x.grb\" size 2147483648"},
        {"x.grb 0 99999999999\r\n", false, "", 0, 0, "\"x.grb\" size 99999999999"},
        {"x.grb 0 1099511627776\r\n", false, "", 0, 0, "\"x.grb\" size 1099511627776"},
        {"x.grb 2147483648 2147483649\r\n", false, "", 0, 0, "\"x.grb\" start 2147483648"},
        {"x.grb 0 -9223372036854775808\r\n", false, "", 0, 0, "\"x.grb\" end -9223372036854775808"},
        {"x.grb 0 99999999999999999999\r\n", false, "", 0, 0,
         "\"x.grb\" end 99999999999999999999"},  // beyond 64 bits
        {"a\x1b[2J.grb 0 1099511627776\r\n", false, "", 0, 0,
         "\"a\\x1B[2J.grb\" size 1099511627776"},
        {"\r\n", false, "", 0, 0, "no file name"},
        {"", false, "", 0, 0, "no file name"},
    };
    for (const auto& c : cases) {
        std::string fault;
        const auto r = ParseRangeLine(c.line, &fault);
        ASSERT_EQ(c.ok, r.has_value()) << c.line;
        EXPECT_EQ(c.fault, fault) << c.line;
        if (!r) continue;
        EXPECT_EQ(c.name, r->name) << c.line;
        EXPECT_EQ(c.start, r->start) << c.line;
        EXPECT_EQ(c.end, r->end) << c.line;
    }
    // Names may be up to 1000 bytes: 1001 is refused and 1000 is accepted.
    std::string fault;
    EXPECT_FALSE(ParseRangeLine(std::string(1001, 'n') + " 0 1\r\n", &fault));
    EXPECT_EQ("a name of more than 1000 bytes", fault);
    EXPECT_TRUE(ParseRangeLine(std::string(1000, 'n') + " 0 1\r\n"));
}

// A bare name is a single path part of 1 to 255 bytes, with no slash, backslash, CR or NUL, and is
// neither . nor ... Dots inside a longer name such as ..grb are allowed.
TEST(ServiceLinesTest, BareFileNames) {
    const struct {
        std::string name;
        bool bare;
    } cases[] = {
        {"gfs.grb", true},     {"north atlantic.grb", true}, {"", false},
        {".", false},          {"..", false},                {"../gfs.grb", false},
        {"/etc/passwd", false}, {"a\\b.grb", false},         {"x\r.grb", false},
        {std::string("a\0b", 3), false}, {std::string(255, 'a'), true}, {std::string(256, 'a'), false},
        {"..grb", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bare, IsBareFileName(c.name)) << c.name;
}

// A compression suffix on either side is ignored in any letter case, but the rest must match, and
// the reply must itself be a bare name, so ../gfs.grb and /tmp/gfs.grb fail.
TEST(ServiceLinesTest, SameFileApartFromCompression) {
    const struct {
        const char* requested;
        const char* reply;
        bool same;
    } cases[] = {
        {"gfs.grb.bz2", "gfs.grb", true},      {"gfs.grb.bz2", "gfs.grb.gz", true},
        {"gfs.grb", "gfs.grb.bz2", true},      {"gfs.grb.BZ2", "gfs.grb", true},
        {"gfs.grb.bz2", "other.grb", false},   {"gfs.grb.bz2", "gfs", false},
        {"gfs.grb.bz2", "../gfs.grb", false},  {"gfs.grb", "/tmp/gfs.grb", false},
        {"gfs.grb", "gfs.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.same, IsSameFileApartFromCompression(c.requested, c.reply))
            << c.requested << " / " << c.reply;
}

// A field goes into a request line as one word, so blanks, tabs, CR and LF are refused; an empty
// field passes.
TEST(ServiceLinesTest, LineFieldsRefuseBreaksAndBlanks) {
    EXPECT_TRUE(IsLineField("navigator"));
    EXPECT_TRUE(IsLineField(""));
    for (const char* bad : {"two words", "a\r", "a\nlogin x y", "tab\there"})
        EXPECT_FALSE(IsLineField(bad)) << bad;
}

// ERROR in capitals marks an error line even after other words, while lowercase error in a file
// name does not.
TEST(ServiceLinesTest, ErrorLines) {
    EXPECT_TRUE(IsErrorLine("ERROR: no such product\r\n"));
    EXPECT_TRUE(IsErrorLine("x ERROR login\r\n"));
    EXPECT_FALSE(IsErrorLine("error.grb 0 10\r\n"));
}

}  // namespace
