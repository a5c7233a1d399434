#include "GribGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "TestSupport.h"

namespace {

// A wind record of rows x columns over the given bounds, cell (r, c) = (speed(r, c), direction).
CgfRecord Record(int32_t time, int rows, int columns, int32_t west, int32_t north, int32_t east,
                 int32_t south, float (*speed)(int, int), float direction) {
    CgfRecord r;
    r.validTime = time;
    r.rows = static_cast<int16_t>(rows);
    r.columns = static_cast<int16_t>(columns);
    r.west = west, r.north = north, r.east = east, r.south = south;
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c) r.cells.emplace_back(speed(row, c), direction);
    return r;
}

float Ramp(int r, int c) { return static_cast<float>(10 * r + c); }
float Five(int, int) { return 5.0f; }

std::string Bytes(const CgfFile& f) { return FormatCgf(f); }

std::optional<CgfFile> Parse(const std::string& s) {
    return ParseCgf(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

class GribGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        GribGrid g;  // sets g_utcOffset from the machine's zone
        g_utcOffset = 0;
    }
};

}  // namespace

TEST_F(GribGridTest, VersionTwoFileHasTheDocumentedBytes) {
    CgfFile f;
    f.kind = kCgfKindWind;
    f.records.push_back(Record(1000, 1, 2, 1 * kDeg, 2 * kDeg, 3 * kDeg, 1 * kDeg, Ramp, 90.0f));
    const std::string s = Bytes(f);
    ASSERT_EQ(2u + 2 + 24 + 2 * 8 + 4, s.size());
    EXPECT_EQ(2, s[0]);
    EXPECT_EQ(0, s[1]);
    int16_t count;
    std::memcpy(&count, s.data() + 2, 2);
    EXPECT_EQ(1, count);
    int32_t marker;
    std::memcpy(&marker, s.data() + s.size() - 4, 4);
    EXPECT_EQ(7777, marker);
}

TEST_F(GribGridTest, VersionTwoAndThreeRoundTrip) {
    for (uint8_t version : {uint8_t(2), uint8_t(3)})
        for (uint8_t kind : {uint8_t(0), uint8_t(255), uint8_t(2), uint8_t(11)}) {
            CgfFile f;
            f.version = version;
            f.kind = kind;
            f.records.push_back(Record(100, 2, 3, 0, 2 * kDeg, 4 * kDeg, 0, Ramp, IsVectorKind(kind) ? 45.0f : 0.0f));
            f.records.push_back(Record(3700, 2, 3, kDeg, 3 * kDeg, 5 * kDeg, kDeg, Five, IsVectorKind(kind) ? 270.0f : 0.0f));
            if (version == 3) {
                f.linkMode = 1;
                f.links.push_back({1, 2, 3, 4});
            }
            const std::string s = Bytes(f);
            const auto back = Parse(s);
            ASSERT_TRUE(back) << int(version) << " " << int(kind);
            EXPECT_EQ(s, Bytes(*back)) << int(version) << " " << int(kind);
            EXPECT_EQ(IsVectorKind(kind) ? 8u : 4u,
                      (s.size() - (version == 3 ? 6 + 16 : 2) - 2 - 2 * 28) / 12);
        }
}

TEST_F(GribGridTest, RefusedFiles) {
    CgfFile good;
    good.records.push_back(Record(0, 2, 2, 0, kDeg, kDeg, 0, Ramp, 0));
    const std::string s = Bytes(good);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"version 4", std::string(1, '\4') + s.substr(1)},
        {"no records", s.substr(0, 2) + std::string("\0\0", 2)},
        {"negative count", s.substr(0, 2) + std::string("\xff\xff", 2) + s.substr(4)},
        {"count beyond the file", s.substr(0, 2) + std::string("\x10\x27", 2) + s.substr(4)},
        {"truncated cells", s.substr(0, s.size() - 8)},
        {"no marker", s.substr(0, s.size() - 4) + std::string("\0\0\0\0", 4)},
        {"huge rows", [&] { std::string b = s; b[8] = '\xff'; b[9] = '\x7f'; return b; }()},
        {"zero columns", [&] { std::string b = s; b[10] = 0; b[11] = 0; return b; }()},
    };
    for (const auto& c : cases) EXPECT_FALSE(Parse(c.bytes)) << c.name;
}

