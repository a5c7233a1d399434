#include "GribDecoder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "GribBitmapEdit.h"
#include "GribFixtures.h"
#include "GribGrid.h"
#include "IsochroneRouter.h"
#include "PlanFile.h"
#include "RouterTestSupport.h"
#include "TestSupport.h"

namespace {

constexpr int64_t kStepZero = 1718409600;  // 2024-06-15 00:00 UTC, the fixture's reference time

std::filesystem::path Fixture(const TempDataFolder& data, const std::string& name = "hanko.grb") {
    return CopyGribFixture(data.Path(), name);
}

}  // namespace

TEST(GribDecoderTest, WritesTheFieldsTheFileHoldsAndRemovesStaleCuts) {
    RecordingUi ui;
    TempDataFolder data;
    const auto grib = Fixture(data);
    const auto base = CutFileBase(grib);
    EXPECT_EQ((data.Path() / "hanko").string(), base.string());
    data.Write("hanko_c.cgf", "stale");  // an earlier decoding's current grid
    EXPECT_EQ(kCutWind | kCutPressure | kCutTemperature, ProcessGRIB(grib, nullptr, 2));
    EXPECT_FALSE(std::filesystem::exists(CutFileName(base, 'c')));
    struct Case {
        char kind;
        int16_t cgfKind;
    } cases[] = {{'w', 0}, {'p', 2}, {'t', 11}};
    for (const auto& c : cases) {
        GribGrid g;
        ASSERT_EQ(1, g.Load(CutFileName(base, c.kind))) << c.kind;
        EXPECT_EQ(c.cgfKind, g.kind);
        ASSERT_EQ(17, g.RecordCount()) << c.kind;
        EXPECT_EQ(kStepZero, g.Record(0).validTime);
        EXPECT_EQ(kStepZero + 48 * 3600, g.Record(16).validTime);
        EXPECT_EQ(7, g.Record(0).rows);
        EXPECT_EQ(9, g.Record(0).columns);
        EXPECT_EQ(63 * kDeg, g.Record(0).north);
        EXPECT_EQ(19 * kDeg, g.Record(0).west);
    }
}

// A cut file that could not be written beside the GRIB file left its field out of the view
// without a word: the navigator took the forecast for one without that field.
TEST(GribDecoderTest, ACutFileThatCannotBeWrittenIsNamedWithTheReason) {
    RecordingUi ui;
    TempDataFolder data;
    const auto grib = Fixture(data);
    const auto pressure = CutFileName(CutFileBase(grib), 'p');
    data.Write("hanko_p.cgf/kept", "kept");  // a folder in the pressure grid's place
    std::vector<std::string> unwritten;
    EXPECT_EQ(kCutWind | kCutTemperature, ProcessGRIB(grib, nullptr, 2, nullptr, &unwritten));
    EXPECT_EQ(unwritten,
              std::vector<std::string>{CannotWriteMessage(pressure, std::strerror(EISDIR))})
        << "the current the file lacks is no failure";
    EXPECT_EQ("kept", data.Read("hanko_p.cgf/kept"));
}

TEST(GribDecoderTest, RefusesWhatIsNoGribFile) {
    RecordingUi ui;
    TempDataFolder data;
    const auto text = data.Write("notes.grb", "no GRIB here");
    EXPECT_EQ(-1, ProcessGRIB(text, nullptr, 2));
    EXPECT_EQ(-1, ProcessGRIB(data.Path() / "missing.grb", nullptr, 2));
    const auto grib = Fixture(data);
    int memory = 0;
    EXPECT_EQ(-1, ProcessGRIB(grib, &memory, 2));
}

