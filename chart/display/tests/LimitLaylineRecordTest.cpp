/*
 * Checks how LimitLaylineRecord's settings are loaded from a small text file and how the record
 * turns one-second wind samples into a ring of direction records. The settings give a ring of
 * minutes × 60 / period + 1 records. The record releases one averaged record per period once a
 * minute has passed since its start time. Veered and Backed give the clockwise-most and
 * anticlockwise-most directions still in the ring.
 */
#include "LimitLaylineRecord.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(LimitLaylineRecordTest, MissingSettingsFileIsWrittenWithTheDefaults) {
    TempDataFolder tmp;
    const LimitLaylineSettings s = LoadLimitLaylineSettings(tmp.Path() / "limlayln.d");
    // A missing file yields thickness 2, magenta (255, 0, 255), 15 minutes and 15 seconds, and is
    // then written with those values and a legend.
    EXPECT_EQ(2, s.thickness);
    EXPECT_EQ(255, s.red);
    EXPECT_EQ(0, s.green);
    EXPECT_EQ(255, s.blue);
    EXPECT_EQ(15, s.minutes);
    EXPECT_EQ(15, s.period);
    // 15 × 60 / 15 + 1 = 61 records.
    EXPECT_EQ(61, s.RingSize());
    EXPECT_EQ("2 255   0 255\n15\n15\n\n\n" + std::string(54, '=') +
                  "\nline 1: line thickness, RED (0-255), GREEN, BLUE\n"
                  "line 2: time for layline limits in minutes\n"
                  "line 3: period for records in seconds\n",
              tmp.Read("limlayln.d"));
    // Read back, the written file gives the same settings.
    const LimitLaylineSettings again = LoadLimitLaylineSettings(tmp.Path() / "limlayln.d");
    EXPECT_EQ(61, again.RingSize());
    EXPECT_EQ(255, again.blue);
}

TEST(LimitLaylineRecordTest, SettingsAreReadAndSettingsThatMakeNoRingAreGuarded) {
    // Worked rows: red 300 comes back as 44 (300 − 256). Ring sizes follow minutes × 60 / period +
    // 1, e.g. 5 × 60 / 30 + 1 = 11. A period of 0 or below falls back to 15, giving 10 × 60 / 15 +
    // 1 = 41. Negative minutes leave a single record.
    struct Case { const char* text; int thickness, red, green, blue, ring, period; } const cases[] = {
        {"3 300 10 20\n5\n30\n", 3, 44, 10, 20, 11, 30},
        {"1 0 0 0\n10\n0\n", 1, 0, 0, 0, 41, 15},   // period 0: the default period
        {"1 0 0 0\n10\n-4\n", 1, 0, 0, 0, 41, 15},
        {"1 0 0 0\n-3\n15\n", 1, 0, 0, 0, 1, 15},   // minutes below 0: one record
        {"x\n\n", 2, 255, 0, 255, 61, 15},           // unreadable values keep the defaults
    };
    for (const auto& c : cases) {
        TempDataFolder tmp;
        tmp.Write("limlayln.d", c.text);
        const LimitLaylineSettings s = LoadLimitLaylineSettings(tmp.Path() / "limlayln.d");
        EXPECT_EQ(c.thickness, s.thickness) << c.text;
        EXPECT_EQ(c.red, s.red) << c.text;
        EXPECT_EQ(c.green, s.green) << c.text;
        EXPECT_EQ(c.blue, s.blue) << c.text;
        EXPECT_EQ(c.ring, s.RingSize()) << c.text;
        EXPECT_EQ(c.period, s.PeriodSeconds()) << c.text;
    }
}

/// Feeds one sample a second of a steady wind from `from` to `to` (exclusive) seconds.
void Feed(LimitLaylineRecord& r, int64_t from, int64_t to, float speed, float direction) {
    // The end second is excluded, so Feed(r, 60, 76, ...) gives 16 samples, one more than a
    // 15-second period.
    for (int64_t t = from; t < to; ++t) r.Sample(t, speed, direction);
}

TEST(LimitLaylineRecordTest, FirstRecordFillsTheRingAndAVeerMovesOnlyTheVeeredLimit) {
    LimitLaylineSettings s;  // 15 minutes, 15 seconds: 61 records
    LimitLaylineRecord r(s, 1000);
    // Sample returns whether a record was released; at 59 seconds after the start time of 1000
    // none can be.
    EXPECT_FALSE(r.Sample(1059, 10.0f, 100.0f)) << "nothing before a minute has passed";
    Feed(r, 1060, 1076, 10.0f, 100.0f);
    EXPECT_EQ(100, r.Veered());
    EXPECT_EQ(100, r.Backed());
    EXPECT_FLOAT_EQ(10.0f, r.MeanSpeed());
    // The first released record fills every slot of the ring, so both limits equal it at once.
    for (int16_t d : r.Ring()) EXPECT_EQ(100, d);
    // A 20 degree veer lasting longer than one period.
    Feed(r, 1076, 1120, 12.0f, 120.0f);
    EXPECT_EQ(120, r.Veered());
    EXPECT_EQ(100, r.Backed()) << "the old records are still in the ring";
    EXPECT_FLOAT_EQ(12.0f, r.MeanSpeed());
    // Fifteen minutes later the old records have left the ring.
    Feed(r, 1120, 1120 + 16 * 60, 12.0f, 120.0f);
    EXPECT_EQ(120, r.Backed());
}

TEST(LimitLaylineRecordTest, LimitsStraddlingNorthAreFoundTheShortWay) {
    LimitLaylineSettings s;
    // 1 × 60 / 15 + 1 = 5 records.
    s.minutes = 1;  // 5 records
    LimitLaylineRecord r(s, 0);
    Feed(r, 60, 76, 10.0f, 350.0f);
    Feed(r, 76, 91, 10.0f, 10.0f);
    // 350 and 10 are 20 degrees apart across north, so 10 is the veered limit and 350 the backed
    // one, not the other way round.
    EXPECT_EQ(10, r.Veered());
    EXPECT_EQ(350, r.Backed());
}

TEST(LimitLaylineRecordTest, SamplesWithoutAValueAreNotAveraged) {
    LimitLaylineSettings s;
    LimitLaylineRecord r(s, 0);
    Feed(r, 60, 70, 10.0f, 90.0f);
    // -999 marks a sample with no value; these are left out of the mean, so speed and direction
    // stay at the valued samples' 10 and 90.
    Feed(r, 70, 76, -999.0f, -999.0f);
    EXPECT_EQ(90, r.Veered());
    EXPECT_FLOAT_EQ(10.0f, r.MeanSpeed());
    // A period with no value at all releases no record.
    LimitLaylineRecord empty(s, 0);
    bool released = false;
    // The |= keeps any release seen over 140 seconds, so a single record with only valueless
    // speeds would fail the check.
    for (int64_t t = 60; t < 200; ++t) released |= empty.Sample(t, -999.0f, 45.0f);
    EXPECT_FALSE(released);
}

}  // namespace
