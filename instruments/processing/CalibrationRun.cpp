/*
 * Keeps one calibration run as its stored record plus the way made good from start to end, and
 * derives speeds, timing offsets and list texts from them. Start fills in the set distance, start
 * position and start time. Progress updates the elapsed seconds and the vector while the run goes
 * on. End stores the counted duration, log distance and end position, then calls Restore, so after
 * End or Restore the vector comes from the stored latitude and longitude, not from the position
 * objects passed in.
 */
#include "CalibrationRun.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "CNumbers.h"
#include "FloatValue.h"

namespace {
// Only the two coordinates are copied; the two text fields keep their zero defaults.
StoredPosition Store(const position& p) {
    StoredPosition s;
    s.lat = p.Lat();
    s.lon = p.Lon();
    return s;
}
position Load(const StoredPosition& s) { return position(s.lat, s.lon); }
}  // namespace

CalibrationRun::CalibrationRun(int index) : m_index(index) {}

// Only the start time and duration change; positions, distances, index and vector keep their old
// values, and Complete() turns false because the duration is -1.
void CalibrationRun::Reset() {
    m_record.startTime = 0;
    m_record.duration = -1;
}

void CalibrationRun::Restore(int index) {
    m_index = index;
    // An incomplete run keeps whatever vector it had, such as the one Progress last set.
    if (Complete()) m_vector = Load(m_record.end) - Load(m_record.start);
}

void CalibrationRun::Start(double setDistanceNm, const position& at, long long now) {
    m_record.setDistanceNm = setDistanceNm;
    m_record.start = Store(at);
    // The time is narrowed to the record's 32-bit field.
    m_record.startTime = static_cast<int32_t>(now);
}

void CalibrationRun::End(int32_t durationS, double logDistanceNm, int index, const position& at) {
    m_record.duration = durationS;
    m_record.logDistanceNm = logDistanceNm;
    m_record.end = Store(at);
    // Restore runs after the end is stored, so the vector is rebuilt from the record's two ends.
    Restore(index);
}

void CalibrationRun::Progress(const position& at, long long now) {
    // Complete() turns true as soon as now passes the start time, because the duration then
    // exceeds 0.
    m_record.duration = static_cast<int32_t>(now - m_record.startTime);
    m_vector = at - Load(m_record.start);
}

RunSpeeds CalibrationRun::Speeds() const {
    RunSpeeds s;
    // Each distance is divided by the duration in hours; 1.5 NM over 360 s (0.1 h) gives 15 knots.
    if (!Complete()) return s;  // no time run: no speed
    const double hours = m_record.duration / 3600.0;
    s.set = m_record.setDistanceNm / hours;
    s.gps = m_vector.Range() / hours;
    s.log = m_record.logDistanceNm / hours;
    return s;
}

RunSpeeds CalibrationRun::SpeedsAndOffset(const CalibrationRun& other, double* offsetHours) const {
    // Middles use integer halves, so a 125 s run starting at 1000 has its middle at 1062. The
    // offset is positive when this run's middle is later.
    const long long mid = static_cast<long long>(m_record.startTime) + m_record.duration / 2;
    const long long otherMid =
        static_cast<long long>(other.m_record.startTime) + other.m_record.duration / 2;
    *offsetHours = static_cast<double>(mid - otherMid) / 3600.0;
    return Speeds();
}

bool CalibrationRun::IsOpposite(const CalibrationRun& other) const {
    // The bearing difference goes through NormaliseRelAngle before its size is compared with 90.
    return std::fabs(NormaliseRelAngle(m_vector.Bearing() - other.m_vector.Bearing())) > 90.0f;
}

namespace {
std::string Distance(double nm) {
    // Fewer decimals as the distance grows, six characters wide in each case: 3.5 gives 3.5000,
    // 12.25 gives 12.250 and 250 gives 250.00.
    const char* format = nm < 10 ? "%6.4lf" : nm < 100 ? "%6.3lf" : nm < 1000 ? "%6.2lf" : "%6.0lf";
    char text[64];
    CSnprintf(text, sizeof text, format, nm);
    return text;
}
}  // namespace

std::array<std::string, 7> CalibrationRun::ListTexts(int number) const {
    std::array<std::string, 7> t;
    char text[64];
    CSnprintf(text, sizeof text, "%d", number);
    t[0] = text;
    const std::time_t start = m_record.startTime;
    std::tm local{};
    // An empty record's start of 0 shows as the epoch in the local time zone.
    localtime_r(&start, &local);
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    t[1] = text;
    // The GPS distance is set before the duration test, so a run with no elapsed time still shows
    // its vector's range while set, log, elapsed time and course read as zeros.
    t[4] = Distance(m_vector.Range());
    if (m_record.duration <= 0) {
        t[2] = t[3] = t[5] = "0";
        t[6] = "000";
        return t;
    }
    t[2] = Distance(m_record.setDistanceNm);
    t[3] = Distance(m_record.logDistanceNm);
    const long s = m_record.duration;
    // Under an hour the text is minutes and seconds, so 754 s gives 12:34; from an hour up, 3725 s
    // gives 01:02:05.
    if (s < 3600) CSnprintf(text, sizeof text, "%02ld:%02ld", s / 60, s % 60);
    else CSnprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    t[5] = text;
    // The course is rounded to whole degrees and zero-padded, so 7.4 gives 007.
    CSnprintf(text, sizeof text, "%03.0f", static_cast<double>(m_vector.Bearing()));
    t[6] = text;
    return t;
}
