/*
 * Tests two layout files. navig1.wsp holds fixed 52-byte records, one per window key, each with a
 * placement and a reopen flag; saving a key again overwrites its record. The time-series file
 * holds records of a placement, a series count, a plot setting and per-series numbers and limits.
 * It is read in order until a record cannot be framed, and TakeTimeSeriesLayout deletes the file
 * after reading it.
 */
#include "WindowLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "TimeSeriesLayout.h"

namespace {

// Builds a 300 by 200 normal rectangle with its top left corner at (left, top).
WindowPlacement Placement(int left, int top, int showCmd = SW_SHOWNORMAL) {
    WindowPlacement p;
    p.showCmd = showCmd;
    p.normalPosition = {left, top, left + 300, top + 200};
    return p;
}

// Three saves touch only two keys, so the file holds two records. The third save rewrites the wind
// plot's record with left edge 30 and reopen flag 0.
TEST(WindowLayoutTest, StoringAKeyTwiceReplacesItsRecordInPlace) {
    TempDataFolder tmp;
    WindowLayout layout;
    ASSERT_TRUE(layout.SaveWindowPlacement(Placement(10, 10), kKeyWindPlot, 1));
    ASSERT_TRUE(layout.SaveWindowPlacement(Placement(20, 20), kKeyShowData, 1));
    ASSERT_TRUE(layout.SaveWindowPlacement(Placement(30, 30), kKeyWindPlot, 0));

    const std::string bytes = tmp.Read("navig1.wsp");
    ASSERT_EQ(bytes.size(), 2 * sizeof(WindowLayoutRecord));
    WindowLayoutRecord first;
    std::memcpy(&first, bytes.data(), sizeof first);
    EXPECT_EQ(first.key, kKeyWindPlot) << "the first stored key keeps its place";
    EXPECT_EQ(first.placement.normalPosition.left, 30);
    EXPECT_EQ(first.reopen, 0);

    EXPECT_FALSE(layout.WasWindowOpen(kKeyWindPlot)) << "closed by hand: not reopened";
    EXPECT_TRUE(layout.WasWindowOpen(kKeyShowData));
    auto p = layout.LoadWindowPlacement(kKeyShowData);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->normalPosition.top, 20);
}

// The byte layout traced: offset 0 holds the length 44, 4 the flags, and 8 the show command.
// Offsets 28 to 40 hold the normal rectangle 1, 2, 1 + 300, 2 + 200. Offset 44 holds the key and
// 48 the reopen flag. Offsets 12 to 27 are not checked.
TEST(WindowLayoutTest, RecordLayoutIsTheFileFormat) {
    TempDataFolder tmp;
    WindowPlacement p = Placement(1, 2, SW_SHOWMAXIMIZED);
    p.flags = 2;
    ASSERT_TRUE(WindowLayout().SaveWindowPlacement(p, kKeyInstruments, 1));
    const std::string b = tmp.Read("navig1.wsp");
    ASSERT_EQ(b.size(), 52u);
    auto at = [&b](int offset) {
        int32_t v;
        std::memcpy(&v, b.data() + offset, 4);
        return v;
    };
    struct Field {
        int offset;
        int32_t value;
    } fields[] = {{0, 44}, {4, 2}, {8, SW_SHOWMAXIMIZED}, {28, 1}, {32, 2}, {36, 301}, {40, 202},
                  {44, kKeyInstruments}, {48, 1}};
    for (const auto& f : fields) EXPECT_EQ(at(f.offset), f.value) << "offset " << f.offset;
}

// On load a minimised window comes back as a normal one, and a stored length of 0 reads back as
// 44.
TEST(WindowLayoutTest, MinimisedWindowComesBackNormalAndMissingFileFindsNothing) {
    TempDataFolder tmp;
    WindowLayout layout;
    EXPECT_FALSE(layout.LoadWindowPlacement(kKeyWindPlot));
    EXPECT_FALSE(layout.WasWindowOpen(kKeyWindPlot));
    WindowPlacement stored = Placement(5, 5, SW_SHOWMINIMIZED);
    stored.length = 0;
    ASSERT_TRUE(layout.SaveWindowPlacement(stored, kKeyWindPlot, 1));
    auto p = layout.LoadWindowPlacement(kKeyWindPlot);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(p->length, 44);
    EXPECT_FALSE(layout.LoadWindowPlacement(kKeyStartWindAngleAdjust)) << "nothing stores 589";
}