TEST_F(GribGridTest, NorthEqualToSouthIsRefused) {
    CgfFile f;
    f.records.push_back(Record(0, 2, 2, 0, kDeg, kDeg, kDeg, Ramp, 0));
    EXPECT_FALSE(Parse(Bytes(f)));
}

TEST_F(GribGridTest, LinkCountOtherThanRecordsLessOneTakesDefaultLinks) {
    CgfFile f;
    f.version = 3;
    f.linkMode = 1;
    f.records.push_back(Record(0, 2, 2, 0, 2 * kDeg, 2 * kDeg, 0, Five, 0));
    f.records.push_back(Record(3600, 2, 2, 2 * kDeg, 4 * kDeg, 4 * kDeg, 2 * kDeg, Five, 0));
    f.links = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    GribGrid g;
    ASSERT_EQ(1, g.Load(f));
    ASSERT_EQ(1u, g.links.size());
    EXPECT_EQ(kDeg, g.links[0].lat0);
    EXPECT_EQ(kDeg, g.links[0].lon0);
    EXPECT_EQ(3 * kDeg, g.links[0].lat1);
    EXPECT_EQ(3 * kDeg, g.links[0].lon1);
}

TEST_F(GribGridTest, ValueAtMatchesHandInterpolation) {
    // 3 x 3 points, 1 degree apart, speed 10 r + c: at a quarter column and a half row past
    // (0, 1) the speed is 0.5 x (1.25) + 0.5 x (11.25) = 6.25.
    GribGrid g;
    CgfFile f;
    f.records.push_back(Record(0, 3, 3, 0, 2 * kDeg, 2 * kDeg, 0, Ramp, 90.0f));
    ASSERT_EQ(1, g.Load(f));
    struct Case {
        double lonDeg, latDeg, speed;
    } cases[] = {{1.25, 1.5, 6.25}, {0, 2, 0}, {2, 0, 22}, {2, 1, 12}, {0.5, 0.5, 15.5}};
    for (const auto& c : cases) {
        vec v;
        ASSERT_EQ(kGridOk, g.ValueAt(0, static_cast<int32_t>(c.lonDeg * kDeg),
                                     static_cast<int32_t>(c.latDeg * kDeg), &v));
        EXPECT_NEAR(c.speed, v.Range(), 1e-4) << c.lonDeg << "," << c.latDeg;
        EXPECT_NEAR(90.0, v.Bearing(), 1e-3);
    }
    vec v;
    EXPECT_EQ(kGridOutside, g.ValueAt(0, 3 * kDeg, kDeg, &v));
    EXPECT_EQ(kGridOutside, g.ValueAt(0, kDeg, -1, &v));
}

TEST_F(GribGridTest, DirectionsAverageTheShortWayInSpaceAndTime) {
    // Columns 350 and 10 degrees: the middle is 0, not 180.
    CgfRecord r = Record(0, 1, 2, 0, kDeg, kDeg, 0, Five, 0);
    r.rows = 2;
    r.cells = {vec(5, 350), vec(5, 10), vec(5, 350), vec(5, 10)};
    CgfRecord later = r;
    later.validTime = 7200;
    later.cells = {vec(5, 10), vec(5, 10), vec(5, 10), vec(5, 10)};
    CgfRecord first = r;
    first.cells = {vec(5, 350), vec(5, 350), vec(5, 350), vec(5, 350)};
    CgfFile f;
    f.records = {r};
    GribGrid space;
    ASSERT_EQ(1, space.Load(f));
    vec v;
    ASSERT_EQ(kGridOk, space.ValueAt(0, kDeg / 2, kDeg / 2, &v));
    EXPECT_NEAR(0.0, std::fmod(v.Bearing() + 180.0, 360.0) - 180.0, 1e-3);
    f.records = {first, later};
    GribGrid time;
    ASSERT_EQ(1, time.Load(f));
    ASSERT_EQ(kGridOk, time.ValueAt(3600, kDeg / 2, kDeg / 2, &v));
    EXPECT_NEAR(0.0, std::fmod(v.Bearing() + 180.0, 360.0) - 180.0, 1e-3);
}

