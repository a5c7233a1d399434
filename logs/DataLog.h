#pragma once
// The data log: the logged series of instrument variables, written once a second to "data.d"
// with a journal "jrnl.d" in the data folder. This first cut keeps the log's place in the
// program's life (created at start-up, stepped once a second, closed at shut-down) and logs no
// series yet.

#include <cstdio>
#include <memory>
#include <vector>

/// One logged series: the variable it samples and its plot limits.
class LogSeries {
public:
    LogSeries(int variable, float upper, float lower)
        : m_variable(variable), m_upper(upper), m_lower(lower) {}
    int GetVariable() const { return m_variable; }
    float GetMaximum() const { return m_upper; }  ///< upper plot limit
    float GetMinimum() const { return m_lower; }  ///< lower plot limit

private:
    int m_variable;
    float m_upper;
    float m_lower;
};

class DataLog {
public:
    /// Opens the log's files in the data folder.
    DataLog();
    /// Closes the files.
    ~DataLog();
    DataLog(const DataLog&) = delete;
    DataLog& operator=(const DataLog&) = delete;

    /// The once-a-second step.
    void Update();

    /// The logged series number n; nullptr when there is no such series.
    const LogSeries* GetSeries(int n) const;
    int SeriesCount() const { return static_cast<int>(m_series.size()); }

private:
    std::FILE* m_data = nullptr;
    std::FILE* m_journal = nullptr;
    std::vector<LogSeries> m_series;
};

/// Created by the start-up loader, deleted at shut-down; null otherwise.
extern std::unique_ptr<DataLog> g_dataLog;
