// GPS-port sentences into g_gpsPosition and the GPS variables, with the GGA > GLL > RMC
// preference and the 10-second takeover.

#include <gtest/gtest.h>

#include "CommsFixture.h"
#include "CommsGlobals.h"
#include "InstrumentSystem.h"
#include "NavPositions.h"
#include "NmeaChecksum.h"
#include "TextUtil.h"
#include "VariableTable.h"

namespace {

// Feeds NMEA sentences, built here with WithChecksum and a trailing CR, through
// InstrumentSystem::ParseGpsSentence and checks what lands in g_gpsPosition, g_gpsSourceState,
// g_lastGpsFixTime and the GPS variables. Positions are compared as whole units, 6000 per minute
// of arc, so each Fix carries the exact units its text must give. The fixture's clock, moved with
// AdvanceSeconds, pins when one source may replace another: state 0 after GGA, 1 after GLL, 2
// after RMC, and a lower source replaces a higher one only after more than 10 s without it.
// Malformed, out-of-range and no-fix sentences must return 0 and leave the position alone.
constexpr int32_t kUnits = 6000;  // per minute of arc

// Positions a few minutes apart, each with the units it must give.
struct Fix {
    const char* lat;
    const char* lon;
    int32_t latUnits;
    int32_t lonUnits;
};
// kA's latitude 6005.071 is 60° 5.071′: 60·60·6000 = 21,600,000 units for the degrees plus 5071·6
// = 30,426 for the minutes, since a thousandth of a minute is 6 units.
constexpr Fix kA{"6005.071", "02332.346", 60 * 60 * kUnits + 5071 * 6, 23 * 60 * kUnits + 32346 * 6};
constexpr Fix kB{"6006.000", "02333.000", 60 * 60 * kUnits + 6 * kUnits, 23 * 60 * kUnits + 33 * kUnits};
constexpr Fix kC{"6007.500", "02334.000", 60 * 60 * kUnits + 7500 * 6, 23 * 60 * kUnits + 34 * kUnits};

// quality fills the field after the longitude; after it come 08 satellites, the 0.9 that the fix
// variable carries as a fraction, and the 3 that the satellites variable carries as an age.
std::string Gga(const Fix& f, int quality = 1) {
    return WithChecksum("$GPGGA,123456.50," + std::string(f.lat) + ",N," + f.lon + ",E," +
                        std::to_string(quality) + ",08,0.9,12.0,M,18.0,M,3,0001") + "\r";
}
std::string Gll(const Fix& f, char status = 'A') {
    return WithChecksum("$GPGLL," + std::string(f.lat) + ",N," + f.lon + ",E,123456," + status) + "\r";
}
std::string Rmc(const Fix& f, char status = 'A') {
    return WithChecksum("$GPRMC,123456," + std::string(1, status) + "," + f.lat + ",N," + f.lon +
                        ",E,5.3,054.7,141226,,") + "\r";
}

class GpsSentenceTest : public CommsFixture {
protected:
    InstrumentSystem m_system{kSimulation};
    // The length is passed explicitly, so a line holding a zero byte reaches the parser whole.
    int Parse(const std::string& line) {
        return m_system.ParseGpsSentence(line.c_str(), static_cast<int>(line.size()));
    }
    // An exact match in units, so any rounding of the minutes shows up as a failure.
    bool At(const Fix& f) const {
        return g_gpsPosition.Lat() == f.latUnits && g_gpsPosition.Lon() == f.lonUnits;
    }
};

}  // namespace

TEST_F(GpsSentenceTest, GgaSetsPositionTimeSatellitesAndFix) {
    EXPECT_EQ(Parse(Gga(kA)), 1);
    EXPECT_TRUE(At(kA));
    EXPECT_EQ(g_gpsSourceState, 0);
    EXPECT_EQ(g_lastGpsFixTime, Now());
    // The time field 123456.50 reads as seconds of the day: 12·3600 + 34·60 + 56.5 = 45296.5.
    EXPECT_NEAR(Var(g_gpsTimeVariable), 12 * 3600 + 34 * 60 + 56.5, 1e-3);
    // The satellites variable packs count and age: 8 satellites and age 3 give 8·1000 + 3 = 8003.
    EXPECT_NEAR(Var(g_gpsSatellitesVariable), 8 * 1000 + 3, 1e-3);
    // Quality 1 and the 0.9 field give 1·1000 + 0.9 = 1000.9.
    EXPECT_NEAR(Var(g_gpsFixVariable), 1000 + 0.9, 1e-3);
}

