/*
 * Checks the time-on-time helpers against fixed expectations: the owed-time text built from
 * elapsed seconds and two ratings, reading and rewriting the handicap file, filling hour, minute
 * and second from typed digits, and the local and UTC conversions behind the time buttons and the
 * start-time file. File tests write into a TempDataFolder and read its text back, and
 * ScopedTimeZone pins the zone so that local results are fixed.
 */
#include "TimeOnTime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ScopedTimeZone.h"
#include "TestSupport.h"

namespace {

// Every case with text fits elapsed × (1 − own/rating). 3600 × (1 − 1/1.25) = 720 s owed, shown
// with a minus. 3600 × (1 − 1/0.5) = −3600, shown with a plus. 180122 × 0.5 = 90061 s, which is
// one day and 3661 s, so a day count leads the text.
TEST(TimeOwed, SignDaysAndRatingsThatGiveNoTime) {
    struct Case {
        long long elapsed;
        float own, rating;
        const char* text;
    };
    const Case cases[] = {
        {3600, 1.0f, 1.25f, "- 00:12:00"},     // owes 720 s
        {3600, 1.0f, 0.5f, "+ 01:00:00"},      // is owed 3,600 s
        {180122, 1.0f, 2.0f, "- 1 01:01:01"},  // x = 90,061 s
        {3600, 1.1f, 1.1f, "+ 00:00:00"},      // equal ratings
        {3600, 1.0f, 1.0002f, "+ 00:00:00"},   // 0.72 s: less than a second either way
        {3600, 1.0f, 0.0f, ""},                // rating 0: no time
        {3600, 1.0f, std::nanf(""), ""},
        {3600, 1.0f, 1e-30f, ""},              // beyond any race
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeOwedText(c.elapsed, c.own, c.rating), c.text) << c.rating;
}

// A line holding only a number sets the own rating, and the last such line wins. Runs of blanks
// and tabs inside a name shrink to one blank, and a blank line is skipped. A repeated name keeps
// its first rating in the map, while lines keeps every row in file order.
TEST(Handicaps, NamesWithBlanksRoundTripAndTheFirstRatingStays) {
    TempDataFolder data;
    const auto file = data.Write("handicaps.d",
                                 " 1.0500\n"
                                 "\tBlue  Moon   1.2500\r\n"
                                 "\n"
                                 "Kestrel x\n"
                                 "Blue Moon 0.9000\n"
                                 "  0.9750\n");
    const auto read = ReadHandicaps(file);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->ownRating, 0.975f) << "a later single number wins";
    ASSERT_EQ(read->ratings.size(), 2u);
    EXPECT_FLOAT_EQ(read->ratings.at("Blue Moon"), 1.25f) << "two blanks come back as one";
    EXPECT_FLOAT_EQ(read->ratings.at("Kestrel"), 0.0f) << "no number reads 0";
    ASSERT_EQ(read->lines.size(), 3u) << "a repeated name still has its row";
    EXPECT_EQ(read->lines[2].first, "Blue Moon");
    EXPECT_FLOAT_EQ(read->lines[2].second, 0.9f);

    ASSERT_TRUE(WriteHandicaps(file, read->ownRating, read->ratings));
    // The own rating is written after one blank. Each name follows, then two blanks and its rating
    // with four decimals, so the unreadable "x" comes back as 0.0000.
    EXPECT_EQ(data.Read("handicaps.d"), " 0.9750\nBlue Moon  1.2500\nKestrel  0.0000\n");
    const auto again = ReadHandicaps(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ratings, read->ratings);
    EXPECT_FLOAT_EQ(again->ownRating, 0.975f);
    EXPECT_EQ(HandicapGridRow("Blue Moon", 1.25f), "Blue Moon\t \t 1.2500");
    EXPECT_FALSE(ReadHandicaps(data.Path() / "missing.d"));
}

// The typed text's number is split by hundreds, and the text's length decides how many fields
// change. "93000" gives 9, 30, 0, while "45" sets only the second.
TEST(TypedDigits, FillFromTheRightAsFarAsTyped) {
    struct Case {
        const char* typed;
        int high, mid, low;
    };
    const Case cases[] = {
        {"1230", 7, 12, 30},     // minute and second; the hour kept
        {"93000", 9, 30, 0},     // five digits: hour 9
        {"101112", 10, 11, 12},
        {"45", 7, 8, 45},        // the second only
        {"", 7, 8, 0},           // nothing typed reads 0
        {"12ab", 7, 0, 12},      // four characters, the number 12
    };
    for (const Case& c : cases) {
        int h = 7, m = 8, s = 9;
        ApplyTypedDigits(c.typed, h, m, s);
        EXPECT_EQ(h, c.high) << c.typed;
        EXPECT_EQ(m, c.mid) << c.typed;
        EXPECT_EQ(s, c.low) << c.typed;
    }
}

TEST(RaceTimes, ButtonsShowLocalTimeAndTheStartFileUtc) {
    ScopedTimeZone zone("EST5");  // five hours behind UTC all year
    SystemTime utc{2025, 11, 4, 13, 2, 3, 4, 0};
    EXPECT_EQ(TimeButtonText(utc), "21:03:04 25/11/12\n");
    const SystemTime local = LocalFromUtc(utc);
    EXPECT_EQ(local.hour, 21);
    EXPECT_EQ(local.day, 12);
    const SystemTime back = UtcFromLocal(local);
    EXPECT_EQ(UtcSeconds(back), UtcSeconds(utc));
    SystemTime late = local;
    late.hour = 25;  // typed past midnight: carried into the next day
    // Local 21:03 typed as hour 25 lands four hours after the original UTC instant.
    EXPECT_EQ(UtcSeconds(UtcFromLocal(late)) - UtcSeconds(utc), 4 * 3600);

    TempDataFolder data;
    ASSERT_TRUE(WriteStartTimeFile(data.Path() / "starttimeutc.d", utc));
    EXPECT_EQ(data.Read("starttimeutc.d"), "2025 11 13 2 3 4\n");
}

}  // namespace
