/*
 * Tests the magnetic model read from wmm.d in the data folder. It covers declination and
 * inclination at reference points, grid variation at high latitude, which dates are accepted,
 * unreadable files, and coefficient lines outside the model's size. The model is static state:
 * Init reads the file, Compute and VariationAt use what was loaded, and Reset unloads it. The
 * fixture resets before and after each test so that no test sees another's model. DecimalYear
 * turns Unix seconds into a fractional year using that year's own length.
 */
#include "MagneticModel.h"

#include "Clock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

// The data folder's model file, loaded afresh.
class MagneticModelTest : public ::testing::Test {
protected:
    void SetUp() override { MagneticModel::Reset(); }
    void TearDown() override { MagneticModel::Reset(); }
    // Each test gets its own temporary data folder, and Init reads wmm.d from it.
    TempDataFolder m_data;
};

// WMM2025 test values: rows of test/values.csv of the npm package "geomagnetism" 0.2.0 (decimal
// year, altitude km, latitude, longitude, inclination and declination in degrees).
struct WmmCase {
    double year;
    float altitudeKm;
    float latitude;
    float longitude;
    float inclination;
    float declination;
};
// There are twenty-five points, spread over five years and both hemispheres. Only declination and
// inclination are checked; total field and grid are not.
const WmmCase kWmm2025[] = {
    {2025.0, 28, 89, -121, 88.47f, -99.77f},   {2025.0, 51, -33, 109, -67.50f, -5.49f},
    {2025.0, 66, 14, 143, 12.82f, -0.19f},     {2025.5, 69, 38, -144, 56.97f, 12.93f},
    {2025.5, 22, -37, 140, -68.62f, 9.28f},    {2026.0, 74, -57, 3, -58.65f, -22.51f},
    {2026.0, 47, -72, -22, -61.16f, -6.32f},   {2026.0, 34, -19, 43, -52.33f, -14.98f},
    {2026.5, 44, -46, -42, -54.39f, -11.36f},  {2026.5, 12, -79, 115, -77.37f, -137.58f},
    {2027.0, 37, -66, -5, -59.04f, -17.22f},   {2027.0, 57, -43, 50, -63.13f, -48.27f},
    {2027.0, 61, 59, -77, 78.68f, -16.48f},    {2027.5, 98, -5, 159, -23.22f, 7.79f},
    {2027.5, 96, -46, -85, -47.37f, 17.93f},   {2028.0, 49, 20, 167, 26.82f, 5.10f},
    {2028.0, 30, -36, -64, -40.08f, -4.65f},   {2028.0, 45, -46, -41, -54.96f, -11.68f},
    {2028.5, 39, -65, -88, -60.20f, 29.45f},   {2028.5, 55, 86, 70, 87.57f, 67.64f},
    {2029.0, 95, -60, -59, -55.17f, 8.58f},    {2029.0, 57, 34, -13, 45.74f, -1.89f},
    {2029.0, 41, 42, -19, 56.44f, -4.13f},     {2029.5, 51, -76, 40, -66.22f, -56.34f},
    {2029.5, 18, 9, -172, 15.85f, 9.24f},
};

TEST_F(MagneticModelTest, MatchesThePublishedTestValues) {
    m_data.CopySample("wmm.d");
    ASSERT_EQ(MagneticModel::Init(), 0);
    for (const auto& c : kWmm2025) {
        float dec = 0, incl = 0, total = 0, grid = 0;
        // The year is narrowed to float for Compute. Every year in the table ends in .0 or .5, so
        // it stays exact.
        ASSERT_EQ(MagneticModel::Compute(c.altitudeKm, c.latitude, c.longitude,
                                         static_cast<float>(c.year), &dec, &incl, &total, &grid),
                  0);
        EXPECT_NEAR(dec, c.declination, 0.01) << c.year << " " << c.latitude << " " << c.longitude;
        EXPECT_NEAR(incl, c.inclination, 0.01) << c.year << " " << c.latitude << " " << c.longitude;
    }
}