TEST_F(GpsSentenceTest, ALineHoldingAZeroByteMovesNothing) {
    ASSERT_EQ(Parse(Gll(kA)), 1);
    AdvanceSeconds(1);
    // Up to the zero byte this reads as a valid GLL without status or checksum.
    const char raw[] = "$GPGLL,5010.000,N,02010.000,E\0,120000,V,N*5B\r";
    // sizeof raw - 1 drops only the terminator the literal adds, so the zero byte and everything
    // after it stay inside the string handed to the parser.
    const std::string cut(raw, sizeof raw - 1);
    EXPECT_EQ(Parse(cut), 0);
    EXPECT_TRUE(At(kA));
    std::string gga = Gga(kB);
    // A zero byte replaces the comma before kB's satellite count; the line must be refused and kA
    // kept.
    gga[gga.find(",08,")] = '\0';
    EXPECT_EQ(Parse(gga), 0);
    EXPECT_TRUE(At(kA));
}

TEST_F(GpsSentenceTest, GgaCountsBeyondTheirRangeRefuseTheSentence) {
    // A sentinel of 7 reveals any write made by a refused sentence.
    SetVar(g_gpsFixVariable, 7.0f);
    const auto gga = [](const std::string& quality, const std::string& satellites) {
        return WithChecksum("$GPGGA,123456.50,6006.000,N,02333.000,E," + quality + "," +
                            satellites + ",0.9,12.0,M,18.0,M,3,0001") + "\r";
    };
    // Eleven nines, 100 and -1 as quality, then eleven nines and 100 as satellites: each is out of
    // range and refuses the whole sentence.
    for (const std::string& line : {gga("99999999999", "08"), gga("100", "08"), gga("-1", "08"),
                                    gga("1", "99999999999"), gga("1", "100")}) {
        EXPECT_EQ(Parse(line), 0) << line;
        EXPECT_FALSE(At(kB)) << line;
        EXPECT_EQ(Var(g_gpsFixVariable), 7.0f) << line;
    }
    // Too large for a float reads as an unreadable field, which counts 0 like an empty one.
    const std::string big(50, '9');
    // Fifty nines overflow a float, so quality reads as 0: the sentence returns 0 for having no
    // fix, yet the fix variable is still written, 0·1000 + 0.9 = 0.9.
    EXPECT_EQ(Parse(gga(big, "08")), 0) << "no fix";
    EXPECT_FALSE(At(kB));
    EXPECT_NEAR(Var(g_gpsFixVariable), 0.9, 1e-5);
    // With the count unreadable the position is taken and the satellites variable becomes 0·1000 +
    // 3 = 3.
    EXPECT_EQ(Parse(gga("1", big)), 1);
    EXPECT_TRUE(At(kB));
    EXPECT_NEAR(Var(g_gpsSatellitesVariable), 3, 1e-5) << "no satellites, age 3";
}

TEST_F(GpsSentenceTest, AShortGgaLeavesTheGpsFigures) {
    // The 7 sentinel and the time variable's starting 0 show that a GGA with too few fields writes
    // nothing.
    SetVar(g_gpsFixVariable, 7.0f);
    // Four fields after the code: time, latitude, its hemisphere, longitude.
    EXPECT_EQ(Parse("$GPGGA,123456," + std::string(kA.lat) + ",N," + kA.lon + "\r"), 0);
    EXPECT_EQ(Var(g_gpsFixVariable), 7.0f);
    EXPECT_EQ(Var(g_gpsTimeVariable), 0.0f);
}

TEST_F(GpsSentenceTest, AGpsThatSendsOnlyRmcStillGivesPositions) {
    EXPECT_EQ(Parse(Rmc(kA)), 1) << "no fix for more than 10 s: RMC takes over at once";
    EXPECT_TRUE(At(kA));
    EXPECT_EQ(g_gpsSourceState, 2);
    // RMC's speed field 5.3 lands in variable 17 and its course 54.7 in variable 18, the pair VTG
    // fills too.
    EXPECT_NEAR(Var(17), 5.3, 1e-5);
    EXPECT_NEAR(Var(18), 54.7, 1e-4);
    EXPECT_NEAR(Var(g_gpsFixVariable), 1000, 1e-3);

    // A GGA takes over; when it falls silent RMC takes over again after more than 10 s.
    EXPECT_EQ(Parse(Gga(kB)), 1);
    // Exactly 10 s after the GGA is not enough: RMC is refused and kB stays; one more second lets
    // it through.
    AdvanceSeconds(10);
    EXPECT_EQ(Parse(Rmc(kC)), 0);
    EXPECT_TRUE(At(kB));
    AdvanceSeconds(1);
    EXPECT_EQ(Parse(Rmc(kC)), 1);
    EXPECT_TRUE(At(kC));
    EXPECT_EQ(g_gpsSourceState, 2);
}

TEST_F(GpsSentenceTest, GllTakesOverFromGgaOnlyAfterTenSeconds) {
    ASSERT_EQ(Parse(Gga(kA)), 1);
    AdvanceSeconds(10);
    // GLL also waits for more than 10 s; at exactly 10 s it returns 0.
    EXPECT_EQ(Parse(Gll(kB)), 0);
    EXPECT_TRUE(At(kA));
    AdvanceSeconds(1);
    EXPECT_EQ(Parse(Gll(kB)), 1);
    EXPECT_TRUE(At(kB));
    EXPECT_EQ(g_gpsSourceState, 1);
    // From RMC, GLL takes over at once.
    AdvanceSeconds(11);
    ASSERT_EQ(Parse(Rmc(kC)), 1);
    EXPECT_EQ(Parse(Gll(kA)), 1);
    EXPECT_TRUE(At(kA));
}

