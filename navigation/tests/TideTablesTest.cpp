/*
 * Tests the tide tables and tidal diamonds through their global state. LoadTidePorts fills
 * g_tidePorts from a tides.d text file, and LookupHighWater places a time against one port's high
 * waters. LoadTidalDiamonds and ParseTidalDiamonds read binary diamond areas, which TidalStreamAt
 * interpolates; its codes 1 to 3 match the high-water lookup's. Each test writes its files into a
 * TempDataFolder before loading, and tests that load ports or areas free them afterwards so they
 * do not reach the next test. The helpers below lay out the diamond file byte by byte, least
 * significant byte first, so each case controls every field.
 */
#include "TideTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "TestSupport.h"

namespace {

// Minutes in a day; every expected value below is a day count or day offset scaled by it.
constexpr int32_t kDay = 1440;

// The expected counts fit years × 365, plus (years − 1) / 4 leap days, plus the earlier months'
// days (29 for February when years is divisible by four), plus day − 1. Month is zero-based, and
// years 0 and 100 both give 2000. For 1 March 1993 that is 93 × 365 + 23 + 31 + 28.
TEST(TideTablesTest, DateToMinutesCountsEveryFourthYearAsLeap) {
    struct Case {
        const char* name;
        int32_t years, month, day;
        int32_t expectedDays;
    } cases[] = {
        {"1 January 1990", 90, 0, 1, 90 * 365 + 22},
        {"1 March 1992 (leap)", 92, 2, 1, 92 * 365 + 22 + 31 + 29},
        {"1 March 1993", 93, 2, 1, 93 * 365 + 23 + 31 + 28},
        {"1 January 2000 given as 0", 0, 0, 1, 100 * 365 + 24},
        {"1 January 2000 given as 100", 100, 0, 1, 100 * 365 + 24},
        {"31 December 2026", 126, 11, 31, 126 * 365 + 31 + 364},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateToMinutes(c.years, c.month, c.day), c.expectedDays * kDay) << c.name;
    }
}

// Texts are read as YYMMDD, MMDD or DD, and any part left out comes from 1 August 1993 (years 93,
// month 7). A two-digit year of 05 becomes 105, while 95 stays 95. The empty text and the
// seven-character one both fall back to the whole default date.
TEST(TideTablesTest, StartDayTextsFillFromTheFirstOfAugust1993) {
    struct Case {
        const char* text;
        int32_t years, month, day;
    } cases[] = {{"050317", 105, 2, 17}, {"950317", 95, 2, 17}, {"0815", 93, 7, 15},
                 {"21", 93, 7, 21},      {"", 93, 7, 1},        {"1234567", 93, 7, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(DateTextToMinutes(c.text), DateToMinutes(c.years, c.month, c.day)) << c.text;
}

// Port 1: the day rolls at each earlier time of day. Port 2: high waters 14 hours apart, the
// last line without a newline. Port 3: springs equal to neaps, refused.
constexpr const char* kTideLines =
    "  1 Dover  6.7  5.3 260105\n"
    " 2330 1145 0005\n"
    "  6.7  5.3  6.0\n"
    "\n"
    "  3 Flat  4.0  4.0 260105\n"
    " 1200\n"
    "  4.0\n"
    "\n"
    "  2 Second  5.0  3.0 260105\r\n"
    " 0600 2000 2100\r\n"
    "  5.0  4.5";

// Writes kTideLines as tides.d and loads it before each test. TearDown frees the diamond areas as
// well as the ports, because StreamGivesEveryCode and the overflow test load diamonds through this
// fixture.
class TidesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.Write("tides.d", kTideLines);
        LoadTidePorts();
    }
    void TearDown() override {
        FreeTidePorts();
        FreeTidalDiamonds();
    }
    TempDataFolder tmp;
    // Midnight at the start of 5 January 2026, the start date 260105 in every port's header line;
    // each expected time is an offset from it.
    const int32_t day = DateToMinutes(126, 0, 5);
};