// The router plans on the wind of a GRIB edition 1 file made by ecCodes: read by the GRIB tools'
// reader, written by their .cgf export, named in the plan. Its wind at a grid point is the
// speed and direction of ecCodes' own u and v there.
TEST(GribDecoderTest, RouterReadsWindFromAGribFile) {
    RecordingUi ui;
    TempDataFolder data;
    const auto grib = Fixture(data);
    ASSERT_EQ(kCutWind | kCutPressure | kCutTemperature, ProcessGRIB(grib, nullptr, 2));
    MaskHost host;
    PrepareRouting(data, 60 * kDeg, 23 * kDeg, 60 * kDeg, 24 * kDeg);
    data.Write("plan3.d", PlanText(4, 90, {"1200 10 0"}, 3, {},
                                   "windfile=" + CutFileName(CutFileBase(grib), 'w').string() + "\n"));
    IsochroneRouter router(&host);
    ASSERT_EQ(0, router.Setup());
    ASSERT_NE(0, router.SourceFlags() & kSourceWindGrid);
    g_utcOffset = 0;
    const int32_t sixHours = ParseDateText("1240615") + 6 * 60;  // message pair 3 (+6 h)
    vec wind;
    ASSERT_EQ(0, router.WindAt(position(61 * kDeg, 22 * kDeg), sixHours, &wind));
    const auto u = EccodesValue(grib, 9, 61, 22), v = EccodesValue(grib, 10, 61, 22);
    if (!u || !v) GTEST_SKIP() << "ecCodes' grib_get_data is not installed";
    const double knots = std::hypot(*u, *v) * 1.943844;
    const double from = std::fmod(std::atan2(-*u, -*v) * 57.29577951 + 360.0, 360.0);
    EXPECT_NEAR(knots, wind.Range(), 0.01);
    EXPECT_NEAR(from, wind.Bearing(), 0.05);
    // Outside the grid the wind is a calm that makes no progress.
    EXPECT_EQ(1, router.WindAt(position(50 * kDeg, 22 * kDeg), sixHours, &wind));
    router.Compute();
    EXPECT_TRUE(router.RouteDrawn());
    EXPECT_GT(router.CountRoutePoints(), 1);
}