TEST_F(GpsSentenceTest, SentencesWithoutAFixMoveNothing) {
    ASSERT_EQ(Parse(Rmc(kA)), 1);
    // After 20 s any source could take over, so a move here could only come from a no-fix sentence
    // being taken.
    AdvanceSeconds(20);
    struct Case {
        const char* name;
        std::string line;
    } cases[] = {
        {"GGA quality 0", Gga(kB, 0)},
        {"RMC status V", Rmc(kB, 'V')},
        {"GLL status V", Gll(kB, 'V')},
        {"GGA with empty position", WithChecksum("$GPGGA,123456,,,,,1,08,0.9,,M,,M,,") + "\r"},
    };
    for (const auto& c : cases) {
        // Snapshots per case catch any change to the source state or the last fix time.
        const int32_t state = g_gpsSourceState;
        const int32_t last = g_lastGpsFixTime;
        EXPECT_EQ(Parse(c.line), 0) << c.name;
        EXPECT_TRUE(At(kA)) << c.name;
        EXPECT_EQ(g_gpsSourceState, state) << c.name;
        EXPECT_EQ(g_lastGpsFixTime, last) << c.name;
    }
    // Although refused, an RMC with status V still writes the fix variable.
    EXPECT_EQ(Parse(Rmc(kB, 'V')), 0);
    EXPECT_EQ(Var(g_gpsFixVariable), 0.0f) << "status V reports no fix";
}

TEST_F(GpsSentenceTest, ChecksumsAreCheckedInEitherLetterCase) {
    std::string good = Gga(kA);              // "...*hh\r"
    std::string lower = good;
    // Lowers only the hex digits after '*', leaving the body untouched.
    for (auto i = lower.find('*') + 1; i < lower.size(); ++i) lower[i] = static_cast<char>(AsciiLower(lower[i]));
    std::string bad = good;
    // XOR 1 flips the lowest bit of the character before '*', so the body no longer matches the
    // sum.
    bad[bad.find('*') - 1] ^= 1;  // one bit flipped in the last field
    std::string badSum = good;
    // Changes the first hex digit to a different one, so the sum itself is wrong.
    badSum[badSum.find('*') + 1] = badSum[badSum.find('*') + 1] == '0' ? '1' : '0';

    EXPECT_EQ(Parse(bad), 0);
    EXPECT_EQ(Parse(badSum), 0);
    EXPECT_EQ(g_gpsPosition.Lat(), 0);
    EXPECT_EQ(Parse(lower), 1);
    EXPECT_TRUE(At(kA));
    const std::string noSum = "$GPGGA,123456.50,6006.000,N,02333.000,E,1,08,0.9,12.0,M,18.0,M,3,0001\r";
    EXPECT_EQ(Parse(noSum), 1) << "a sentence without a checksum is taken";
    EXPECT_TRUE(At(kB));
}

TEST_F(GpsSentenceTest, VtgGivesMagneticCourseAndSpeed) {
    // With variation 20, the true course 54.7 gives 54.7 − 20 = 34.7 magnetic; a course given in
    // the M field, 34.4, is used unchanged.
    g_magVariation = 20.0f;
    struct Case {
        const char* line;
        float course;
        float speed;
    } cases[] = {
        {"$GPVTG,,T,034.4,M,6.2,N,11.5,K\r", 34.4f, 6.2f},
        {"$GPVTG,054.7,T,,M,6.3,N,11.7,K\r", 34.7f, 6.3f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.line), 1) << c.line;
        // Speed comes from the knots field (6.2, 6.3), not the km/h one.
        EXPECT_NEAR(Var(18), c.course, 1e-3) << c.line;
        EXPECT_NEAR(Var(17), c.speed, 1e-5) << c.line;
    }
    // Empty fields leave the variables as they were.
    EXPECT_EQ(Parse("$GPVTG,,T,,M,,N,,K\r"), 1);
    EXPECT_NEAR(Var(18), 34.7, 1e-3);
    EXPECT_NEAR(Var(17), 6.3, 1e-5);
}

TEST_F(GpsSentenceTest, ShortOrUnknownLinesAreNotUsed) {
    struct Case {
        const char* line;
    } cases[] = {{"$GPGG\r"}, {"GPGGA,1,2\r"}, {"$GPXTE,A,A,,R,N,D\r"}, {"$GPGGA,1,2,3\r"}, {""}};
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.line), 0) << c.line;
    // A null pointer with a nonzero length must return 0.
    EXPECT_EQ(m_system.ParseGpsSentence(nullptr, 40), 0);
    EXPECT_EQ(g_gpsPosition.Lat(), 0);
}
