#include "DataLog.h"

#include "DataFolder.h"

std::unique_ptr<DataLog> g_dataLog;

DataLog::DataLog() {
    m_data = std::fopen(DataFile("data.d").c_str(), "ab");
    m_journal = std::fopen(DataFile("jrnl.d").c_str(), "ab");
}

DataLog::~DataLog() {
    if (m_data != nullptr) std::fclose(m_data);
    if (m_journal != nullptr) std::fclose(m_journal);
}

void DataLog::Update() {}

const LogSeries* DataLog::GetSeries(int n) const {
    return n >= 0 && n < SeriesCount() ? &m_series[static_cast<std::size_t>(n)] : nullptr;
}
