#pragma once
// The chart's history replay on the data log: reads "data.d" newest first into replay samples.

#include <memory>

#include "ReplaySample.h"

class DataLog;
class DataLogReader;
class LogSample;

class DataLogReplayReader : public ReplayReader {
public:
    explicit DataLogReplayReader(DataLog& log);
    ~DataLogReplayReader() override;
    int ReadLatest(ReplaySample* sample) override;
    int ReadPrevious(ReplaySample* sample) override;

private:
    int Take(int slot, ReplaySample* sample) const;

    std::unique_ptr<DataLogReader> m_reader;
    std::unique_ptr<LogSample> m_sample;
};

/// A reader over the program's data log; null when there is none.
std::unique_ptr<ReplayReader> MakeDataLogReplayReader();
