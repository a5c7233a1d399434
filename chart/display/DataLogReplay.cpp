/*
 * Adapts the data log's reader to the replay interface. The log reader fills one reused LogSample,
 * and Take copies its time, two positions and every series value into the caller's sample.
 */
#include "DataLogReplay.h"

#include "DataLog.h"
#include "DataLogReader.h"
#include "LogSample.h"

DataLogReplayReader::DataLogReplayReader(DataLog& log)
    : m_reader(log.NewReader()), m_sample(log.NewSample()) {}

DataLogReplayReader::~DataLogReplayReader() = default;

int DataLogReplayReader::Take(int slot, ReplaySample* sample) const {
    // Slot 0 means nothing was read, and the caller's sample is left untouched.
    if (slot == 0 || sample == nullptr) return 0;
    sample->time = m_sample->Time();
    sample->dr = m_sample->GetPosition(0);
    sample->fix = m_sample->GetPosition(1);
    sample->values.resize(static_cast<std::size_t>(m_sample->SeriesCount()));
    for (int i = 0; i < m_sample->SeriesCount(); ++i)
        sample->values[static_cast<std::size_t>(i)] = m_sample->GetValue(i);
    return slot;
}

int DataLogReplayReader::ReadLatest(ReplaySample* sample) {
    return Take(m_reader->ReadLatest(m_sample.get()), sample);
}

int DataLogReplayReader::ReadPrevious(ReplaySample* sample) {
    return Take(m_reader->ReadPrevious(m_sample.get()), sample);
}

std::unique_ptr<ReplayReader> MakeDataLogReplayReader() {
    // Gives null when the program has no data log.
    if (!g_dataLog) return nullptr;
    return std::make_unique<DataLogReplayReader>(*g_dataLog);
}
