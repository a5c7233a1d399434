/*
 * Turns one sentence's fields into a record: positions become the text NmeaPositionText builds,
 * numbers go through ParseNmeaNumber, and NmeaTimeOfDay turns an hhmmss time into seconds of the
 * day.
 */
#include "GpsSentences.h"

#include <cstdlib>
#include <cstring>

#include "CNumbers.h"

std::string NmeaPositionText(const char* lat, const char* ns, const char* lon, const char* ew) {
    return std::string("L,") + lat + "," + ns + "," + lon + "," + ew;
}

namespace {
// A field that does not parse gives 0.
float NumberOrZero(const char* field) {
    float v = 0;
    return ParseNmeaNumber(field, v) ? v : 0.0f;
}
}  // namespace

std::optional<float> NmeaTimeOfDay(const char* t) {
    if (std::strlen(t) < 6) return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    // Example: "093015" gives 9*3600 + 30*60 + 15 = 34215; a point at index 6 adds what CStrToF
    // reads from there.
    const int h = (t[0] - '0') * 10 + (t[1] - '0');
    const int m = (t[2] - '0') * 10 + (t[3] - '0');
    const int s = (t[4] - '0') * 10 + (t[5] - '0');
    float seconds = static_cast<float>(h * 3600 + m * 60 + s);
    if (t[6] == '.') seconds += CStrToF(t + 6, nullptr);
    return seconds;
}

GgaSentence GgaSentence::Parse(const NmeaFields& f) {
    GgaSentence g;
    g.dataFields = f.Count() - 1;
    g.time = f[1];
    g.positionText = NmeaPositionText(f[2], f[3], f[4], f[5]);
    // Field 6 exists only when there are more than six fields, the code counted.
    g.hasQuality = f.Count() > 6;
    // Both are small counts: anything larger is damage, and must never reach the int below.
    constexpr float kMaxCount = 99.0f;
    const float quality = NumberOrZero(f[6]);
    g.satellites = NumberOrZero(f[7]);
    g.inRange = quality >= 0 && quality <= kMaxCount && g.satellites >= 0 &&
                g.satellites <= kMaxCount;
    // The cast happens only in range: a quality of 150 sets inRange false and leaves quality 0.
    g.quality = g.inRange ? static_cast<int>(quality) : 0;
    g.hdop = NumberOrZero(f[8]);
    g.age = NumberOrZero(f[13]);
    return g;
}

GllSentence GllSentence::Parse(const NmeaFields& f) {
    GllSentence g;
    g.positionText = NmeaPositionText(f[1], f[2], f[3], f[4]);
    // Any status but 'V' counts as valid.
    g.invalid = f[6][0] == 'V';
    return g;
}

RmcSentence RmcSentence::Parse(const NmeaFields& f) {
    RmcSentence r;
    r.status = f[2][0];
    r.positionText = NmeaPositionText(f[3], f[4], f[5], f[6]);
    float speed = 0, course = 0;
    // Both must parse, so an empty course leaves the speed unset too.
    if (ParseNmeaNumber(f[7], speed) && ParseNmeaNumber(f[8], course)) {
        r.speedKn = speed;
        r.courseTrue = course;
    }
    return r;
}

std::optional<VtgSentence> VtgSentence::Parse(const NmeaFields& f) {
    // Fewer than six fields would not reach the knots speed at field 5.
    if (f.Count() < 6) return std::nullopt;
    VtgSentence v;
    float x = 0;
    // Each value is set only when its own field parses.
    if (ParseNmeaNumber(f[1], x)) v.courseTrue = x;
    if (ParseNmeaNumber(f[3], x)) v.courseMagnetic = x;
    if (ParseNmeaNumber(f[5], x)) v.speedKn = x;
    return v;
}