TEST_F(MagneticModelTest, GridVariationOnlyFrom55Degrees) {
    m_data.CopySample("wmm.d");
    ASSERT_EQ(MagneticModel::Init(), 0);
    // The cut is at 55 degrees of either sign and includes 55 itself. Latitude 55 gives a grid
    // value, while 54, -54.9 and the equator give the -999 marker.
    struct Case {
        float latitude;
        float longitude;
        bool grid;
    } const kCases[] = {{60, 20, true}, {-60, 20, true}, {55, -30, true}, {54, 20, false},
                        {-54.9f, -30, false}, {0, 0, false}};
    for (const auto& c : kCases) {
        float dec = 0, incl = 0, total = 0, grid = 0;
        ASSERT_EQ(MagneticModel::Compute(0, c.latitude, c.longitude, 2026.0f, &dec, &incl, &total,
                                         &grid),
                  0);
        if (!c.grid) {
            EXPECT_FLOAT_EQ(grid, -999.0f) << c.latitude;
            continue;
        }
        // Grid is declination minus longitude in the north and plus longitude in the south, folded
        // into [-180, 180]. For example, a declination of 10 at 60 N 20 E would give -10.
        float want = c.latitude > 0 ? dec - c.longitude : dec + c.longitude;
        if (want > 180) want -= 360;
        if (want < -180) want += 360;
        EXPECT_NEAR(grid, want, 1e-4) << c.latitude;
    }
}

TEST_F(MagneticModelTest, DatesOutsideTheModelAreRefusedUntilTheFirstSuccess) {
    // The same coefficients are written twice, and only the header's epoch changes between the
    // writes.
    const char kDipole[] = " 1 0 -29000.0 0.0 10.0 0.0\n 1 1 -1500.0 4500.0 10.0 -20.0\n"
                           "999999999999999999999999\n";
    float dec = 0, incl = 0, total = 0, grid = 0;
    m_data.Write("wmm.d", std::string("2000.0 OLD 01/01/2000\n") + kDipole);
    ASSERT_EQ(MagneticModel::Init(), 0);
    // Before any success, a model with epoch 2000 refuses both 2006 and 1999.5.
    EXPECT_EQ(MagneticModel::Compute(0, 50, -5, 2006.0f, &dec, &incl, &total, &grid), -1);
    EXPECT_EQ(MagneticModel::Compute(0, 50, -5, 1999.5f, &dec, &incl, &total, &grid), -1);

    // Init runs again without Reset, and the second file replaces the first model. Its epoch of
    // 2005 then accepts the same 2006.
    m_data.Write("wmm.d", std::string("2005.0 NEWER 01/01/2005\n") + kDipole);
    ASSERT_EQ(MagneticModel::Init(), 0);
    EXPECT_EQ(MagneticModel::Compute(0, 50, -5, 2006.0f, &dec, &incl, &total, &grid), 0);
    EXPECT_TRUE(std::isfinite(dec));
    // After a success any date goes.
    EXPECT_EQ(MagneticModel::Compute(0, 50, -5, 2020.0f, &dec, &incl, &total, &grid), 0);
}

TEST_F(MagneticModelTest, UnreadableFilesLeaveTheModelUnloaded) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no file
    } const kCases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"no epoch", "WMM-2025 2025.0\n 1 0 -29351.8 0.0 12.0 0.0\n"},
        {"no coefficients", "2025.0 WMM-2025\n"},
        {"only bad coefficient lines", "2025.0 WMM-2025\n one 0 -29351.8 0 0 0\n 1 0 x 0 0 0\n"},
    };
    for (const auto& c : kCases) {
        // Each case gets a Reset and a fresh folder, so no case inherits the model or the file
        // from the one before.
        MagneticModel::Reset();
        TempDataFolder data;
        if (c.contents != nullptr) data.Write("wmm.d", c.contents);
        EXPECT_EQ(MagneticModel::Init(), -1) << c.name;
        EXPECT_FALSE(MagneticModel::Loaded()) << c.name;
        float variation = 12.5f;
        // VariationAt takes positions in 1/360000-degree units. On an unloaded model it returns -1
        // and must leave its output as it was, which the preset 12.5 checks.
        EXPECT_EQ(MagneticModel::VariationAt(50 * 360000, -5 * 360000, &variation), -1) << c.name;
        EXPECT_FLOAT_EQ(variation, 12.5f) << c.name;
    }
}