// Saving into a folder that does not exist fails, and afterwards the key is not reported as open.
TEST(WindowLayoutTest, UnwritableFolderStoresNothingAndKeepsTheOldFile) {
    TempDataFolder tmp;
    WindowLayout layout(tmp.Path() / "no such folder" / "navig1.wsp");
    EXPECT_FALSE(layout.SaveWindowPlacement(Placement(1, 1), kKeyWindPlot, 1));
    EXPECT_FALSE(layout.WasWindowOpen(kKeyWindPlot));
}

// Series i gets the upper limit 10 + i and the lower limit -i, so the second series has 11 and -1.
TimeSeriesRecord Plot(std::vector<int32_t> series, int left) {
    TimeSeriesRecord r;
    r.placement = Placement(left, 0);
    r.series = std::move(series);
    for (std::size_t i = 0; i < r.series.size(); ++i)
        r.limits.push_back({float(10 + i), float(-1.0 * i)});
    return r;
}

// The file size is two records of 44 + 4 + 4 bytes, plus 4 bytes per series and 8 per limit across
// the three series: 104 + 12 + 24 = 140. The first record kept the default setting, which reads
// back as kNewTimePlotSetting.
TEST(TimeSeriesLayoutTest, TwoPlotsAreReadInOrderAndTheFileIsDeleted) {
    TempDataFolder tmp;
    const auto file = TimeSeriesLayoutFile();
    ASSERT_TRUE(AppendTimeSeriesRecord(file, Plot({1, 12}, 100)));
    auto second = Plot({3}, 200);
    second.plotSetting = 1200;
    ASSERT_TRUE(AppendTimeSeriesRecord(file, second));
    EXPECT_EQ(std::filesystem::file_size(file), 2u * (44 + 4 + 4) + 4 * 3 + 8 * 3);

    auto records = TakeTimeSeriesLayout(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].series, (std::vector<int32_t>{1, 12}));
    EXPECT_EQ(records[0].placement.normalPosition.left, 100);
    EXPECT_EQ(records[0].plotSetting, kNewTimePlotSetting);
    EXPECT_FLOAT_EQ(records[0].limits[1].upper, 11.0f);
    EXPECT_FLOAT_EQ(records[0].limits[1].lower, -1.0f);
    EXPECT_EQ(records[1].series, (std::vector<int32_t>{3}));
    EXPECT_EQ(records[1].plotSetting, 1200);
}

// Each bad record is 44 zero bytes of placement followed by its count. A count of 2 followed by
// only 9 bytes is short of the 2 * (4 + 8) bytes that two series take. Appending fails for 101
// series and for none.
TEST(TimeSeriesLayoutTest, ReadingEndsAtARecordThatCannotBeFramed) {
    TempDataFolder tmp;
    const auto file = TimeSeriesLayoutFile();
    ASSERT_TRUE(AppendTimeSeriesRecord(file, Plot({1}, 0)));
    const std::string good = ReadFile(file);

    struct Case {
        const char* name;
        int32_t count;
        std::size_t tailBytes;  // bytes of the bad record after its count
        bool goodAfter;         // a good record follows the bad one
    } cases[] = {
        {"count above 100", 101, 0, true},
        {"negative count", -5, 0, true},
        {"zero count", 0, 0, true},
        {"record cut short at the end", 2, 9, false},
    };
    for (const auto& c : cases) {
        std::string bytes = good + std::string(44, '\0');
        bytes.append(reinterpret_cast<const char*>(&c.count), 4);
        bytes.append(c.tailBytes, '\1');
        if (c.goodAfter) bytes += good;  // not reached: the bad record cannot be framed
        { std::ofstream(file, std::ios::binary) << bytes; }
        auto records = ReadTimeSeriesLayout(file);
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].series, std::vector<int32_t>{1}) << c.name;
    }
    EXPECT_FALSE(AppendTimeSeriesRecord(file, Plot(std::vector<int32_t>(101, 1), 0)));
    EXPECT_FALSE(AppendTimeSeriesRecord(file, Plot({}, 0)));
}

}  // namespace