TEST(GribDecoderTest, GridFilesAreKnownByTheirOwnExtension) {
    struct Case {
        const char* path;
        bool grid;
    } cases[] = {
        {"/data/wx/fc.cgf", true},       {"/data/wx/fc.cgfx", true},
        {"/data/wx/fc.grb", false},      {"/data/wx.cgf/forecast", false},
        {"/data/wx/fc.CGF.grb", false},  {"fc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsGridFileName(c.path), c.grid) << c.path;
}

TEST(GribDecoderTest, ShortenPathKeepsTheHeadAndTheLongestShortTail) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/data/wx/short.grb", "/data/wx/short.grb"},  // under 31 characters: unchanged
        {"/home/navigator/weather/Atlantic/forecast0712.grb", "/ho.../forecast0712.grb"},
        {"/home/navigator/weather/a_forecast_name_far_too_long.grb", "/ho..."},
        {"/home/navigator/weather/atlantic/b.grb", "/ho.../weather/atlantic/b.grb"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenPath(c.in), c.out) << c.in;
}

// A current GRIB whose bit map leaves one point out, made by ecCodes (0.5 m/s setting east on a
// 0.1-degree grid, missing at 60 N 23 E). The point used to decode as -9999 and be read as a
// number: a current of about 2000 knots around it threw the route off after its first leg. It is
// now no current at the point itself, the others' current all round it, and the route across
// it is the route in that current anywhere.
TEST(GribDecoderTest, RouterSailsAcrossAPointMissingFromACurrentGrib) {
    RecordingUi ui;
    TempDataFolder data;
    const auto grib = Fixture(data, "currenthole.grb");
    ASSERT_EQ(kCutCurrent, ProcessGRIB(grib, nullptr, 2));
    const auto u = EccodesValue(grib, 1, 60, 23), uNear = EccodesValue(grib, 1, 60, 23.1);
    if (!u || !uNear) GTEST_SKIP() << "ecCodes' grib_get_data is not installed";
    ASSERT_TRUE(std::isnan(*u)) << "ecCodes sees the point missing";
    const double knots = *uNear * 1.943844;
    const auto currents = CutFileName(CutFileBase(grib), 'c').string();
    MaskHost host;
    struct Route {
        int points = 0;
        position end;
    };
    const auto route = [&](int mode, const std::vector<std::string>& table, const std::string& keys) {
        PrepareRouting(data, 60 * kDeg, static_cast<int32_t>(22.6 * kDeg), 60 * kDeg,
                       static_cast<int32_t>(23.4 * kDeg));
        data.Write("plan3.d", PlanText(12, 90, {"1200 10 0"}, mode, table, keys));
        IsochroneRouter router(&host);
        EXPECT_EQ(0, router.Setup());
        if (mode == 1) {
            EXPECT_NE(0, router.SourceFlags() & kSourceCurrentGrid);
            g_utcOffset = 0;
            const int32_t noon = ParseDateText("1240615") + 12 * 60;
            const vec none = router.CurrentAt(position(60 * kDeg, 23 * kDeg), noon);
            EXPECT_EQ(0.0f, none.Range()) << "no data: no current";
            EXPECT_EQ(0.0f, none.Bearing());
            for (double lon : {22.96, 23.0, 23.03}) {
                const vec c = router.CurrentAt(
                    position(static_cast<int32_t>(60.02 * kDeg), static_cast<int32_t>(lon * kDeg)), noon);
                EXPECT_NEAR(0.0, c.Range(), 1e-4) << lon << ": north component";
                EXPECT_NEAR(knots, c.Bearing(), 1e-3) << lon << ": east component";
            }
        }
        router.Compute();
        Route r;
        EXPECT_TRUE(router.RouteDrawn());
        r.points = router.CountRoutePoints();
        if (router.BestNode() != nullptr) r.end = router.BestNode()->Position();
        return r;
    };
    char entry[32];
    CSnprintf(entry, sizeof entry, "1200 %.4f 90", knots);
    const Route table = route(3, {entry}, "");
    const Route grid = route(1, {}, "currfile=" + currents + "\n");
    EXPECT_GT(table.points, 4);
    EXPECT_EQ(table.points, grid.points) << "the same number of steps as in an even current";
    EXPECT_LT((grid.end - table.end).Range(), 0.05);
}

// windhole.grb as ecCodes wrote it: at 12:00 the wind's point at 59.5 N 22.5 E is missing from
// the bit maps of both components. The point decodes as no data (-9999 in the file, NaN in
// memory), every other point as ecCodes reads it, and no message is left out.
TEST(GribDecoderTest, PointMissingFromAWindBitMapDecodesAsNoData) {
    RecordingUi ui;
    TempDataFolder data;
    const auto grib = Fixture(data, "windhole.grb");
    std::vector<std::string> refused;
    ASSERT_EQ(kCutWind | kCutPressure, ProcessGRIB(grib, nullptr, 2, &refused));
    EXPECT_TRUE(refused.empty());
    const auto wind = ReadCgf(CutFileName(CutFileBase(grib), 'w'));
    ASSERT_TRUE(wind);
    ASSERT_EQ(2u, wind->records.size());
    const CgfRecord& noon = wind->records[0];
    EXPECT_EQ(kStepZero + 12 * 3600, noon.validTime);
    ASSERT_EQ(3, noon.rows);
    ASSERT_EQ(4, noon.columns);
    const auto u = EccodesPoints(grib, 2), v = EccodesPoints(grib, 3);
    if (u.empty() || v.empty()) GTEST_SKIP() << "ecCodes' grib_get_data is not installed";
    // grib_get_data lists the points row after row from the north-west, as the record holds them.
    ASSERT_EQ(12u, u.size());
    ASSERT_EQ(12u, v.size());
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(std::to_string(u[k].lat) + " N " + std::to_string(u[k].lon) + " E");
        EXPECT_EQ(60.0 - 0.5 * static_cast<double>(k / 4), u[k].lat);
        EXPECT_EQ(22.0 + 0.5 * static_cast<double>(k % 4), u[k].lon);
        const vec cell = noon.cells[k];
        if (k == 5) {
            EXPECT_TRUE(std::isnan(u[k].value) && std::isnan(v[k].value))
                << "ecCodes sees it missing";
            EXPECT_EQ(kCgfMissing, cell.Range());
            EXPECT_EQ(kCgfMissing, cell.Bearing());
            continue;
        }
        const vec expected = WindOf(u[k].value, v[k].value);
        EXPECT_NEAR(expected.Range(), cell.Range(), 0.01);
        EXPECT_NEAR(expected.Bearing(), cell.Bearing(), 0.05);
    }
    GribGrid grid;
    ASSERT_EQ(1, grid.Load(CutFileName(CutFileBase(grib), 'w')));
    position at;
    vec value;
    ASSERT_TRUE(grid.GetPoint(0, 5, &at, &value));
    EXPECT_EQ(static_cast<int32_t>(59.5 * kDeg), at.Lat());
    EXPECT_EQ(static_cast<int32_t>(22.5 * kDeg), at.Lon());
    EXPECT_TRUE(std::isnan(value.Range()) && std::isnan(value.Bearing()));
    ASSERT_TRUE(grid.GetPoint(0, 6, &at, &value));
    EXPECT_TRUE(HasData(value));
}