TEST_F(MagneticModelTest, DegreeAndOrderOutsideTheModelAreSkipped) {
    // The sample model with extra lines that name degrees and orders the model has no room for,
    // a very long line and a truncated line: the field is the sample model's.
    m_data.CopySample("wmm.d");
    ASSERT_EQ(MagneticModel::Init(), 0);
    float dec0 = 0, incl0 = 0, total0 = 0, grid0 = 0;
    // This is the baseline field at 47 N 8 E, computed from the unaltered sample file.
    ASSERT_EQ(MagneticModel::Compute(0, 47, 8, 2026.0f, &dec0, &incl0, &total0, &grid0), 0);

    std::string text = ReadFile(SampleDataDir() / "wmm.d");
    const std::string extra = " 13 0 5000.0 0.0 1.0 0.0\n 12 13 5000.0 5000.0 1.0 1.0\n"
                              " -1 0 5000.0 0.0 1.0 0.0\n 2 -1 5000.0 5000.0 1.0 1.0\n"
                              " 400 300 5000.0 5000.0 1.0 1.0\n" +
                              std::string(20000, '7') + "\n 3 1\n";
    // The extra lines go straight after the first line, the header, so they sit among the
    // coefficient lines.
    text.insert(text.find('\n') + 1, extra);
    // Reset before the second Init so the model is read afresh from the altered file.
    MagneticModel::Reset();
    m_data.Write("wmm.d", text);
    ASSERT_EQ(MagneticModel::Init(), 0);
    float dec = 0, incl = 0, total = 0, grid = 0;
    ASSERT_EQ(MagneticModel::Compute(0, 47, 8, 2026.0f, &dec, &incl, &total, &grid), 0);
    EXPECT_FLOAT_EQ(dec, dec0);
    EXPECT_FLOAT_EQ(incl, incl0);
    EXPECT_FLOAT_EQ(total, total0);
}

TEST(MagneticModelDate, DecimalYear) {
    using namespace std::chrono;
    // Returns Unix seconds for a UTC calendar time.
    auto at = [](year_month_day d, int h, int m, int s) {
        return static_cast<int64_t>(
            (sys_days{d} + hours{h} + minutes{m} + seconds{s}).time_since_epoch() / seconds{1});
    };
    // The fraction is seconds into the year over the year's length. 2004 and 2000 are leap years
    // of 31622400 s, while 2025 and 2100 are common years of 31536000 s; 2100 divides by 100 but
    // not by 400. For example, 12:00 on 31 December 2004 is 365.5 days, or 31579200 s, into the
    // year.
    EXPECT_DOUBLE_EQ(MagneticModel::DecimalYear(at(2026y / January / 1, 0, 0, 0)), 2026.0);
    EXPECT_DOUBLE_EQ(MagneticModel::DecimalYear(at(2004y / December / 31, 12, 0, 0)),
                     2004.0 + 31579200.0 / 31622400.0);
    EXPECT_DOUBLE_EQ(MagneticModel::DecimalYear(at(2025y / July / 2, 12, 0, 0)),
                     2025.0 + (182.5 * 86400.0) / 31536000.0);
    EXPECT_DOUBLE_EQ(MagneticModel::DecimalYear(at(2000y / March / 1, 0, 0, 0)),
                     2000.0 + 60.0 * 86400.0 / 31622400.0);
    EXPECT_DOUBLE_EQ(MagneticModel::DecimalYear(at(2100y / March / 1, 0, 0, 0)),
                     2100.0 + 59.0 * 86400.0 / 31536000.0);
}

TEST_F(MagneticModelTest, VariationAtUsesTheClockAndPositionUnits) {
    using namespace std::chrono;
    m_data.CopySample("wmm.d");
    ASSERT_EQ(MagneticModel::Init(), 0);
    ManualClock clock;
    clock.SetWall(system_clock::time_point{sys_days{2027y / January / 1}});
    SetClock(&clock);
    float variation = 0.0f;
    // 50.5 and -1.25 degrees times 360000 are exact integers, so VariationAt sees the same
    // position that Compute gets in degrees.
    const int rc = MagneticModel::VariationAt(static_cast<int32_t>(50.5 * 360000),
                                              static_cast<int32_t>(-1.25 * 360000), &variation);
    // The clock is restored before the ASSERT, so a failure cannot leave the manual clock
    // installed for later tests.
    SetClock(nullptr);
    ASSERT_EQ(rc, 0);
    float dec = 0, incl = 0, total = 0, grid = 0;
    // The variation must equal Compute's declination at sea level for the clock's year of 2027.0.
    ASSERT_EQ(MagneticModel::Compute(0, 50.5f, -1.25f, 2027.0f, &dec, &incl, &total, &grid), 0);
    EXPECT_FLOAT_EQ(variation, dec);
}

}  // namespace
