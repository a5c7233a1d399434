#include "TideTables.h"

#include <gtest/gtest.h>

namespace {

TEST(TideTablesTest, DateToMinutesCountsEveryFourthYearAsLeap) {
    constexpr int32_t kDay = 1440;
    struct Case {
        const char* name;
        int32_t years, month, day;
        int32_t expectedDays;
    } cases[] = {
        {"1 January 1990", 90, 0, 1, 90 * 365 + 23},
        {"1 March 1992 (leap)", 92, 2, 1, 92 * 365 + 23 + 31 + 29},
        {"1 March 1993", 93, 2, 1, 93 * 365 + 24 + 31 + 28},
        {"1 January 2000 given as 0", 0, 0, 1, 100 * 365 + 25},
        {"1 January 2000 given as 100", 100, 0, 1, 100 * 365 + 25},
        {"31 December 2026", 126, 11, 31, 126 * 365 + 32 + 364},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateToMinutes(c.years, c.month, c.day), c.expectedDays * kDay) << c.name;
    }
}

TEST(TideTablesTest, NoDiamondsMeansNoAreaAndNoStream) {
    LoadTidalDiamonds();
    EXPECT_EQ(g_tideAreaCount, 0);
    float out[2] = {9, 9};
    EXPECT_EQ(TidalStreamAt(0, 0, 0, out), 5);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
}

}  // namespace
