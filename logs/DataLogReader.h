#pragma once
// A cursor over the data log's "data.d" with its own file handle. Every read fills the caller's
// sample (made by DataLog::NewSample) and returns the slot read, or 0 when nothing was read.
//
// The plots and the chart replay walk back from the newest sample: ReadLatest, then
// ReadPrevious until it returns 0 or the samples are older than they show.

#include <cstdint>

class DataLog;
class LogSample;
class RingFileReader;

class DataLogReader {
public:
    ~DataLogReader();
    DataLogReader(const DataLogReader&) = delete;
    DataLogReader& operator=(const DataLogReader&) = delete;

    /// The newest sample; 0 when the log is empty (the sample is then unchanged).
    int ReadLatest(LogSample* sample);
    /// One sample back in time; 0 at the oldest, on an empty log, or when the sample read last
    /// has since been overwritten.
    int ReadPrevious(LogSample* sample);
    int ReadOldest(LogSample* sample);
    /// One sample forward (after a lost cursor: the oldest); 0 at the newest.
    int ReadNext(LogSample* sample);
    /// The sample of a slot; nothing for a slot of 0 or less.
    void ReadAt(int slot, LogSample* sample);
    /// The sample with the given time (seconds since 1970), the oldest one when the time
    /// precedes it; 0 when the time follows the newest sample or the log is empty.
    int SeekTime(int32_t time, LogSample* sample);
    /// Overwrites the sample read last: 1, or 0 when it was lost.
    int RewriteCurrent(const LogSample* sample);

private:
    friend class DataLog;
    explicit DataLogReader(DataLog& log);
    void Detach();
    bool Fits(const LogSample* sample) const;

    DataLog* m_log;
    RingFileReader* m_cursor;  // registered on (and deleted with) the log's ring
};
