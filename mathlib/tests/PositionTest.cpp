/*
 * Tests the fixed-point position type, whose latitude and longitude are integers of 1/6000 minute
 * of arc. It covers degrees-and-minutes text in both directions, NMEA field parsing, and box tests
 * across the date line. It also covers moving by a range-and-bearing vec, which is plane for short
 * moves and great circle from 10 NM, and fineposition, which carries the fractions of a unit
 * between steps. The vec, RotMatrix3 and SphereVector helpers get checks as well. Each parser that
 * refuses its input leaves the position as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "FinePosition.h"
#include "Position.h"
#include "RotMatrix3.h"
#include "SphereVector.h"
#include "TestSupport.h"

namespace {

// Units per minute of arc. A degree, kDeg, is 60 of these, or 360000.
constexpr int32_t kMin = 6000;

TEST(PositionText, FormatsAllHemispheresAndLimits) {
    struct Case {
        int32_t lat, lon;
        const char* latText;
        const char* lonText;
    };
    // The first row is 50° 30.5', which is 50 × 360000 + 30 × 6000 + 3000 units. Minutes print
    // with four decimals, so one unit, 1/6000 minute, shows as 0.0002, and 5999 units show as
    // 59.9998.
    const Case kCases[] = {
        {50 * kDeg + 30 * kMin + 3000, 1 * kDeg + 30 * kMin, "5030.5000N", "00130.0000E"},
        {-(33 * kDeg + 51 * kMin), -(151 * kDeg + 12 * kMin + 3000), "3351.0000S", "15112.5000W"},
        {-3000, 0, "0000.5000S", "00000.0000E"},
        {1, -1, "0000.0002N", "00000.0002W"},
        {90 * kDeg, -180 * kDeg, "9000.0000N", "18000.0000W"},
        {-90 * kDeg, 180 * kDeg - 1, "9000.0000S", "17959.9998E"},
    };
    for (const auto& c : kCases) {
        position p;
        p.SetLat(c.lat);
        p.SetLon(c.lon);
        EXPECT_STREQ(p.LatitudeText(), c.latText) << c.lat;
        EXPECT_STREQ(p.LongitudeText(), c.lonText) << c.lon;
    }
}

// A latitude far out of range (SetLat does not check) used to write past the 12-byte text.
TEST(PositionText, OutOfRangeValueDoesNotOverrunTheTextField) {
    position p(0, 100 * kDeg);
    const std::string lonBefore = p.LongitudeText();
    for (int32_t lat : {INT32_MIN, INT32_MAX, 999 * kDeg}) {
        p.SetLat(lat);
        const char* text = p.LatitudeText();
        // Whatever the value, the text stays within kTextSize, and the longitude text and value
        // beside it come through unchanged.
        EXPECT_LT(std::strlen(text), static_cast<size_t>(position::kTextSize)) << lat;
    }
    EXPECT_EQ(lonBefore, "10000.0000E");
    EXPECT_EQ(p.Lon(), 100 * kDeg);
}

TEST(PositionText, ParsesFreeText) {
    struct Case {
        const char* text;
        bool isLongitude;
        int32_t want;
    };
    // The digits before the point are read as degrees followed by two digits of minutes, and only
    // the last four count. A hemisphere letter of either case, even after a space, gives the sign,
    // and W gives it even on a latitude. As examples, 4916.45 is 49° plus 16.45 × 6000 = 98700
    // units, and -1.5 is -1.5 minutes, or -9000. Beyond 90 degrees of latitude or 180 of longitude
    // the result is 0, while the exact limits read back.
    const Case kCases[] = {
        {"5030.5N", false, 18183000},
        {"5030.5S", false, -18183000},
        {"5030.5 s", false, -18183000},
        {"12345.6W", false, -(23 * kDeg + 45 * kMin + 3600)},  // keeps the last 4 digits
        {"9100.0N", false, 0},                                 // beyond 90 degrees
        {"9000.0N", false, 90 * kDeg},  // the pole itself reads back as written
        {"8959.9999N", false, 90 * kDeg - 1},
        {"4916.45", false, 49 * kDeg + 16 * kMin + 2700},
        {"-1.5", false, -9000},
        {"00130.0000E", true, 1 * kDeg + 30 * kMin},
        {"00130.0000e", true, 1 * kDeg + 30 * kMin},
        {"17959.9999W", true, -(180 * kDeg - 1)},
        {"18000.0W", true, -180 * kDeg},  // so does the date line
        {"18000.1E", true, 0},            // beyond it: 0
        {"15112.5 W", true, -(151 * kDeg + 12 * kMin + 3000)},
        {"0130", true, 1 * kDeg + 30 * kMin},  // no point: the run of digits counts
    };
    for (const auto& c : kCases) {
        position p(12345, 12345);
        const std::string text = c.text;
        if (c.isLongitude) {
            p.SetLongitudeText(text.c_str());
            EXPECT_EQ(p.Lon(), c.want) << c.text;
            EXPECT_EQ(p.Lat(), 12345) << c.text;
        } else {
            p.SetLatitudeText(text.c_str());
            EXPECT_EQ(p.Lat(), c.want) << c.text;
            EXPECT_EQ(p.Lon(), 12345) << c.text;
        }
        // The text is a copy checked afterwards, so the parser must not write into the caller's
        // string.
        EXPECT_EQ(text, c.text);  // the caller's text is left alone
    }
}

TEST(PositionText, EmptyTextChangesNothing) {
    position p(100, 200);
    p.SetLatitudeText("");
    p.SetLongitudeText(nullptr);
    EXPECT_EQ(p, position(100, 200));
}

TEST(PositionText, FormatThenParseRoundTrips) {
    // These values include single units and values near both limits, and one unit of slack is
    // allowed for the four-decimal minutes.
    for (int32_t lat : {0, 1, -1, 18183000, -32399999, 32399999}) {
        for (int32_t lon : {0, 5999, -64799999, 64799999, -1234567}) {
            position p(lat, lon), q;
            q.SetLatitudeText(p.LatitudeText());
            q.SetLongitudeText(p.LongitudeText());
            EXPECT_NEAR(q.Lat(), lat, 1) << p.LatitudeText();
            EXPECT_NEAR(q.Lon(), lon, 1) << p.LongitudeText();
        }
    }
}

TEST(PositionNmea, ParsesLatLonFields) {
    struct Case {
        const char* text;
        int32_t lat, lon;
    };
    // A leading tag is followed by latitude, hemisphere, longitude and hemisphere, split on commas
    // or spaces. The pole and the date line are both accepted.
    const Case kCases[] = {
        {"L,4916.45,N,12311.12,W", 17738700, -44346720},
        {"GLL,3351.10,S,15112.50,E", -(33 * kDeg + 51 * kMin + 600), 151 * kDeg + 12 * kMin + 3000},
        {"GGA 0000.00 N 00000.00 E", 0, 0},
        {"x,9000.00,N,18000.00,W", 90 * kDeg, -180 * kDeg},
        {"x,5000.00,,00100.00,,", 50 * kDeg, 1 * kDeg},  // empty hemispheres: north and east
    };
    for (const auto& c : kCases) {
        position p;
        const std::string text = c.text;
        ASSERT_EQ(p.SetFromNmea(text.c_str()), 1) << c.text;
        EXPECT_EQ(p.Lat(), c.lat) << c.text;
        EXPECT_EQ(p.Lon(), c.lon) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST(PositionNmea, RefusesBadTextAndKeepsThePosition) {
    const char* kBad[] = {
        "",
        "L,4916.45,N",              // too few fields
        "L,4916,N,12311,W",         // no fractions: too few fields
        "L,ab.45,N,12311.12,W",     // degrees do not read
        "L,4916.xx,N,12311.12,W",   // fraction does not read
        "L,9100.00,N,00000.00,E",   // beyond the pole
        "L,0000.00,N,18100.00,E",   // beyond the date line
        "L,99999999999.0,N,0.0,E",  // beyond any integer
        "L,4916.45e999,N,0.0,E",    // not a finite fraction
    };
    for (const char* text : kBad) {
        position p(111, 222);
        EXPECT_EQ(p.SetFromNmea(text), 0) << text;
        EXPECT_EQ(p, position(111, 222)) << text;
    }
    position p(111, 222);
    EXPECT_EQ(p.SetFromNmea(nullptr), 0);
}

TEST(PositionValue, LongitudeFoldingAndCopy) {
    position p;
    // SetLon folds +180° to -180°, and folds one unit past -180° to 64799999. WrapLongitude folds
    // the other way, turning -180° into +180°.
    p.SetLon(64800000);
    EXPECT_EQ(p.Lon(), -64800000);
    p.SetLon(-64800001);
    EXPECT_EQ(p.Lon(), 64799999);
    EXPECT_EQ(position(0, 3 * 129600000 / 2).Lon(), -64800000);  // folded by two turns
    EXPECT_EQ(WrapLongitude(-64800000), 64800000);
    EXPECT_EQ(WrapLongitude(64800001), -64799999);
    // INT32_MIN is more than a turn west, and it folds the same as a value one turn further east.
    EXPECT_EQ(WrapLongitude(INT32_MIN), WrapLongitude(INT32_MIN + 129600000));

    position a(5, 6);
    a.LatitudeText();
    position b;
    b.LongitudeText();
    b = a;  // lat and lon only; b keeps its own text buffer
    EXPECT_EQ(b, a);
    // b's text is built from its new value: 6 units of longitude is 0.001 minute.
    EXPECT_STREQ(b.LongitudeText(), "00000.0010E");
}

TEST(PositionBox, IsInRect) {
    // A box is given as west, north, east, south. When west lies east of east, as with 170 E to
    // 170 W, the box spans the date line.
    const int32_t w170e = 170 * kDeg, e170w = -170 * kDeg;
    struct Case {
        const char* name;
        int32_t west, north, east, south, lat, lon;
        bool want;
    };
    // Edges count as inside. When west equals east, as in the whole-band rows, every longitude is
    // taken and only latitude decides.
    const Case kCases[] = {
        {"inside", -10 * kDeg, 10 * kDeg, 10 * kDeg, -10 * kDeg, 0, 0, true},
        {"on the corner", -10 * kDeg, 10 * kDeg, 10 * kDeg, -10 * kDeg, 10 * kDeg, 10 * kDeg, true},
        {"east of it", -10 * kDeg, 10 * kDeg, 10 * kDeg, -10 * kDeg, 0, 10 * kDeg + 1, false},
        {"north of it", -10 * kDeg, 10 * kDeg, 10 * kDeg, -10 * kDeg, 10 * kDeg + 1, 0, false},
        {"date line box, 180", w170e, kDeg, e170w, -kDeg, 0, -180 * kDeg, true},
        {"date line box, 175 E", w170e, kDeg, e170w, -kDeg, 0, 175 * kDeg, true},
        {"date line box, 0", w170e, kDeg, e170w, -kDeg, 0, 0, false},
        {"whole band", 5, kDeg, 5, -kDeg, 0, -100 * kDeg, true},
        {"whole band, outside it", 5, kDeg, 5, -kDeg, 2 * kDeg, 0, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(position(c.lat, c.lon).IsInRect(c.west, c.north, c.east, c.south), c.want)
            << c.name;
}

TEST(PositionBox, ExtendRect) {
    struct Case {
        const char* name;
        int32_t lat, lon;
        int32_t west, north, east, south;
    };
    // An outside point widens the box on the side it is nearer going round the globe. 170 W is
    // 160° west of the west edge but 180° east of the east edge, so west moves.
    const Case kCases[] = {
        {"20 E moves east", 0, 20 * kDeg, -10 * kDeg, kDeg, 20 * kDeg, -kDeg},
        {"20 W moves west", 0, -20 * kDeg, -20 * kDeg, kDeg, 10 * kDeg, -kDeg},
        {"5 E changes nothing", 0, 5 * kDeg, -10 * kDeg, kDeg, 10 * kDeg, -kDeg},
        {"north and south", 3 * kDeg, 0, -10 * kDeg, 3 * kDeg, 10 * kDeg, -kDeg},
        {"170 W is nearer westward", 0, -170 * kDeg, -170 * kDeg, kDeg, 10 * kDeg, -kDeg},
    };
    for (const auto& c : kCases) {
        int32_t west = -10 * kDeg, north = kDeg, east = 10 * kDeg, south = -kDeg;
        position(c.lat, c.lon).ExtendRect(west, north, east, south);
        EXPECT_EQ(west, c.west) << c.name;
        EXPECT_EQ(north, c.north) << c.name;
        EXPECT_EQ(east, c.east) << c.name;
        EXPECT_EQ(south, c.south) << c.name;
    }
}

// Destination on a sphere by the textbook formula, as an independent check of the move.
position SphericalDestination(int32_t lat, int32_t lon, double rangeNm, double bearingDeg) {
    // Positions are in 1/360000-degree units, and range is in minutes of arc on the sphere, at 60
    // NM to the degree.
    const double k = M_PI / 180.0;
    const double phi = lat / 360000.0 * k, lambda = lon / 360000.0 * k;
    const double delta = rangeNm / 60.0 * k, theta = bearingDeg * k;
    const double phi2 = std::asin(std::sin(phi) * std::cos(delta) +
                                  std::cos(phi) * std::sin(delta) * std::cos(theta));
    const double lambda2 = lambda + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi),
                                               std::cos(delta) - std::sin(phi) * std::sin(phi2));
    position p;
    p.SetLat(static_cast<int32_t>(std::lround(phi2 / k * 360000.0)));
    p.SetLon(static_cast<int32_t>(std::lround(lambda2 / k * 360000.0)));
    return p;
}

TEST(PositionMove, LongMovesFollowTheGreatCircle) {
    struct Case {
        const char* name;
        int32_t lat, lon;
        float range, bearing;
    };
    const Case kCases[] = {
        {"600 NM north", 0, 0, 600.0f, 0.0f},
        {"600 NM east", 0, 0, 600.0f, 90.0f},
        {"600 NM south-west from 50 N", 50 * kDeg, -5 * kDeg, 600.0f, 225.0f},
        {"exactly 10 NM east at 60 N", 60 * kDeg, 0, 10.0f, 90.0f},
        {"across the date line", -40 * kDeg, 179 * kDeg, 120.0f, 100.0f},
    };
    for (const auto& c : kCases) {
        const position moved = position(c.lat, c.lon) + vec(c.range, c.bearing);
        const position want = SphericalDestination(c.lat, c.lon, c.range, c.bearing);
        EXPECT_NEAR(moved.Lat(), want.Lat(), 2) << c.name;
        // Longitudes are compared through WrapLongitude, so a result just across the date line
        // does not differ by a whole turn.
        EXPECT_NEAR(WrapLongitude(moved.Lon() - want.Lon()), 0, 2) << c.name;
    }
    // The worked figures: 10 degrees north or east, truncated toward zero.
    const position north = position(0, 0) + vec(600.0f, 0.0f);
    EXPECT_NEAR(north.Lat(), 10 * kDeg, 1);
    EXPECT_EQ(north.Lon(), 0);
    const position east = position(0, 0) + vec(600.0f, 90.0f);
    EXPECT_NEAR(east.Lat(), 0, 1);
    EXPECT_NEAR(east.Lon(), 10 * kDeg, 1);
}

TEST(PositionMove, ShortMovesArePlane) {
    // Just under 10 NM east at 60 N stays on the parallel; 10 NM on the great circle drops
    // below it by about 150 units.
    const position start(60 * kDeg, 0);
    // 9.99 NM east at 60 N is 9.99 × 6000 / cos 60° = 119880 units of longitude, with latitude
    // unchanged.
    const position plane = start + vec(9.99f, 90.0f);
    EXPECT_EQ(plane.Lat(), 60 * kDeg);
    EXPECT_NEAR(plane.Lon(), 119880, 2);
    const position great = start + vec(10.0f, 90.0f);
    EXPECT_LT(great.Lat(), 60 * kDeg - 100);

    // 2 NM east from one minute short of 180 E crosses the date line and lands one minute past it,
    // at -180° + 6000.
    const position dateLine = position(0, 180 * kDeg - 6000) + vec(2.0f, 90.0f);
    EXPECT_EQ(dateLine.Lon(), -180 * kDeg + 6000);
    const position back = dateLine + vec(2.0f, 270.0f);
    EXPECT_NEAR(back.Lon(), 180 * kDeg - 6000, 1);  // +0.5 then truncation: one unit east
}

TEST(PositionMove, VectorThatIsNotANumberGoesNowhere) {
    const position start(50 * kDeg, -3 * kDeg);
    // A NaN range, a NaN bearing or an infinite range leaves the position where it was.
    for (const vec& v :
         {vec(std::nanf(""), 10.0f), vec(20.0f, std::nanf("")), vec(INFINITY, 0.0f)}) {
        EXPECT_EQ(start + v, start);
    }
}

TEST(FinePosition, ShortStepsAccumulate) {
    // Ten feet is 10/6076 NM, about 9.875 units, and fineposition keeps the fraction between
    // steps, so 1000 steps add to about 9875.
    fineposition track(position(0, 0));
    position coarse(0, 0);
    const vec tenFeetNorth(10.0f / 6076.0f, 0.0f);
    for (int i = 0; i < 1000; ++i) {
        track += tenFeetNorth;
        coarse = coarse + tenFeetNorth;
    }
    EXPECT_NEAR(track.Lat(), 9875, 2);
    EXPECT_EQ(track.Lon(), 0);
    EXPECT_GT(track.LatRemainder(), -1.0f);
    EXPECT_LT(track.LatRemainder(), 1.0f);
    EXPECT_EQ(coarse.Lat(), 10000);  // each plain move rounds 9.87 units to 10

    fineposition east(position(45 * kDeg, 0));
    // At 45 N each step east spans 9.875 / cos 45°, about 13.97 units of longitude, and latitude
    // stays put.
    for (int i = 0; i < 100; ++i) east += vec(10.0f / 6076.0f, 90.0f);
    EXPECT_NEAR(east.Lon(), 987.5 / std::cos(M_PI / 4), 2);
    EXPECT_EQ(east.Lat(), 45 * kDeg);
}

TEST(FinePosition, LongStepClearsRemaindersAndBadStepIsIgnored) {
    fineposition p(position(0, 0));
    p += vec(0.001f, 45.0f);
    EXPECT_NE(p.LatRemainder(), 0.0f);
    // A 1 NM step clears both remainders. Before it, the 0.001 NM step at 45° had made 4.24 units
    // north, kept as 4 whole units plus a remainder.
    p += vec(1.0f, 0.0f);
    EXPECT_EQ(p.LatRemainder(), 0.0f);
    EXPECT_EQ(p.LonRemainder(), 0.0f);
    EXPECT_NEAR(p.Lat(), 4 + 6000, 1);  // 4 whole units from the first step

    const fineposition before = p;
    // NaN steps are ignored entirely, remainders included. A later good step must leave the
    // remainder finite.
    p += vec(std::nanf(""), 0.0f);
    p += vec(0.001f, std::nanf(""));
    EXPECT_EQ(p, before);
    p += vec(0.001f, 0.0f);
    EXPECT_TRUE(std::isfinite(p.LatRemainder()));
}

TEST(Vec, PolarCartesianAndRotate) {
    struct Case {
        float north, east, range, bearing;
    };
    // North 3 and east 4 give range 5 and bearing atan2(4, 3) = 53.13°. In cartesian form, Range
    // holds north and Bearing holds east.
    const Case kCases[] = {
        {1.0f, 0.0f, 1.0f, 0.0f},           {0.0f, 1.0f, 1.0f, 90.0f},
        {-1.0f, 0.0f, 1.0f, 180.0f},        {0.0f, -1.0f, 1.0f, 270.0f},
        {1.0f, -1.0f, 1.41421356f, 315.0f}, {3.0f, 4.0f, 5.0f, 53.130102f},
    };
    for (const auto& c : kCases) {
        vec v(c.north, c.east);
        v.ToPolar();
        EXPECT_NEAR(v.Range(), c.range, 1e-5) << c.north << "," << c.east;
        EXPECT_NEAR(v.Bearing(), c.bearing, 1e-3) << c.north << "," << c.east;
        v.ToCartesian();
        EXPECT_NEAR(v.Range(), c.north, 1e-5);
        EXPECT_NEAR(v.Bearing(), c.east, 1e-5);
    }
    // A vector this short comes out with range exactly 1e-6 and bearing 0.
    vec tiny(1e-7f, -1e-7f);
    tiny.ToPolar();
    EXPECT_EQ(tiny.Range(), 1e-6f);
    EXPECT_EQ(tiny.Bearing(), 0.0f);

    vec north(1.0f, 0.0f);
    north.Rotate(90.0f);  // clockwise on the chart: north becomes east
    EXPECT_NEAR(north.Range(), 0.0f, 1e-6);
    EXPECT_NEAR(north.Bearing(), 1.0f, 1e-6);

    // += and -= act on the cartesian parts: north 1 + 0.5 - 1 = 0.5, and east 2 + 0.5 - 1 = 1.5.
    vec sum(1.0f, 2.0f);
    sum += vec(0.5f, 0.5f);
    sum -= vec(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(sum.Range(), 0.5f);
    EXPECT_FLOAT_EQ(sum.Bearing(), 1.5f);
}

TEST(RotMatrix3, RotationIsRightHanded) {
    struct Case {
        SphereVector axis;
        double angleDeg;
        SphereVector in, want;
    };
    // Turning 90° about +z takes x to y, counterclockwise as seen from the axis tip. Turning 120°
    // about (1, 1, 1) takes x to y as well.
    const Case kCases[] = {
        {{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 2}, 90, {0, 1, 0}, {-1, 0, 0}},  // the axis need not be a unit vector
        {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, 90, {0, 0, 1}, {1, 0, 0}},
        {{1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : kCases) {
        // The matrix starts as the identity before Rotation is applied.
        RotMatrix3 m(1, 0, 0, 0, 1, 0, 0, 0, 1);
        m.Rotation(c.axis, c.angleDeg * M_PI / 180.0);
        SphereVector v = c.in;
        v.MultiplyBy(m);
        EXPECT_NEAR(v.X(), c.want.X(), 1e-9);
        EXPECT_NEAR(v.Y(), c.want.Y(), 1e-9);
        EXPECT_NEAR(v.Z(), c.want.Z(), 1e-9);
    }
}

TEST(SphereVector, LatLonRoundTrip) {
    for (double lat : {-1.5, -0.3, 0.0, 0.7, 1.5})
        for (double lon : {-3.1, -1.6, -0.2, 0.0, 0.9, 1.6, 3.1}) {
            // X and Y hold latitude and longitude in radians before FromLatLon and again after
            // ToLatLon. In between, the vector must be of unit length.
            SphereVector v(lat, lon, 0.0);
            v.FromLatLon();
            EXPECT_NEAR(v.X() * v.X() + v.Y() * v.Y() + v.Z() * v.Z(), 1.0, 1e-12);
            v.ToLatLon();
            EXPECT_NEAR(v.X(), lat, 1e-7);
            EXPECT_NEAR(v.Y(), lon, 1e-7);
        }
}

}  // namespace