TEST_F(GribGridTest, TimeInterpolationAndStatuses) {
    GribGrid one, two;
    CgfFile f;
    f.records.push_back(Record(3600, 2, 2, 0, kDeg, kDeg, 0, Five, 90));
    ASSERT_EQ(1, one.Load(f));
    vec v;
    for (int64_t t : {int64_t(0), int64_t(3600), int64_t(1) << 40}) EXPECT_EQ(kGridOk, one.ValueAt(t, 0, 0, &v));
    CgfRecord later = Record(7200, 2, 2, 0, kDeg, kDeg, 0, Five, 90);
    for (auto& c : later.cells) c = vec(15, 90);
    f.records.push_back(later);
    ASSERT_EQ(1, two.Load(f));
    EXPECT_EQ(kGridBeforeFirst, two.ValueAt(3599, 0, 0, &v));
    EXPECT_EQ(kGridAfterLast, two.ValueAt(7201, 0, 0, &v));
    ASSERT_EQ(kGridOk, two.ValueAt(3600, 0, 0, &v));
    EXPECT_FLOAT_EQ(5, v.Range());
    ASSERT_EQ(kGridOk, two.ValueAt(4500, 0, 0, &v));
    EXPECT_FLOAT_EQ(7.5, v.Range());
    // The grid's times are UTC; planning times are local clock times.
    g_utcOffset = -7200;
    EXPECT_EQ(kGridBeforeFirst, two.ValueAt(4500, 0, 0, &v));
    ASSERT_EQ(kGridOk, two.ValueAt(4500 + 7200, 0, 0, &v));
    EXPECT_FLOAT_EQ(7.5, v.Range());
}

TEST_F(GribGridTest, LinkModeWithIdenticalBoundsEqualsPlainInterpolation) {
    CgfFile f;
    f.records.push_back(Record(0, 3, 3, 0, 2 * kDeg, 2 * kDeg, 0, Ramp, 0));
    f.records.push_back(Record(3600, 3, 3, 0, 2 * kDeg, 2 * kDeg, 0, Five, 180));
    GribGrid plain, linked;
    ASSERT_EQ(1, plain.Load(f));
    f.version = 3;
    f.linkMode = 1;
    ASSERT_EQ(1, linked.Load(f));
    vec a, b;
    ASSERT_EQ(kGridOk, plain.ValueAt(1200, kDeg / 3, kDeg, &a));
    ASSERT_EQ(kGridOk, linked.ValueAt(1200, kDeg / 3, kDeg, &b));
    EXPECT_NEAR(a.Range(), b.Range(), 1e-3);
    EXPECT_NEAR(a.Bearing(), b.Bearing(), 1e-3);
}

TEST_F(GribGridTest, GridAcross180FindsPointsOnBothSides) {
    // West 179 E, east 179 W: two columns two degrees apart.
    CgfFile f;
    f.records.push_back(Record(0, 2, 2, 179 * kDeg, kDeg, -179 * kDeg, 0, Ramp, 0));
    GribGrid g;
    ASSERT_EQ(1, g.Load(f));
    vec v;
    ASSERT_EQ(kGridOk, g.ValueAt(0, 180 * kDeg, kDeg, &v));
    EXPECT_NEAR(0.5, v.Range(), 1e-4);
    ASSERT_EQ(kGridOk, g.ValueAt(0, -179 * kDeg - kDeg / 2, kDeg, &v));
    EXPECT_NEAR(0.75, v.Range(), 1e-4);
    EXPECT_EQ(kGridOutside, g.ValueAt(0, 0, kDeg, &v));
    position p;
    ASSERT_TRUE(g.GetPoint(0, 1, &p, &v));
    EXPECT_EQ(-179 * kDeg, p.Lon());
}

