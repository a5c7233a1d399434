/*
 * Checks the recent-table list kept in the profile under "polars" with the keys navpol1, navpol2
 * and so on. Fill writes keys from 1 upward, and List reads back kRecentTableEntries of them, six
 * by the cases, so a gap reads as an empty string. Each case makes its own TempDataFolder so that
 * entries do not carry over.
 */
#include "RecentTables.h"

#include <gtest/gtest.h>

#include <vector>

#include "Profile.h"
#include "TestSupport.h"

namespace {

void Fill(const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        WriteProfileString("polars", "navpol" + std::to_string(i + 1), entries[i]);
}

std::vector<std::string> List() {
    std::vector<std::string> out;
    for (int i = 1; i <= kRecentTableEntries; ++i) out.push_back(RecentTableEntry("polars", "navpol", i));
    return out;
}

// position is the zero-based index of an entry chosen again, or −1 for a new file. A chosen entry
// is removed and the new name goes on top. A new file pushes every entry down, and the sixth entry
// is lost.
TEST(RecentTablesTest, PushMovesTheListAsTheCasesShow) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int position;
        std::vector<std::string> after;
    } cases[] = {
        {"new file over three", {"a", "b", "c"}, -1, {"new", "a", "b", "c", "", ""}},
        {"new file into empty list", {}, -1, {"new", "", "", "", "", ""}},
        {"seventh file drops entry 6", {"a", "b", "c", "d", "e", "f"}, -1,
         {"new", "a", "b", "c", "d", "e"}},
        {"entry 3 of six goes to the top", {"a", "b", "c", "d", "e", "f"}, 2,
         {"new", "a", "b", "d", "e", "f"}},
        {"entry 1 stays at the top", {"a", "b"}, 0, {"new", "b", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        TempDataFolder tmp;
        Fill(c.before);
        PushRecentTable(c.position, "polars", "navpol", "new");
        EXPECT_EQ(List(), c.after) << c.name;
    }
}

TEST(RecentTablesTest, CountStopsAtTheFirstGapAndAtFive) {
    struct Case {
        std::vector<std::string> entries;
        int count;
    } cases[] = {{{}, 0}, {{"a", "", "c"}, 1}, {{"a", "b", "c", "d", "e"}, 5},
                 {{"a", "b", "c", "d", "e", "f"}, 5}};
    for (const auto& c : cases) {
        TempDataFolder tmp;
        Fill(c.entries);
        EXPECT_EQ(CountRecentTables("polars", "navpol"), c.count) << c.entries.size();
    }
}

TEST(RecentTablesTest, MenuTextsNumberTheEntriesUpToTheFirstGap) {
    TempDataFolder tmp;
    Fill({"/d/one.d", "/d/two.d", "", "/d/four.d"});
    EXPECT_EQ(RecentTableMenuTexts("polars", "navpol"),
              (std::vector<std::string>{"&1 /d/one.d", "&2 /d/two.d"}));
}

}  // namespace