TEST_F(TidesTest, TimesRollTheDayAndFactorsScaleHeights) {
    ASSERT_EQ(g_tidePorts.size(), 2u);  // the flat block is left out
    // As loaded, port 2 sits at index 0 and port 1 at index 1, even though port 1 comes first in
    // the file.
    const TidePort& dover = g_tidePorts[1];
    EXPECT_EQ(dover.number, 1);
    // A time earlier in the day than the one before it moves to the next day. 23:30 is day + 1410,
    // 11:45 rolls to day + 1440 + 705, and 00:05 rolls again to day + 2880 + 5.
    EXPECT_EQ(dover.times, (std::vector<int32_t>{day + 1410, day + kDay + 705, day + 2 * kDay + 5}));
    // Each factor is (height − neaps) / (springs − neaps): 6.7 gives 1, 5.3 gives 0, and 6.0 gives
    // 0.7 / 1.4 = 0.5.
    ASSERT_EQ(dover.factors.size(), 3u);
    EXPECT_FLOAT_EQ(dover.factors[0], 1.0f);
    EXPECT_FLOAT_EQ(dover.factors[1], 0.0f);
    EXPECT_NEAR(dover.factors[2], 0.5f, 1e-6);
    // Three times and two heights: two high waters; the last height keeps its last digit.
    const TidePort& second = g_tidePorts[0];
    EXPECT_EQ(second.times, (std::vector<int32_t>{day + 360, day + 1200}));
    // The height 4.5 against springs 5.0 and neaps 3.0 gives (4.5 − 3.0) / 2.0 = 0.75.
    EXPECT_FLOAT_EQ(second.factors[1], 0.75f);
}

