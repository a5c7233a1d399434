#pragma once
// The data log: the program's history of instrument values. Once a second it averages the
// variables named in the "[datalog]" section of "j_vars06.d" (see DataLogRows.h) and the
// dead-reckoning and GPS positions; every 12 seconds it appends the means as one sample to the
// ring file "data.d" in the data folder (2,400 records: at most 2,399 samples, about eight hours),
// with a journal "jrnl.d" (400 records of 12 bytes) of the start of each recording run and of
// each change of the side of the wind. Both files carry on across runs. The time-series plots
// and the chart's history replay read the samples back, newest first, through DataLogReader.
//
// "jrnl.d" records (little-endian): int32 time, int32 slot in "data.d" of the newest sample at
// the time, int16 code (10 a run starts, 7 the side of the wind changed), int16 0. A journal
// entry goes with its sample when "data.d" overwrites it.
//
// Timing: the log waits 13 seconds after it is made, writes code 10, then averages windows of 12
// seconds, each of which normally ends in a sample (the first 25 seconds after construction). A
// window that reaches 24 seconds (the update was not called, or the clock jumped) is dropped
// and a new run begins (code 10). Code 7 needs 61 seconds since the last change of side.
//
// The no-value -999 never enters a mean: a series whose variable had no value for a whole
// window stores -999. Longitudes are averaged by their differences, wrapped, so a boat on the
// 180 degree meridian averages there.
//
// Everything runs on the user-interface thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "FloatValue.h"
#include "LogSample.h"

class DataLogReader;
class LookAheadRingFile;
class RingFile;
class VariableTable;

/// One logged series: the variable it samples, its slot in a sample, its plot limits and the
/// running mean of the present window.
class LogSeries {
public:
    /// slot: -1 when the row's slot was outside the sample or taken by an earlier row.
    LogSeries(int slot, int variable, float lower, float upper,
              std::unique_ptr<FloatValue> accumulator);

    /// The variable number the row names.
    int GetVariable() const { return m_variable; }
    float GetMaximum() const { return m_upper; }  ///< upper plot limit
    float GetMinimum() const { return m_lower; }  ///< lower plot limit
    /// The plots change the limits for the rest of the run ("j_vars06.d" keeps its own).
    void SetMaximum(float upper) { m_upper = upper; }
    void SetMinimum(float lower) { m_lower = lower; }
    int Slot() const { return m_slot; }

    /// The mean of the window so far; -999 when no value of it was valid.
    float Mean() const;
    /// Takes one second's value into the mean (the no-value -999 is left out).
    void Accumulate(float value);
    /// Starts a new window.
    void Restart() { m_count = 0; }

private:
    std::unique_ptr<FloatValue> m_accumulator;
    float m_upper;
    float m_lower;
    int m_variable;
    int m_slot;
    int m_count = 0;
};

class DataLog {
public:
    static constexpr int kPeriodSeconds = 12;
    static constexpr int kDataSlots = 2400;
    static constexpr int kJournalSlots = 400;
    static constexpr int kJournalRecordSize = 12;
    static constexpr int kRunCode = 10;
    static constexpr int kSideCode = 7;
    /// The corrected true wind angle, whose sign is the side of the wind.
    static constexpr int kWindAngleVariable = 8;

    /// On g_variables and the data folder as the profile names it now.
    DataLog();
    /// Reads "j_vars06.d" in folder and opens (or creates) "data.d" and "jrnl.d" there. A
    /// missing variables file or a ring file that does not match the rows is told in a message
    /// box; the log then runs without series, or without its files. Never fails as a whole.
    DataLog(VariableTable& table, const std::filesystem::path& folder);
    /// Closes the files; readers still open read nothing from then on.
    ~DataLog();
    DataLog(const DataLog&) = delete;
    DataLog& operator=(const DataLog&) = delete;

    /// The once-a-second step.
    void Update();

    /// A new reader over "data.d".
    std::unique_ptr<DataLogReader> NewReader();
    /// A zeroed sample buffer for this log's series.
    std::unique_ptr<LogSample> NewSample() const;

    int GetCount() const { return static_cast<int>(m_series.size()); }
    /// Series i; nullptr when there is no such series.
    LogSeries* GetSeries(int i);
    const LogSeries* GetSeries(int i) const;
    /// Bytes of one sample: 20 + 4 x series.
    int RecordSize() const { return LogSample::kHeaderBytes + 4 * GetCount(); }
    /// True while samples are written to "data.d".
    bool IsRecording() const;

private:
    friend class DataLogReader;
    void Open(const std::filesystem::path& folder);
    void WriteJournal(int code);
    void TakePositions(bool first);
    void WriteSample();
    void RestartWindow();
    int SideNow(int previous) const;
    void Forget(DataLogReader* reader);

    VariableTable& m_table;
    int32_t m_reference[4] = {};  // dr lat, dr lon, gps lat, gps lon
    FloatValue m_positionMean[4];
    int64_t m_windowStart = 0;
    int64_t m_sideTime = 0;
    int m_side = 1;
    int m_secondsInWindow = -1;
    std::vector<std::unique_ptr<LogSeries>> m_series;
    std::unique_ptr<RingFile> m_data;
    std::unique_ptr<LookAheadRingFile> m_journal;
    bool m_journalOk = false;
    std::unique_ptr<LogSample> m_sample;
    std::vector<unsigned char> m_entry;
    std::vector<DataLogReader*> m_readers;
};

/// Created by the start-up loader, deleted at shut-down; null otherwise.
extern std::unique_ptr<DataLog> g_dataLog;
