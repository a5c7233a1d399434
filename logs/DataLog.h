#pragma once
// The data log: the logged series of instrument variables, written once a second to "data.d"
// with a journal "jrnl.d" in the data folder. This first cut keeps the log's place in the
// program's life (created at start-up, stepped once a second, closed at shut-down) and logs no
// series yet.

#include <cstdio>
#include <memory>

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

private:
    std::FILE* m_data = nullptr;
    std::FILE* m_journal = nullptr;
};

/// Created by the start-up loader, deleted at shut-down; null otherwise.
extern std::unique_ptr<DataLog> g_dataLog;
