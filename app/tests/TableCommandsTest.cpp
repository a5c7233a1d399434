/*
 * Tests LoadTable, which reads a table file into the live table of one kind and puts the file at
 * the top of that kind's recent list in the profile. A refused file or an unknown kind must change
 * neither the table nor the list.
 */
#include "TableCommands.h"

#include <gtest/gtest.h>

#include "Profile.h"
#include "SplineTables.h"
#include "TestSupport.h"

namespace {

// Every test starts and ends with empty spline tables.
class TableCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSplineTables(); }
    void TearDown() override { ResetSplineTables(); }
    TempDataFolder tmp;
    RecordingUi ui;
};

// Kinds load in order, so only the later kinds are checked: they must still be empty after the
// load of an earlier one.
TEST_F(TableCommandsTest, EveryKindLoadsItsSampleIntoItsOwnLiveTableAndTopsItsList) {
    for (int kind = 0; kind < kTableKinds; ++kind) {
        const TableKind& k = kTableKindList[kind];
        const auto file = SampleDataDir() / k.defaultFile;
        ASSERT_TRUE(LoadTable(kind, -1, kPolarsSection, k.recentKey, file.string())) << kind;
        EXPECT_GT(TableOfType(kind)->Count(), 0) << kind;
        EXPECT_EQ(GetProfileString("polars", std::string(k.recentKey) + "1"), file.string());
        for (int other = kind + 1; other < kTableKinds; ++other)
            EXPECT_EQ(TableOfType(other)->Count(), 0) << kind << " touched " << other;
    }
}

// A missing file gives one message and no change. Kinds 7 and -1 are refused. In every case no
// second entry appears in the recent list.
TEST_F(TableCommandsTest, RefusedFileOrKindChangesNeitherTableNorList) {
    const auto good = (SampleDataDir() / "navpol.d").string();
    ASSERT_TRUE(LoadTable(0, -1, kPolarsSection, "navpol", good));
    const float before = g_navPolar.ValueAt(90, 10);

    EXPECT_FALSE(LoadTable(0, -1, kPolarsSection, "navpol", (tmp.Path() / "none.d").string()));
    EXPECT_EQ(ui.TakeTexts().size(), 1u);
    EXPECT_FLOAT_EQ(g_navPolar.ValueAt(90, 10), before);
    EXPECT_EQ(GetProfileString("polars", "navpol1"), good);
    EXPECT_EQ(GetProfileString("polars", "navpol2"), "");

    EXPECT_FALSE(LoadTable(7, -1, kPolarsSection, "navpol", good));
    EXPECT_FALSE(LoadTable(-1, -1, kPolarsSection, "navpol", good));
    EXPECT_EQ(GetProfileString("polars", "navpol2"), "");
}

}  // namespace
