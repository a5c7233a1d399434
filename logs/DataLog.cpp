#include "DataLog.h"

#include "DataFolder.h"

DataLog* g_dataLog = nullptr;

DataLog::DataLog() {
    m_data = std::fopen(DataFile("data.d").c_str(), "ab");
    m_journal = std::fopen(DataFile("jrnl.d").c_str(), "ab");
}

DataLog::~DataLog() {
    if (m_data != nullptr) std::fclose(m_data);
    if (m_journal != nullptr) std::fclose(m_journal);
}

void DataLog::Update() {}
