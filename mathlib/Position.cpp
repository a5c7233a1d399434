#include "Position.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CNumbers.h"
#include "FinePosition.h"
#include "SphereVector.h"
#include "TextUtil.h"
#include "Tokenizers.h"

#ifndef VELTRANE_RANGE_SWITCH_NM
#error "VELTRANE_RANGE_SWITCH_NM must be set by the build (10 for the program, 100 for charts)"
#endif
#ifndef VELTRANE_RANGE_COS_CLAMP
#error "VELTRANE_RANGE_COS_CLAMP must be set by the build"
#endif

using namespace geo;

namespace {

// Above this range a position difference is taken on the great circle.
constexpr double kRangeSwitchNm = VELTRANE_RANGE_SWITCH_NM;
constexpr double kCosClamp = VELTRANE_RANGE_COS_CLAMP;
// From this range on a move is taken on the great circle, in every build.
constexpr double kMoveSwitchNm = 10.0;
// A fineposition step longer than this (100 feet) is an ordinary move.
constexpr double kFineStepNm = 0.0164582;

double UnitsToRadians(double units) { return units / kUnitsPerDegree / kDegreesPerRadian; }

// Truncates toward zero into a range that no unit arithmetic can overflow; NaN gives 0.
int64_t TruncUnits(double units) {
    constexpr double kLimit = 1e15;
    if (!(units == units)) return 0;
    if (units > kLimit) return static_cast<int64_t>(kLimit);
    if (units < -kLimit) return static_cast<int64_t>(-kLimit);
    return static_cast<int64_t>(units);
}

// Folds once into [-half turn, half turn].
int64_t FoldOnce(int64_t lon) {
    if (lon > kHalfTurn) return lon - kFullTurn;
    if (lon < -kHalfTurn) return lon + kFullTurn;
    return lon;
}

// Folds a longitude that came out of a move into [-half turn, half turn]; a single fold is
// enough for any sane move, the remainder guards against a near-polar step of many turns.
int32_t FoldMovedLongitude(int64_t lon) {
    if (lon > kHalfTurn + kFullTurn || lon < -kHalfTurn - kFullTurn) lon %= kFullTurn;
    return static_cast<int32_t>(FoldOnce(lon));
}

// Folds by whole turns into [low, low + turn).
int32_t FoldInto(int64_t lon, int64_t low) {
    int64_t d = (lon - low) % kFullTurn;
    if (d < 0) d += kFullTurn;
    return static_cast<int32_t>(low + d);
}

// Reads a decimal integer at the front of text (after blanks, with sign); 0 when none reads.
// Values beyond the int32 range are refused.
bool ReadInt(const char* text, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v > INT32_MAX || v < INT32_MIN) return false;
    out = v;
    return true;
}

