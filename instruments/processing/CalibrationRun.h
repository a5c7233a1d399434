#pragma once
// One measured run of the boat-speed calibration, and its 88-byte record in "vscal.d".

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "Position.h"
#include "Vec.h"

/// A position as stored in a run record: latitude and longitude in 1/360000 degree, then two
/// 12-character text fields that carry nothing here (written as zeros).
struct StoredPosition {
    int32_t lat = 0;
    int32_t lon = 0;
    char lonText[12] = {};
    char latText[12] = {};
};
static_assert(sizeof(StoredPosition) == 32);

/// A run as stored in vscal.d (little-endian).
struct CalibrationRunRecord {
    StoredPosition start;          ///< offset 0
    StoredPosition end;            ///< offset 32
    int32_t startTime = 0;         ///< offset 64, seconds since 1970; 0 for an empty record
    int32_t duration = -1;         ///< offset 68, seconds counted by the KRX; -1 for an empty one
    double setDistanceNm = -1.0;   ///< offset 72
    double logDistanceNm = 0.0;    ///< offset 80
};
static_assert(sizeof(CalibrationRunRecord) == 88, "vscal.d run record");
static_assert(std::endian::native == std::endian::little, "vscal.d is written as it lies in memory");

/// Speeds of a run in knots: by the set distance, by the GPS distance, by the log.
struct RunSpeeds {
    double set = 0, gps = 0, log = 0;
};

class CalibrationRun {
public:
    explicit CalibrationRun(int index);

    /// Empty: start time 0, duration -1.
    void Reset();
    void SetIndex(int index) { m_index = index; }
    /// Sets the index and, for a complete run, recomputes the vector from its ends.
    void Restore(int index);
    /// Starts a run at position at, now (seconds since 1970), with a set distance in NM.
    void Start(double setDistanceNm, const position& at, long long now);
    /// Ends the run with the KRX's count and log distance, at position at.
    void End(int32_t durationS, double logDistanceNm, int index, const position& at);
    /// While a run is in progress: elapsed time and the way made good so far.
    void Progress(const position& at, long long now);

    /// A run counts only when its duration is above 0.
    bool Complete() const { return m_record.duration > 0; }
    RunSpeeds Speeds() const;
    /// The speeds, and the hours from other's middle to this run's middle (halves in whole
    /// seconds).
    RunSpeeds SpeedsAndOffset(const CalibrationRun& other, double* offsetHours) const;
    /// True when the runs' courses differ by more than 90 degrees.
    bool IsOpposite(const CalibrationRun& other) const;

    /// The run's row in the runs list: number, start time (local "%H:%M:%S"), set, log and GPS
    /// distances, elapsed time, course.
    std::array<std::string, 7> ListTexts(int number) const;

    CalibrationRunRecord& Data() { return m_record; }
    const CalibrationRunRecord& Data() const { return m_record; }
    const vec& Vector() const { return m_vector; }
    int Index() const { return m_index; }

private:
    CalibrationRunRecord m_record;
    vec m_vector;  ///< start to end: range NM, bearing true
    int m_index;
};
