/*
 * Tests of the GRIB request by mail. FormatGribRequest joins four area texts from GribAreaText,
 * the two resolutions and the chosen time and field indexes into one "grib:" line ended by two
 * line feeds. A setup is written and read back as three lines of counts and flags, and
 * ParseGribRequestSetup keeps whatever a short or broken text gives. GribRequestMail takes its
 * address from the profile's "mail" section, or a default when none is set, and refuses any
 * address that is not one plain mail address, telling the user why.
 */
#include "GribRequest.h"

#include <gtest/gtest.h>

#include "Profile.h"
#include "TestSupport.h"

// Times and fields go in as indexes: fields 0, 1 and 2 write WIND, PRMSL and HGT, and time index 9
// writes 120. An empty list still leaves its bar in place.
TEST(GribRequestTest, TheRequestLine) {
    struct Case {
        const char* name;
        std::vector<int> times, fields;
        const char* line;
    } cases[] = {
        {"three times and the wind", {0, 1, 2}, {0}, "grib:40N,50N,010W,005E|2,2|0,12,24|WIND\n\n"},
        {"no time: two bars in a row", {}, {0, 1}, "grib:40N,50N,010W,005E|2,2||WIND,PRMSL\n\n"},
        {"no field: nothing before the line feeds", {16}, {}, "grib:40N,50N,010W,005E|2,2|288|\n\n"},
        {"every field", {9}, {0, 1, 2}, "grib:40N,50N,010W,005E|2,2|120|WIND,PRMSL,HGT\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGribRequest(GribAreaText(40, false, 2), GribAreaText(50, false, 2), GribAreaText(-10, true, 3),
                                    GribAreaText(5, true, 3), 2, 2, c.times, c.fields),
                  c.line)
            << c.name;
}

// Negative values take W or S with their magnitude, and zero takes N or E. The digit count pads
// with zeros but does not cut, so the lowest long value writes all ten digits of 2147483648.
TEST(GribRequestTest, AreaTexts) {
    struct Case {
        long value;
        bool longitude;
        int digits;
        const char* text;
    } cases[] = {{40, false, 2, "40N"}, {40, false, 3, "040N"}, {-5, false, 2, "05S"},  {0, false, 2, "00N"},
                 {0, true, 3, "000E"},  {-10, true, 3, "010W"}, {179, true, 3, "179E"}, {-180, true, 3, "180W"},
                 {-2147483647L - 1, true, 3, "2147483648W"}};
    for (const auto& c : cases) EXPECT_EQ(GribAreaText(c.value, c.longitude, c.digits), c.text) << c.value;
}

TEST(GribRequestTest, SetupFileReadAndWritten) {
    const GribRequestSetup defaults = DefaultGribRequestSetup();
    // The defaults are a resolution of 2 by 2, seventeen time flags all set, and three field flags
    // with only the first set.
    EXPECT_EQ(FormatGribRequestSetup(defaults),
              "resolution 2 2\ntimes 17 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nfields 3 1 0 0\n");
    struct Case {
        const char* name;
        const char* text;
        int lat, lon;
        std::vector<int> times, fields;
    } cases[] = {
        {"as written", "resolution 1 3\ntimes 3 1 0 1\nfields 2 0 1\n", 1, 3, {1, 0, 1}, {0, 1}},
        {"words are not compared", "r 5 4\nx 1 1\ny 1 1\r\n", 5, 4, {1}, {1}},
        {"a count beyond the flags there are", "resolution 2 2\ntimes 40 1 1\nfields 3 1 0 0\n", 2, 2, {1, 1}, {1, 0, 0}},
        {"no file text", "", 0, 0, {}, {}},
        // As scanf reads it: the word after a list that stopped early is taken from there.
        {"a negative count", "resolution 9 0\ntimes -4 1\nfields 1 1\n", 9, 0, {}, {}},
        {"a missing resolution", "resolution x\ntimes 1 1\nfields 1 0\n", 0, 0, {}, {1}},
    };
    // The first word of each line is skipped. A count above the flags present keeps only those
    // read, and an empty text leaves zero resolutions and empty lists.
    for (const auto& c : cases) {
        const GribRequestSetup s = ParseGribRequestSetup(c.text);
        EXPECT_EQ(s.latResolution, c.lat) << c.name;
        EXPECT_EQ(s.lonResolution, c.lon) << c.name;
        EXPECT_EQ(s.times, c.times) << c.name;
        EXPECT_EQ(s.fields, c.fields) << c.name;
    }
}

// The address setting once went on unchecked as "mailto:<address>": a setting could give the mail
// program parameters of its own ("?attach=" adds a file to the message).
TEST(GribRequestTest, TheRequestIsMailedOnlyToOnePlainAddress) {
    TempDataFolder data;
    RecordingUi ui;
    const std::string line = "grib:40N,50N,010W,005E|2,2|0|WIND\n\n";
    auto mail = GribRequestMail(line);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->to, "query@saildocs.com");
    EXPECT_EQ(mail->subject, "grib request");
    EXPECT_EQ(mail->body, line);
    WriteProfileString("mail", "grib request address", "gribs@example.org");
    mail = GribRequestMail(line);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->to, "gribs@example.org");

    // Each address is refused: one with a query part, one with a second address, one with a
    // control character, and an empty one. The message shows control characters escaped, so ESC
    // becomes \x1B.
    const struct {
        const char* address;
        const char* shown;
    } hostile[] = {
        {"query@saildocs.com?attach=/home/nav/.ssh/id_rsa",
         "query@saildocs.com?attach=/home/nav/.ssh/id_rsa"},
        {"query@saildocs.com&cc=other@example.org", "query@saildocs.com&cc=other@example.org"},
        {"query@saildocs.com other@example.org", "query@saildocs.com other@example.org"},
        {"query@saildocs.com\x1b[2J", "query@saildocs.com\\x1B[2J"},
        {"", ""},
    };
    for (const auto& h : hostile) {
        WriteProfileString("mail", "grib request address", h.address);
        EXPECT_FALSE(GribRequestMail(line)) << h.address;
        EXPECT_EQ(ui.TakeTexts(),
                  std::vector<std::string>{"Cannot send the GRIB request: \"" + std::string(h.shown) +
                                           "\" is not one plain mail address (profile section "
                                           "\"mail\", key \"grib request address\")"})
            << h.address;
    }
}