TEST_F(GribGridTest, SingleRowAndColumnReadNoCellOutside) {
    CgfFile f;
    f.records.push_back(Record(0, 1, 1, 0, kDeg, kDeg, 0, Five, 45));
    GribGrid g;
    ASSERT_EQ(1, g.Load(f));
    vec v;
    ASSERT_EQ(kGridOk, g.ValueAt(0, kDeg / 2, kDeg / 2, &v));
    EXPECT_FLOAT_EQ(5, v.Range());
    position p;
    ASSERT_TRUE(g.GetPoint(0, 0, &p, &v));
    EXPECT_FALSE(g.GetPoint(0, 1, &p, &v));
}

TEST_F(GribGridTest, SavedEditsReloadAsZeroEditsWithTheSameValues) {
    CgfFile f;
    f.records.push_back(Record(0, 3, 3, 0, 2 * kDeg, 2 * kDeg, 0, Ramp, 10));
    f.records.push_back(Record(3600, 3, 3, 0, 2 * kDeg, 2 * kDeg, 0, Ramp, 20));
    GribGrid g;
    ASSERT_EQ(1, g.Load(f));
    GridEdit e;
    e.rotation = 30;
    e.scale = 50;
    e.latOffset = 0.5f;
    e.lonOffset = 0.25f;
    e.timeOffset = 2;
    g.ApplyEdit(0, kEditRotation | kEditScale | kEditLatitude | kEditLongitude | kEditTime, e);
    // Record 1 was pushed on so that it stays an hour after record 0.
    EXPECT_EQ(3 * 3600, g.Record(1).EffectiveTime());
    vec edited;
    ASSERT_EQ(1, g.IsInsideRecord(0, position(kDeg, kDeg), &edited));
    TempDataFolder data;
    const auto path = data.Path() / "edited.cgf";
    ASSERT_TRUE(g.Save(path));
    GribGrid back;
    ASSERT_EQ(1, back.Load(path));
    EXPECT_EQ(0.0f, back.Record(0).rotation);
    EXPECT_EQ(7200, back.Record(0).validTime);
    vec reread;
    ASSERT_EQ(1, back.IsInsideRecord(0, position(kDeg, kDeg), &reread));
    EXPECT_NEAR(edited.Range(), reread.Range(), 1e-3);
    EXPECT_NEAR(edited.Bearing(), reread.Bearing(), 1e-3);
}

TEST_F(GribGridTest, RecordsPushedAlongByATimeEditMoveNoFurtherThanAnEditedTimeCan) {
    // Times of a damaged file, decades apart and out of order.
    CgfFile f;
    f.records.push_back(Record(2000000000, 2, 2, 0, kDeg, kDeg, 0, Five, 0));
    f.records.push_back(Record(-2000000000, 2, 2, 0, kDeg, kDeg, 0, Five, 0));
    GribGrid g;
    ASSERT_EQ(1, g.Load(f));
    GridEdit e;
    e.timeOffset = -1;
    g.ApplyEdit(1, kEditTime, e);
    EXPECT_EQ(-3600, g.Record(1).timeOffset);
    EXPECT_EQ(-2000000000, g.Record(0).timeOffset) << "moved back as far as an edit can";
    e.timeOffset = 1;
    g.ApplyEdit(0, kEditTime, e);
    EXPECT_EQ(3600, g.Record(0).timeOffset);
    EXPECT_EQ(2000000000, g.Record(1).timeOffset) << "moved on as far as an edit can";
}

TEST_F(GribGridTest, TimeListShowsNumberAndLocalTime) {
    CgfFile f;
    f.records.push_back(Record(0, 2, 2, 0, kDeg, kDeg, 0, Five, 0));
    f.records.push_back(Record(3600, 2, 2, 0, kDeg, kDeg, 0, Five, 0));
    GribGrid g;
    ASSERT_EQ(1, g.Load(f));
    const auto times = g.TimeList();
    ASSERT_EQ(2u, times.size());
    EXPECT_EQ(" 1 " + g.Record(0).TimeText(), times[0]);
    ASSERT_EQ(1u, g.IntervalList().size());
    EXPECT_EQ(" 1 " + g.Record(0).TimeText() + " - " + g.Record(1).TimeText(), g.IntervalList()[0]);
}