// Reads a number at the front of text as "%f" would; false when nothing reads or when it is
// not a finite number.
bool ReadFloat(const char* text, double& out) {
    char* end = nullptr;
    const double v = CStrToD(text, &end);
    if (end == text || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

int32_t WrapLongitude(int32_t lon) { return FoldInto(lon, -kHalfTurn + 1); }

// position

position::position(int32_t lat, int32_t lon) : m_lat(lat), m_lon(FoldInto(lon, -kHalfTurn)) {}

position::position(const position& other) : m_lat(other.Lat()), m_lon(other.Lon()) {}

position& position::operator=(const position& other) {
    SetLat(other.Lat());
    StoreLon(other.Lon());
    return *this;
}

void position::SetLon(int32_t lon) { StoreLon(FoldInto(lon, -kHalfTurn)); }

vec position::operator-(const position& other) const {
    const int32_t latA = Lat(), lonA = Lon();
    const int32_t latB = other.Lat(), lonB = other.Lon();
    if (latA == latB && lonA == lonB) return vec(0.0f, 0.0f);

    // Plane sailing.
    const double north = (static_cast<double>(latA) - latB) / kUnitsPerMinute;
    const int32_t meanLat = latA / 2 + latB / 2;
    const int64_t dLon = FoldOnce(static_cast<int64_t>(lonA) - lonB);
    const double east = dLon * std::cos(UnitsToRadians(meanLat)) / kUnitsPerMinute;
    vec result(static_cast<float>(north), static_cast<float>(east));
    result.ToPolar();
    if (!(result.Range() > kRangeSwitchNm)) return result;

    // Great circle from other (1) to this (2).
    const double phi1 = UnitsToRadians(latB), lambda1 = UnitsToRadians(lonB);
    const double phi2 = UnitsToRadians(latA), lambda2 = UnitsToRadians(lonA);
    const double dLambda = lambda2 - lambda1;
    double c =
        std::cos(dLambda) * std::cos(phi1) * std::cos(phi2) + std::sin(phi1) * std::sin(phi2);
    if (c > kCosClamp) c = kCosClamp;
    if (c < -kCosClamp) c = -kCosClamp;
    const double d = std::acos(c);
    const double denominator = std::cos(phi1) * std::sin(d);
    vec gc;
    if (std::fabs(denominator) < 1e-12) {
        // Setting out from a pole every way is south (north pole) or north (south pole).
        gc = vec(phi1 > 0.0 ? -1.0f : 1.0f, 0.0f);
    } else {
        gc = vec(static_cast<float>((std::sin(phi2) - std::sin(phi1) * c) / denominator),
                 static_cast<float>(std::cos(phi2) * std::sin(dLambda) / std::sin(d)));
    }
    gc.ToPolar();
    return vec(static_cast<float>(d * kNmPerRadian), gc.Bearing());
}

position position::operator+(const vec& v) const {
    const int32_t lat = Lat(), lon = Lon();
    // A vector that is not a number goes nowhere (rather than to the pole).
    if (!std::isfinite(v.Range()) || !std::isfinite(v.Bearing())) return *this;
    position result;
    if (v.Range() < kMoveSwitchNm) {
        vec units(v.Range() * kUnitsPerMinute, v.Bearing());
        units.ToCartesian();
        const double cosLat = std::cos(UnitsToRadians(lat));
        result.SetLat(static_cast<int32_t>(
            std::clamp<int64_t>(lat + TruncUnits(units.Range() + 0.5), INT32_MIN, INT32_MAX)));
        result.StoreLon(FoldMovedLongitude(lon + TruncUnits(units.Bearing() / cosLat + 0.5)));
        return result;
    }

    // Great circle: turn the westward axis at P by the bearing, then turn P about it by the
    // range.
    const double lambda = UnitsToRadians(lon);
    SphereVector s(UnitsToRadians(lat), lambda, 0.0);
    s.FromLatLon();
    SphereVector w(std::sin(lambda), -std::cos(lambda), 0.0);
    RotMatrix3 m(1, 0, 0, 0, 1, 0, 0, 0, 1);
    m.Rotation(s, -v.Bearing() / kDegreesPerRadian);
    w.MultiplyBy(m);
    m.Rotation(w, v.Range() / 60.0 / kDegreesPerRadian);
    s.MultiplyBy(m);
    s.ToLatLon();
    result.SetLat(static_cast<int32_t>(TruncUnits(s.X() * kDegreesPerRadian * kUnitsPerDegree)));
    result.StoreLon(static_cast<int32_t>(TruncUnits(s.Y() * kDegreesPerRadian * kUnitsPerDegree)));
    return result;
}

int position::SetFromNmea(const char* text) {
    if (text == nullptr) return 0;
    std::string line(text);  // split a copy: the caller's text stays as it is
    constexpr int kMaxFields = 29;
    char* fields[kMaxFields + 1];
    const int count = SplitFields(line.data(), fields, ",. ", kMaxFields, kMaxFields + 1);
    if (count < 7) return 0;

    // ddmm (or dddmm) in one field, the fraction of a minute (after the point the split took
    // out) in the next, then the hemisphere.
    auto read = [&](int first, const char* negative, int32_t limit, int32_t& out) {
        long long ddmm = 0;
        double fraction = 0.0;
        if (!ReadInt(fields[first], ddmm)) return false;
        char* fractionText = fields[first + 1] - 1;
        *fractionText = '.';
        if (!ReadFloat(fractionText, fraction)) return false;
        const double units = static_cast<double>((ddmm / 100) * 60 + ddmm % 100) * 6000.0 +
                             std::trunc(fraction * 6000.0 + 0.5);
        if (!(std::fabs(units) <= limit)) return false;
        int32_t value = static_cast<int32_t>(units);
        if (fields[first + 2][0] != '\0' && std::strchr(negative, fields[first + 2][0]))
            value = -value;
        out = value;
        return true;
    };
    int32_t lat = 0, lon = 0;
    if (!read(1, "-sS", kQuarterTurn, lat)) return 0;
    if (!read(4, "-wW", kHalfTurn, lon)) return 0;
    SetLat(lat);
    StoreLon(lon);
    return 1;
}

int32_t position::ParseAngle(const char* text, int digitsBeforePoint) {
    if (text == nullptr) return 0;
    int degreeDigits = 0;
    if (digitsBeforePoint == 5) degreeDigits = 3;
    if (digitsBeforePoint == 4) degreeDigits = 2;
    if (digitsBeforePoint == 3) degreeDigits = 1;
    const std::size_t length = std::strlen(text);
    if (static_cast<std::size_t>(degreeDigits) > length) degreeDigits = static_cast<int>(length);

    long long degrees = 0;
    const std::string degreeText(text, degreeDigits);
    if (!ReadInt(degreeText.c_str(), degrees)) degrees = 0;
    double minutes = 0.0;
    if (!ReadFloat(text + degreeDigits, minutes)) minutes = 0.0;
    const double units = degrees * static_cast<double>(kUnitsPerDegree) +
                         std::trunc(minutes * kUnitsPerMinute + 0.5);
    // Beyond a whole turn either way the text is not an angle.
    if (!(std::fabs(units) < kFullTurn)) return 0;
    return static_cast<int32_t>(units);
}

void position::SetFromText(const char* text, bool isLongitude) {
    if (text == nullptr || text[0] == '\0') return;
    std::string work(text);  // the caller's text stays as it is
    // A trailing hemisphere E must not read as an exponent.
    if (work.back() == 'e' || work.back() == 'E') work.back() = ' ';

    std::size_t start = 0;
    while (start < work.size() &&
           !(std::isdigit(static_cast<unsigned char>(work[start])) || work[start] == '.'))
        ++start;
    const std::size_t point = work.find('.', start);
    std::size_t n = 0;
    if (point != std::string::npos) {
        n = point - start;
    } else {
        while (start + n < work.size() && std::isdigit(static_cast<unsigned char>(work[start + n])))
            ++n;
    }
    const std::size_t keep = isLongitude ? 5 : 4;
    if (n > keep) {
        start += n - keep;
        n = keep;
    }

    int32_t value = ParseAngle(work.c_str() + start, static_cast<int>(n));
    // 90 and 180 degrees themselves read back as written ("9000.0000N", "18000.0000W").
    if (value > kHalfTurn) value = 0;
    if (!isLongitude && value > kQuarterTurn) value = 0;
    if (std::strpbrk(text, "-wWsS") != nullptr) value = -value;
    if (isLongitude)
        StoreLon(value);
    else
        SetLat(value);
}

char* position::Text(int32_t value, bool isLongitude) {
    const long long a = std::llabs(static_cast<long long>(value));
    const long long degrees = a / kUnitsPerDegree;
    const long long minutes = a / kUnitsPerMinute - degrees * 60;
    const long long tenThousandths = ((a % kUnitsPerMinute) * 10 + 3) / 6;
    // Formatted at full length first, then cut to the field: a value out of range (SetLat does
    // not check) must not run past the 12-byte text.
    char full[64];
    if (isLongitude) {
        CSnprintf(full, sizeof full, "%03lld%02lld.%04lld%c", degrees, minutes, tenThousandths,
                  value < 0 ? 'W' : 'E');
        CopyField(m_lonText, sizeof m_lonText, full);
        return m_lonText;
    }
    CSnprintf(full, sizeof full, "%02lld%02lld.%04lld%c", degrees, minutes, tenThousandths,
              value < 0 ? 'S' : 'N');
    CopyField(m_latText, sizeof m_latText, full);
    return m_latText;
}

char* position::LatitudeText() { return Text(Lat(), false); }
char* position::LongitudeText() { return Text(Lon(), true); }

void position::ExtendRect(int32_t& west, int32_t& north, int32_t& east, int32_t& south) const {
    const int64_t lat = Lat(), lon = Lon();
    int64_t m = east / 2 + west / 2;
    if (east >= west) m += m < 0 ? kHalfTurn : -kHalfTurn;  // the meridian opposite the middle
    const int64_t d = FoldOnce(lon - m);
    if (d < 0) {
        if (FoldOnce(lon - east) > 0) east = static_cast<int32_t>(lon);
    } else {
        if (FoldOnce(west - lon) > 0) west = static_cast<int32_t>(lon);
    }
    if (lat < south) south = static_cast<int32_t>(lat);
    if (lat > north) north = static_cast<int32_t>(lat);
}

bool position::IsInRect(int32_t west, int32_t north, int32_t east, int32_t south) const {
    const int64_t lat = Lat();
    int64_t lon = Lon();
    if (lat < south || lat > north) return false;
    if (east > west) return west <= lon && lon <= east;
    const int64_t wrappedEast = static_cast<int64_t>(east) + kFullTurn;
    if (lon < west) lon += kFullTurn;
    return lon <= wrappedEast;
}

// fineposition

fineposition::fineposition(const fineposition& other)
    : position(other), m_lonRemainder(other.LonRemainder()), m_latRemainder(other.LatRemainder()) {}

fineposition& fineposition::operator=(const fineposition& other) {
    position::operator=(other);
    m_lonRemainder.store(other.LonRemainder(), std::memory_order_relaxed);
    m_latRemainder.store(other.LatRemainder(), std::memory_order_relaxed);
    return *this;
}

fineposition& fineposition::operator+=(const vec& v) {
    // A step that is not a number would stick in the remainders for good.
    if (!std::isfinite(v.Range()) || !std::isfinite(v.Bearing())) return *this;
    if (v.Range() > kFineStepNm) {
        position::operator=(static_cast<const position&>(*this) + v);
        m_lonRemainder.store(0.0f, std::memory_order_relaxed);
        m_latRemainder.store(0.0f, std::memory_order_relaxed);
        return *this;
    }
    vec units(v.Range() * kUnitsPerMinute, v.Bearing());
    units.ToCartesian();
    const float startLat = static_cast<float>(UnitsToRadians(Lat()));
    float latRemainder = LatRemainder() + units.Range();
    float lonRemainder = LonRemainder() + static_cast<float>(units.Bearing() / std::cos(startLat));

    const float wholeLat = std::trunc(latRemainder);
    int64_t lat = Lat();
    if (wholeLat != 0.0f) {
        lat += TruncUnits(wholeLat);
        latRemainder -= wholeLat;
    }
    int64_t lon = Lon();
    if (!std::isfinite(lonRemainder)) lonRemainder = 0.0f;  // a step at the pole
    const float wholeLon = std::trunc(lonRemainder);
    if (wholeLon != 0.0f) {
        lon += TruncUnits(wholeLon);
        lonRemainder -= wholeLon;
    }
    SetLat(static_cast<int32_t>(std::clamp<int64_t>(lat, INT32_MIN, INT32_MAX)));
    StoreLon(FoldMovedLongitude(lon));
    m_latRemainder.store(latRemainder, std::memory_order_relaxed);
    m_lonRemainder.store(lonRemainder, std::memory_order_relaxed);
    return *this;
}
