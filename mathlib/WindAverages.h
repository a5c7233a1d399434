#pragma once
// A moving window of the corrected true wind direction and speed (variables 7 and 9) for the
// wind plot. Once a second the current values are averaged; every 13 seconds that average becomes
// a sample; samples older than the window length (600 s) leave the window, whose running means
// follow. Each sample also keeps its time and the tack (variable 8, the corrected true wind
// angle, above 0).
//
// Updated and read on the user-interface thread.

#include "SampleHistory.h"

#include <cstdint>

class VariableTable;

class WindAverages {
public:
    static constexpr int kSlots = SampleHistory::kSlots;
    static constexpr int kDirectionVariable = 7;
    static constexpr int kAngleVariable = 8;
    static constexpr int kSpeedVariable = 9;

    /// Builds both histories on the variables of table and publishes them as
    /// g_windDirectionHistory and g_windSpeedHistory.
    explicit WindAverages(VariableTable& table);
    ~WindAverages();
    WindAverages(const WindAverages&) = delete;
    WindAverages& operator=(const WindAverages&) = delete;

    /// Once a second; calls within the same wall-clock second change nothing.
    void Update();

    const SampleHistory& Direction() const { return m_direction; }
    const SampleHistory& Speed() const { return m_speed; }
    /// Time of sample i (seconds since 1970); -999 until written.
    int32_t SampleTime(int i) const { return m_sampleTimes[i]; }
    /// 1 when variable 8 was above 0 at sample i.
    char TackFlag(int i) const { return m_tackFlags[i]; }
    int SampleCount() const { return m_sampleCount; }
    /// Index of the oldest sample in the window and of the slot the next sample goes to.
    int Oldest() const { return m_oldest; }
    int Next() const { return m_next; }
    int WindowLength() const { return m_windowLength; }
    /// The window in seconds (the wind plot sets it to its span).
    void SetWindowLength(int seconds) { m_windowLength = seconds; }
    /// Takes a new window length and rebuilds the window from the samples kept: those younger
    /// than seconds behind the newest (at most 399 of them) are counted again and both window
    /// means become their mean. Without samples the means take the latest values. The averages
    /// go on from the recounted window.
    void Recount(int seconds);
    /// Both window means take the latest once-a-second values (the wind plot's first point).
    void SetWindowMeansToLatest();

private:
    void TakeSample(int32_t now);

    VariableTable& m_table;
    SampleHistory m_direction;
    SampleHistory m_speed;
    int32_t m_sampleTimes[kSlots];
    int64_t m_lastSampleTime = -999;
    int64_t m_lastSecond = -999;
    char m_tackFlags[kSlots] = {};
    int m_step = 12;
    int m_sampleCount = 0;
    int m_oldest = 0;
    int m_next = 0;
    int m_windowLength = 600;
};

/// The program's wind averages, created by the start-up loader and deleted at exit.
extern WindAverages* g_windAverages;
/// The two histories of the wind averages in use, for the wind plot; null when there are none.
extern const SampleHistory* g_windDirectionHistory;
extern const SampleHistory* g_windSpeedHistory;