TEST_F(GribGridTest, VectorLinesOfExtremeSpeedsInAFileStayOnTheirSide) {
    CgfRecord r = Record(0, 1, 3, 0, 0, 2 * kDeg, 0, Five, 0);
    r.cells = {vec(3, 0), vec(1e30f, 0), vec(std::nanf(""), 90)};
    const GridRecord record(r);
    GridProjection p;
    p.originX = 100, p.originY = 100, p.pixelsPerDegree = 10;
    const auto lines = record.VectorLines(p);
    ASSERT_EQ(lines.size(), 3u);
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
    } cases[] = {
        {"3 knots north: 2 pixels up", 100, 100, 100, 98},
        {"1e30 knots north: straight up, far above any window", 110, 100, 110, -100000000},
        {"no number: no vector", 120, 100, 120, 100},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(lines[i].x1, c.x1) << c.name;
        EXPECT_EQ(lines[i].y1, c.y1) << c.name;
        EXPECT_EQ(lines[i].x2, c.x2) << c.name;
        EXPECT_EQ(lines[i].y2, c.y2) << c.name;
    }
}

// A cell without data used to be read as a number: -9999 made a gale from the opposite
// direction in the cells around it, a NaN spoiled every value it had a part in, even at the
// neighbouring grid points. Each marker a file may hold is now no data: the point itself has no
// value, everything around it comes from the points with data, and the editor saves it back as
// -9999.
TEST_F(GribGridTest, CellsWithoutDataMakeNoValueAndSpoilNoNeighbour) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float speed, direction;  ///< the middle cell as the file holds it
    } cases[] = {
        {"-9999 in both, as writers mark it", -9999, -9999}, {"-9999 speed", -9999, 45},
        {"-9999 direction", 12, -9999},                     {"NaN in both", nan, nan},
        {"NaN direction", 12, nan},                         {"infinite speed", inf, 45},
    };
    TempDataFolder data;
    for (const auto& c : cases) {
        // Two records of 3 x 3 points over 0 to 2 degrees: 10 knots from 0, then 20 from 90;
        // the middle point of the first one as the case says. A stand-in cell value is
        // replaced in the bytes, since a NaN cannot be written through FormatCgf.
        CgfFile f;
        f.records.push_back(Record(0, 3, 3, 0, 2 * kDeg, 2 * kDeg, 0, [](int, int) { return 10.0f; }, 0));
        f.records.push_back(Record(3600, 3, 3, 0, 2 * kDeg, 2 * kDeg, 0, [](int, int) { return 20.0f; }, 90));
        f.records[0].cells[4] = vec(4321.0f, 1234.0f);
        std::string bytes = Bytes(f);
        const float stand[2] = {4321.0f, 1234.0f}, wanted[2] = {c.speed, c.direction};
        const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(stand), 8));
        ASSERT_NE(std::string::npos, at);
        bytes.replace(at, 8, reinterpret_cast<const char*>(wanted), 8);
        const auto path = data.Write("holed.cgf", bytes);
        GribGrid g;
        ASSERT_EQ(1, g.Load(path)) << c.name;
        vec v;
        EXPECT_EQ(kGridNoData, g.ValueAt(0, kDeg, kDeg, &v)) << c.name << ": the point itself";
        EXPECT_FALSE(HasData(v)) << c.name;
        struct Where {
            int64_t time;
            double lon, lat, speed, direction;
        } where[] = {
            {0, 1, 2, 10, 0},          // the neighbouring grid point, untouched
            {0, 0.75, 0.75, 10, 0},    // near the missing point, from its neighbours
            {0, 1.5, 1, 10, 0},        // half way along an edge to the next point
            {1800, 1, 1, 20, 90},      // between two times: the record with data alone
            {1800, 0.5, 1, 15, 45},    // both records have data here
            {3600, 1, 1, 20, 90},
        };
        for (const auto& w : where) {
            ASSERT_EQ(kGridOk, g.ValueAt(w.time, static_cast<int32_t>(w.lon * kDeg),
                                         static_cast<int32_t>(w.lat * kDeg), &v))
                << c.name << " at " << w.lon << "," << w.lat << " " << w.time;
            EXPECT_NEAR(w.speed, v.Range(), 1e-4) << c.name << " at " << w.lon << "," << w.lat;
            EXPECT_NEAR(w.direction, v.Bearing(), 1e-3) << c.name << " at " << w.lon << "," << w.lat;
        }
        position p;
        ASSERT_TRUE(g.GetPoint(0, 4, &p, &v));
        EXPECT_FALSE(HasData(v)) << c.name;
        EXPECT_EQ(1, g.IsInsideRecord(0, position(kDeg, kDeg), &v)) << c.name;
        EXPECT_FALSE(HasData(v)) << c.name;
        // Saved with an edit, the point is still the writers' -9999 in both floats.
        GridEdit e;
        e.scale = 50;
        e.rotation = 10;
        g.ApplyEdit(0, kEditScale | kEditRotation, e);
        const auto saved = Parse(Bytes(g.ToCgf()));
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(-9999.0f, saved->records[0].cells[4].Range()) << c.name;
        EXPECT_EQ(-9999.0f, saved->records[0].cells[4].Bearing()) << c.name;
        EXPECT_EQ(15.0f, saved->records[0].cells[3].Range()) << c.name;
    }
}

