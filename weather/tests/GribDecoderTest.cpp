#include "GribDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "GribGrid.h"
#include "IsochroneRouter.h"
#include "PlanFile.h"
#include "RouterTestSupport.h"
#include "TestSupport.h"

namespace {

constexpr int64_t kStepZero = 1718409600;  // 2024-06-15 00:00 UTC, the fixture's reference time

std::filesystem::path Fixture(const TempDataFolder& data, const std::string& name = "hanko.grb") {
    const auto to = data.Path() / name;
    std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / name, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

// The value of message n (from 1) at a point, as ecCodes' grib_get_data prints it; NaN for a
// point that its bit map marks missing.
std::optional<double> EccodesValue(const std::filesystem::path& file, int n, double lat, double lon) {
    const std::string command = "grib_get_data -m nan -w count=" + std::to_string(n) + " '" + file.string() + "' 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return std::nullopt;
    char line[256];
    std::optional<double> found;
    while (std::fgets(line, sizeof line, p) != nullptr) {
        double a, o, v;
        if (std::sscanf(line, "%lf %lf %lf", &a, &o, &v) == 3 && std::fabs(a - lat) < 1e-6 &&
            std::fabs(o - lon) < 1e-6)
            found = v;
    }
    pclose(p);
    return found;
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
    std::snprintf(entry, sizeof entry, "1200 %.4f 90", knots);
    const Route table = route(3, {entry}, "");
    const Route grid = route(1, {}, "currfile=" + currents + "\n");
    EXPECT_GT(table.points, 4);
    EXPECT_EQ(table.points, grid.points) << "the same number of steps as in an even current";
    EXPECT_LT((grid.end - table.end).Range(), 0.05);
}