// The return codes are 0 for found, 1 for an unknown or refused port, 2 for before the first high
// water and 3 for after the last. Hour is the table entry, 6 at high water, and fraction is the
// share of the way to the next entry. Up to six hours after a high water the hour counts up from 6
// in real hours, and up to six hours before the next one it counts down. In the two hours a
// 14-hour interval leaves over, the fraction runs from entry 12 to entry 0.
TEST_F(TidesTest, LookupPlacesTimesAgainstHighWater) {
    const int32_t hw0 = day + 360, hw1 = day + 1200;  // 14 hours apart, factors 1 and 0.75
    struct Case {
        const char* name;
        int16_t port;
        int32_t t;
        int code, hour;
        float fraction, factor;
    } cases[] = {
        {"at high water", 2, hw0, 0, 6, 0.0f, 1.0f},
        {"90 minutes after", 2, hw0 + 90, 0, 7, 0.5f, 1.0f},
        {"seven hours after, across the gap", 2, hw0 + 420, 0, 12, 0.5f, 0.875f},
        {"two hours before the next", 2, hw1 - 120, 0, 4, 0.0f, 0.75f},
        {"at the last", 2, hw1, 0, 6, 0.0f, 0.75f},
        {"before the first", 2, hw0 - 1, 2, 0, 0, 0},
        {"after the last", 2, hw1 + 1, 3, 0, 0, 0},
        {"unknown port", 7, hw0, 1, 0, 0, 0},
        {"springs equal to neaps", 3, day + 720, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at −1 so that a lookup which leaves them unwritten fails the checks.
        int32_t hour = -1;
        float fraction = -1, factor = -1;
        // ASSERT ends the test on a wrong code, since the outputs of that case would mean nothing.
        ASSERT_EQ(LookupHighWater(c.port, c.t, &hour, &fraction, &factor), c.code) << c.name;
        // Outputs are checked only for code 0; the failing codes make no promise about them here.
        if (c.code != 0) continue;
        EXPECT_EQ(hour, c.hour) << c.name;
        EXPECT_NEAR(fraction, c.fraction, 1e-6) << c.name;
        // The factor comes from the previous high water up to six hours after it (1.0 at 90
        // minutes), and from the next one up to six hours before it (0.75). At the middle of the
        // gap it is halfway between the two, (1.0 + 0.75) / 2 = 0.875.
        EXPECT_NEAR(factor, c.factor, 1e-6) << c.name;
    }
}

// "long-tides.d": port 7 with 24 high waters (a 120-character line) and port 8 with 30 (150
// characters, as the editor writes them), two a day at 01:00 and 13:00 from 5 January 2026,
// heights 5.0, 5.1, 5.2 ... against MHWN 5.3 and MHWS 6.7.
TEST(TidePortsTest, EveryHighWaterOfALongLineIsLookedUp) {
    TempDataFolder tmp;
    // The data file's 120- and 150-character lines are loaded unchanged as tides.d in the
    // temporary folder.
    std::filesystem::copy_file(SourceDir() / "navigation/tests/data/long-tides.d",
                               tmp.Path() / "tides.d");
    LoadTidePorts();
    const int32_t start = DateToMinutes(126, 0, 5);
    // High water k falls on day k / 2, at 01:00 (60) for even k and at 13:00 (780) for odd k; for
    // example, k = 19 is 9 days plus 780 minutes.
    auto highWater = [&](int k) { return start + k / 2 * kDay + (k % 2 == 0 ? 60 : 780); };
    // Heights rise by 0.1 per high water from 5.0, so factor k is (height − 5.3) / (6.7 − 5.3). It
    // is negative for k up to 2 (k = 0 gives −0.3 / 1.4 ≈ −0.214) and reaches 0 at k = 3.
    auto factor = [](int k) { return (5.0f + 0.1f * static_cast<float>(k) - 5.3f) / 1.4f; };
    struct Case {
        int16_t port;
        int count;
    } ports[] = {{7, 24}, {8, 30}};
    for (const auto& p : ports) {
        const auto it = std::find_if(g_tidePorts.begin(), g_tidePorts.end(),
                                     [&](const TidePort& t) { return t.number == p.port; });
        ASSERT_NE(it, g_tidePorts.end()) << p.port;
        EXPECT_EQ(it->times.size(), static_cast<std::size_t>(p.count)) << p.port;
        // At five characters per time, k = 19 ends at character 100 of the times line and k = 20
        // begins at 101, so these indices check reading on both sides of that point as well as at
        // the first and last.
        for (int k : {0, 18, 19, 20, p.count - 1}) {
            int32_t hour = -1;
            float fraction = -1, f = -1;
            ASSERT_EQ(LookupHighWater(p.port, highWater(k), &hour, &fraction, &f), 0)
                << "port " << p.port << ", high water " << k + 1;
            // A lookup exactly at a high water gives entry 6, no fraction and that high water's
            // own factor.
            EXPECT_EQ(hour, 6) << k;
            EXPECT_EQ(fraction, 0.0f) << k;
            EXPECT_NEAR(f, factor(k), 1e-5) << k;
        }
        int32_t hour = 0;
        float fraction = 0, f = 0;
        // One minute after the last high water is past the table, so the code is 3.
        EXPECT_EQ(LookupHighWater(p.port, highWater(p.count - 1) + 1, &hour, &fraction, &f), 3);
    }
    // This test has no fixture, so it frees the ports itself.
    FreeTidePorts();
}

TEST_F(TidesTest, MissingTideFileSwitchesStreamsOff) {
    // The area count is set first so that its reset to 0 is visible: a missing tides.d empties the
    // ports and also zeroes g_tideAreaCount.
    g_tideAreaCount = 3;
    std::filesystem::remove(tmp.Path() / "tides.d");
    LoadTidePorts();
    EXPECT_TRUE(g_tidePorts.empty());
    EXPECT_EQ(g_tideAreaCount, 0);
}

// ---- diamonds -------------------------------------------------------------------------------

class Bytes {
public:
    // Writes the low two bytes, least significant first, so −1 becomes FF FF and −3 reaches the
    // parser as a negative 16-bit count.
    Bytes& I16(int v) { return Put(static_cast<uint32_t>(v), 2); }
    Bytes& I32(int32_t v) { return Put(static_cast<uint32_t>(v), 4); }
    // Produces a field of exactly n bytes for text shorter than n: the text followed by zero
    // bytes.
    Bytes& Text(const char* s, std::size_t n) {
        std::string t(n, '\0');
        t.replace(0, std::strlen(s), s);
        data.insert(data.end(), t.begin(), t.end());
        return *this;
    }
    // Byte i holds bits 8i to 8i + 7 of v, for the low n bytes.
    Bytes& Put(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> data;
};

// Speeds are in tenths of a knot: 10 reads back as 1.0 in the stream cases.
struct Diamond {
    int port;
    int32_t lon, lat;
    // Entry 6 (high water) springs north and east; entries 12 and 0 north (springs = neaps).
    int north6, east6, north12, north0;
};

// Lays out one area: a 16-byte name, the box as lon min, lon max, lat min, lat max, then the
// diamonds, the edges as pairs of diamond indices, and the search nodes. Each of those three lists
// is preceded by a 16-bit count.
void AddArea(Bytes& b, const char* name, int32_t lonMin, int32_t lonMax, int32_t latMin,
             int32_t latMax, const std::vector<Diamond>& diamonds,
             const std::vector<std::pair<int, int>>& edges,
             const std::vector<std::vector<int32_t>>& nodes) {
    b.Text(name, 16).I32(lonMin).I32(lonMax).I32(latMin).I32(latMax);
    b.I16(static_cast<int>(diamonds.size()));
    for (const auto& d : diamonds) {
        // Each diamond is an 8-byte label, its port, its position and 13 hourly entries of four
        // bytes each.
        b.Text("label", 8).I16(d.port).I32(d.lon).I32(d.lat);
        for (int h = 0; h < 13; ++h) {
            int n = 0, e = 0;
            if (h == 6) n = d.north6, e = d.east6;
            if (h == 12) n = d.north12;
            if (h == 0) n = d.north0;
            // At entry 6 the second and fourth bytes are 0 while the first and third carry north
            // and east. At every other entry the second byte repeats the first and the fourth
            // stays 0. Negative speeds are stored as one two's-complement byte, so −10 becomes
            // 246.
            b.Put(static_cast<uint8_t>(n), 1).Put(static_cast<uint8_t>(h == 6 ? 0 : n), 1);
            b.Put(static_cast<uint8_t>(e), 1).Put(0, 1);
        }
    }
    b.I16(static_cast<int>(edges.size()));
    for (const auto& e : edges) b.I16(e.first).I16(e.second);
    b.I16(static_cast<int>(nodes.size()));
    // node: three diamonds, lon min, lon max, lat max, lat min, low, middle, high
    for (const auto& n : nodes) {
        // The box is written as lon min, lon max, lat max, lat min; in each child slot −1 means
        // none.
        b.I16(n[0]).I16(n[1]).I16(n[2]).I32(n[3]).I32(n[4]).I32(n[5]).I32(n[6]);
        b.I16(n[7]).I16(n[8]).I16(n[9]);
    }
}

// Outer: a triangle D0 (0, 0), D1 (6000, 0), D2 (0, 6000) and D3 (12000, 0) joined to D1 by an
// edge; its node's middle child is itself (a damaged tree). Inner, nested in Outer: three
// diamonds on one line. Far: one diamond of a port that has no tables.
std::vector<uint8_t> DiamondFile() {
    Bytes b;
    // The area count comes first, then the three areas.
    b.I16(3);
    // Outer's one node covers lon 0 to 6000 and lat 0 to 6000 and names D0, D1 and D2. The edges
    // join D0 to D1 and D1 to D3.
    AddArea(b, "Outer", -10000, 40000, -10000, 20000,
            {{2, 0, 0, 10, 0, 20, -10}, {2, 6000, 0, 20, 10, 0, 0}, {2, 0, 6000, 30, -10, 0, 0},
             {2, 12000, 0, 40, 20, 0, 0}},
            {{0, 1}, {1, 3}}, {{0, 1, 2, 0, 6000, 6000, 0, -1, 0, -1}});
    // Inner lies inside Outer's box, with its three diamonds on lat 0 at 21000, 25000 and 29000.
    AddArea(b, "Inner", 20000, 30000, -1000, 1000,
            {{2, 21000, 0, 10, 0, 0, 0}, {2, 25000, 0, 10, 0, 0, 0}, {2, 29000, 0, 10, 0, 0, 0}},
            {{0, 1}}, {{0, 1, 2, 21000, 29000, 10, -10, -1, -1, -1}});
    // Far's single diamond belongs to port 9, which tides.d does not list.
    AddArea(b, "Far", 100000, 110000, 0, 1000, {{9, 100500, 500, 10, 0, 0, 0}}, {},
            {{0, 0, 0, 100500, 100500, 500, 500, -1, -1, -1}});
    return b.data;
}

// Besides the lookup's codes, 4 means the chosen area's diamonds cannot give a stream (here they
// are collinear) and 5 means no area holds the point. Every nonzero code leaves both outputs at 0,
// overwriting the 9s.
TEST_F(TidesTest, StreamGivesEveryCode) {
    const auto bytes = DiamondFile();
    tmp.Write("diamonds.d", std::string(bytes.begin(), bytes.end()));
    LoadTidalDiamonds();
    ASSERT_EQ(g_tideAreaCount, 3);
    // Port 2's first high water, 06:00, where the factor is 1 and entry 6 applies.
    const int32_t hw0 = day + 360;
    struct Case {
        const char* name;
        int32_t t, lon, lat;
        int code;
        float north, east;
    } cases[] = {
        // Plane through (0,0) 1.0/0.0, (6000,0) 2.0/1.0, (0,6000) 3.0/-1.0 knots at (1000, 2000).
        {"inside the triangle", hw0, 1000, 2000, 0, 1.8333333f, -0.1666667f},
        {"between the two diamonds of an edge", hw0, 9000, 500, 0, 3.0f, 1.5f},
        {"beyond every edge: the nearest diamond", hw0, -3000, -3000, 0, 1.0f, 0.0f},
        {"across the gap: entry 12 to entry 0", hw0 + 420, -3000, -3000, 0, 0.5f, 0.0f},
        {"port without tables", hw0, 105000, 500, 1, 0, 0},
        {"before the first high water", hw0 - 1, 1000, 2000, 2, 0, 0},
        {"after the last high water", day + 1201, 1000, 2000, 3, 0, 0},
        {"nested: the smaller area, collinear", hw0, 25000, 0, 4, 0, 0},
        // Beyond both ends of the edges from D1 (the nearest first diamond of an edge): D1 alone.
        {"on the inner box's edge: the outer area", hw0, 20000, 0, 0, 2.0f, 1.0f},
        {"on the outer box's edge", hw0, -10000, 0, 5, 0, 0},
        {"outside every area", hw0, 0, 50000, 5, 0, 0},
    };
    for (const auto& c : cases) {
        float out[2] = {9, 9};
        // The point (9000, 500) lies halfway from D1 to D3, giving (2.0 + 4.0) / 2 north and (1.0
        // + 2.0) / 2 east. The point nearest to (−3000, −3000) is D0. At hw0 + 420 the stream is
        // halfway from D0's entry 12 (2.0) to its entry 0 (−1.0). A box's edge counts as outside,
        // so (20000, 0) falls to Outer and (−10000, 0) to no area.
        EXPECT_EQ(TidalStreamAt(c.t, c.lon, c.lat, out), c.code) << c.name;
        EXPECT_NEAR(out[0], c.north, 1e-5) << c.name;
        EXPECT_NEAR(out[1], c.east, 1e-5) << c.name;
    }
}

// Coordinates near the ends of the 32-bit range: every difference of two of them is taken in 64
// bits. Huge: an edge from (-2,100,000,000, 0) at 1 knot to (2,100,000,000, 0) at 3 knots
// across a box wider than 2^32 units. Small: one diamond at 5 knots inside Huge. Apart: no edges,
// diamonds at 1 knot (-2,100,000,000) and 3 knots (1,000,000,000). Each node's box holds only
// its own diamond, so no triangle takes the points.
TEST_F(TidesTest, FarApartDiamondsAndAreasAreMeasuredWithoutOverflow) {
    constexpr int32_t kWest = -2100000000, kEast = 2100000000;
    auto node = [](int32_t lon, int32_t lat) {
        return std::vector<int32_t>{0, 0, 0, lon, lon, lat, lat, -1, -1, -1};
    };
    Bytes b;
    b.I16(3);
    // Huge spans 4,294,966,000 units of longitude, so its width does not fit in a 32-bit signed
    // value.
    AddArea(b, "Huge", -2147483000, 2147483000, -1000, 1000,
            {{2, kWest, 0, 10, 0, 0, 0}, {2, kEast, 0, 30, 0, 0, 0}}, {{0, 1}}, {node(kWest, 0)});
    AddArea(b, "Small", 500000000, 600000000, -1000, 1000, {{2, 550000000, 0, 50, 0, 0, 0}}, {},
            {node(550000000, 0)});
    // Apart shares Huge's longitudes but lies at lat 10000 to 20000, outside both Huge and Small,
    // so a point there finds Apart alone.
    AddArea(b, "Apart", -2147483000, 2147483000, 10000, 20000,
            {{2, kWest, 15000, 10, 0, 0, 0}, {2, 1000000000, 15000, 30, 0, 0, 0}}, {},
            {node(kWest, 15000)});
    tmp.Write("diamonds.d", std::string(b.data.begin(), b.data.end()));
    LoadTidalDiamonds();
    ASSERT_EQ(g_tideAreaCount, 3);
    struct Case {
        const char* name;
        int32_t lon, lat;
        float north;
    } cases[] = {
        {"halfway along an edge longer than 2^31", 0, 100, 2.0f},
        {"the smaller of two areas, the other wider than 2^32", 550000010, 0, 5.0f},
        {"the nearest diamond, the other 4.2e9 units away", kEast, 15000, 3.0f},
    };
    // (0, 100) is halfway along the edge, giving (1 + 3) / 2 = 2. 550000010 lies in both Huge and
    // Small, and Small is the narrower. From kEast the diamond at 1,000,000,000 is 1.1e9 away,
    // against 4.2e9 for the one at kWest.
    for (const auto& c : cases) {
        float out[2] = {9, 9};
        // At 06:00, port 2's first high water, entry 6 at factor 1 gives the first-byte speeds.
        EXPECT_EQ(TidalStreamAt(day + 360, c.lon, c.lat, out), 0) << c.name;
        EXPECT_NEAR(out[0], c.north, 1e-4) << c.name;
        EXPECT_NEAR(out[1], 0.0f, 1e-4) << c.name;
    }
}

// ParseTidalDiamonds reads the whole file from memory. An area that fails a check (no nodes, an
// edge to a diamond that does not exist, a child past the nodes) is dropped, and the next area is
// still read. A short last area is lost while the areas before it are kept, and a negative count
// yields nothing.
TEST(TidalDiamondsTest, DamagedAreasAreLeftOut) {
    // Builds one area without the leading count: a box from lonMin to lonMin + 1000 by 0 to 1000,
    // and one diamond of port 1 just inside it.
    auto area = [](int32_t lonMin, std::vector<std::pair<int, int>> edges,
                   std::vector<std::vector<int32_t>> nodes) {
        Bytes b;
        AddArea(b, "A", lonMin, lonMin + 1000, 0, 1000, {{1, lonMin + 1, 1, 0, 0, 0, 0}}, edges,
                nodes);
        return b.data;
    };
    // A node naming diamond 0 three times, with box lon 0 to 1 and lat 1 to 0 and no children,
    // which is enough to pass the checks.
    const std::vector<int32_t> good = {0, 0, 0, 0, 1, 1, 0, -1, -1, -1};
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> areas;
        int declared;
        std::size_t cut;  // bytes taken off the end
        std::size_t expected;
    } cases[] = {
        {"two good areas", {area(0, {}, {good}), area(5000, {}, {good})}, 2, 0, 2},
        {"no nodes", {area(0, {}, {}), area(5000, {}, {good})}, 2, 0, 1},
        {"edge to a missing diamond", {area(0, {{0, 3}}, {good}), area(5000, {}, {good})}, 2, 0, 1},
        {"child past the nodes", {area(0, {}, {{0, 0, 0, 0, 1, 1, 0, -1, 4, -1}})}, 1, 0, 0},
        {"second area cut short", {area(0, {}, {good}), area(5000, {}, {good})}, 2, 10, 1},
        {"more areas declared than given", {area(0, {}, {good})}, 5, 0, 1},
        {"negative count", {area(0, {}, {good})}, -1, 0, 0},
    };
    for (const auto& c : cases) {
        Bytes file;
        // The declared count is written on its own, so it can disagree with the areas that follow.
        file.I16(c.declared);
        for (const auto& a : c.areas) file.data.insert(file.data.end(), a.begin(), a.end());
        // A cut of 10 bytes falls inside the last area's only node, which is 28 bytes long.
        file.data.resize(file.data.size() - c.cut);
        EXPECT_EQ(ParseTidalDiamonds(file.data).size(), c.expected) << c.name;
    }
    // A negative diamond count in an area stops the reading there.
    Bytes neg;
    // A count of 1, a name, a box and then a diamond count of −3 with nothing after it.
    neg.I16(1).Text("A", 16).I32(0).I32(1).I32(0).I32(1).I16(-3);
    EXPECT_TRUE(ParseTidalDiamonds(neg.data).empty());
}

// Reading the folder threw from the stream library, which ended the program.
TEST(TidalDiamondsTest, AFolderInTheFilesPlaceMeansNoDiamonds) {
    TempDataFolder tmp;
    std::filesystem::create_directory(tmp.Path() / "diamonds.d");
    LoadTidalDiamonds();
    EXPECT_EQ(g_tideAreaCount, 0);
}

// With no diamonds.d, nothing is loaded, and even a lookup at time 0 returns code 5 with both
// outputs cleared from their 9s.
TEST(TidalDiamondsTest, NoDiamondsMeansNoAreaAndNoStream) {
    TempDataFolder tmp;
    LoadTidalDiamonds();
    EXPECT_EQ(g_tideAreaCount, 0);
    float out[2] = {9, 9};
    EXPECT_EQ(TidalStreamAt(0, 0, 0, out), 5);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
}

}  // namespace