// Cells near the float's limits of opposite sign overflow in the interpolation between them.
// Before, every place between +3.4e38 and -3.4e38 read NaN with status "ok", which the router
// took for a wind; now such a place has no value, like a missing cell.
TEST_F(GribGridTest, AValueThatOverflowsBetweenCellsIsNoData) {
    const float big = 3.4e38f;
    struct Case {
        const char* name;
        int kind;
        float west, east;  ///< the two cells of the first record, as the file holds them
        int status;        ///< between them
    } cases[] = {
        {"wind of +3.4e38 beside -3.4e38", kCgfKindWind, big, -big, kGridNoData},
        {"wind of -3.4e38 beside +3.4e38", kCgfKindWind, -big, big, kGridNoData},
        {"pressure of +3.4e38 beside -3.4e38", kCgfKindPressure, big, -big, kGridNoData},
        {"wind of +1e38 beside -1e38 (no overflow)", kCgfKindWind, 1e38f, -1e38f, kGridOk},
    };
    TempDataFolder data;
    for (const auto& c : cases) {
        const float direction = IsVectorKind(c.kind) ? 90.0f : 0.0f;
        CgfFile f;
        f.kind = static_cast<uint8_t>(c.kind);
        f.records.push_back(Record(0, 1, 2, 0, kDeg, kDeg, 0, Five, direction));
        f.records.push_back(Record(3600, 1, 2, 0, kDeg, kDeg, 0, Five, direction));
        f.records[0].cells = {vec(c.west, direction), vec(c.east, direction)};
        const auto path = data.Write("big.cgf", Bytes(f));
        GribGrid g;
        ASSERT_EQ(1, g.Load(path)) << c.name;
        for (double lon : {0.25, 0.5, 0.75}) {
            vec v;
            const int status = g.ValueAt(0, static_cast<int32_t>(lon * kDeg), static_cast<int32_t>(0.5 * kDeg), &v);
            EXPECT_EQ(status, c.status) << c.name << " at " << lon;
            EXPECT_EQ(HasData(v), c.status == kGridOk) << c.name << " at " << lon;
            // Between the two times the record without a value is left out, as for a missing cell.
            ASSERT_EQ(kGridOk, g.ValueAt(1800, static_cast<int32_t>(lon * kDeg), static_cast<int32_t>(0.5 * kDeg), &v))
                << c.name << " at " << lon;
            if (c.status == kGridNoData) {
                EXPECT_FLOAT_EQ(v.Range(), 5.0f) << c.name << " at " << lon;
            }
            EXPECT_TRUE(HasData(v)) << c.name << " at " << lon;
        }
    }
}