// The same file with every bit of its bit maps set and the data left alone: the wind at 12:00
// marks 12 points present where its data holds 11 values (ecCodes refuses such a message too).
// It used to be decoded anyway: every value behind the missing point moved one point on and
// the last point read the reference value (59 N 23.5 E: 14.87 kn from 240.1 where the wind is
// 19.14 kn from 239.0). Now both components are left out and named, and the file's pressure
// and its 18:00 wind decode as they do from the unbroken file.
TEST(GribDecoderTest, WindWhoseBitMapMarksMorePointsThanItsDataHoldsIsLeftOut) {
    RecordingUi ui;
    TempDataFolder data;
    const auto good = Fixture(data, "windhole.grb");
    ASSERT_EQ(kCutWind | kCutPressure, ProcessGRIB(good, nullptr, 2));
    const auto goodWind = ReadCgf(CutFileName(CutFileBase(good), 'w'));
    ASSERT_TRUE(goodWind);
    ASSERT_EQ(2u, goodWind->records.size());
    const std::string goodPressure = ReadFile(CutFileName(CutFileBase(good), 'p'));

    const auto damaged = data.Path() / "damaged.grb";
    std::filesystem::copy_file(good, damaged);
    ASSERT_EQ(2, MarkEveryPointPresent(damaged)) << "the two components at 12:00 have bit maps";
    if (!EccodesPoints(good, 2).empty()) {
        EXPECT_TRUE(EccodesPoints(damaged, 2).empty()) << "ecCodes refuses the message";
        EXPECT_TRUE(EccodesPoints(damaged, 3).empty()) << "ecCodes refuses the message";
        EXPECT_EQ(12u, EccodesPoints(damaged, 1).size()) << "and reads the pressure";
    }

    std::vector<std::string> refused;
    EXPECT_EQ(kCutWind | kCutPressure, ProcessGRIB(damaged, nullptr, 2, &refused));
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "message 2 of damaged.grb: its bit map marks 12 points present but its "
                           "data holds 11 values; the message is left out",
                           "message 3 of damaged.grb: its bit map marks 12 points present but its "
                           "data holds 11 values; the message is left out"}));
    const auto wind = ReadCgf(CutFileName(CutFileBase(damaged), 'w'));
    ASSERT_TRUE(wind);
    ASSERT_EQ(1u, wind->records.size()) << "no record from the messages left out";
    const CgfRecord& evening = wind->records[0];
    const CgfRecord& expected = goodWind->records[1];
    EXPECT_EQ(kStepZero + 18 * 3600, evening.validTime);
    EXPECT_EQ(expected.validTime, evening.validTime);
    EXPECT_EQ(expected.north, evening.north);
    EXPECT_EQ(expected.west, evening.west);
    ASSERT_EQ(expected.cells.size(), evening.cells.size());
    for (std::size_t k = 0; k < expected.cells.size(); ++k) {
        EXPECT_EQ(expected.cells[k].Range(), evening.cells[k].Range()) << k;
        EXPECT_EQ(expected.cells[k].Bearing(), evening.cells[k].Bearing()) << k;
    }
    EXPECT_EQ(goodPressure, ReadFile(CutFileName(CutFileBase(damaged), 'p')));

    // Without a list the result is the same, and the decoder itself tells nobody.
    std::filesystem::remove(CutFileName(CutFileBase(damaged), 'w'));
    EXPECT_EQ(kCutWind | kCutPressure, ProcessGRIB(damaged, nullptr, 2));
    const auto again = ReadCgf(CutFileName(CutFileBase(damaged), 'w'));
    ASSERT_TRUE(again);
    EXPECT_EQ(1u, again->records.size());
}

TEST(GribDecoderTest, ShortDataTextNamesTheFileTheMessageAndBothCounts) {
    struct Case {
        bool bitmap;
        std::string text;
    } const cases[] = {
        {true, "message 2 of wind.grb: its bit map marks 12 points present but its data holds 11 "
               "values; the message is left out"},
        {false, "message 2 of wind.grb: its grid has 12 points but its data holds 11 values; the "
                "message is left out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, ShortDataText("/home/navigator/weather/wind.grb", 2, c.bitmap, 12, 11));
}
