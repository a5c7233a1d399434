/*
 * Builds LogFile objects, with their blocks and compiled lines, from the report definition, ticks
 * them with one wall-clock reading, and serves the log menu through an index iterator over the
 * files. Load only appends to m_files, so Reload clears first; CountFiles must come before a walk
 * with NextFile.
 */
#include "LogDefinition.h"

#include <cstdio>

#include "Clock.h"
#include "DataFolder.h"
#include "ReportLines.h"
#include "UiServices.h"

std::unique_ptr<LogDefinition> g_logDefinition;

void LogDefinition::Load() { Load(DataFile("report.d")); }

void LogDefinition::Load(const std::filesystem::path& reportFile) {
    std::FILE* f = std::fopen(reportFile.c_str(), "rb");
    if (f == nullptr) return;
    // Lines belong to the last file read; a ".F" line that names no usable file takes its
    // lines with it, so that they never join the file before it.
    LogFile* current = nullptr;
    while (const auto line = ReadReportLine(f)) {
        if (IsFileLine(*line)) {
            // A seventeenth file line stops the whole read; the lines of the sixteen files before
            // it are kept.
            if (static_cast<int>(m_files.size()) >= kMaxFiles) break;
            const ReportFileLine parsed = ParseFileLine(*line);
            const std::filesystem::path path = LogFilePath(parsed.name);
            current = nullptr;
            if (path.empty()) continue;
            m_files.push_back(std::make_unique<LogFile>(path.filename().string(), path,
                                                          parsed.on));
            current = m_files.back().get();
        } else if (current == nullptr) {
            continue;
        } else if (IsIntervalLine(*line)) {
            current->AddBlock(IntervalSeconds(IntervalWord(*line)));
        } else if (LogBlock* block = current->LastBlock()) {
            block->AddLine(*line);
        }
    }
    std::fclose(f);
    // The log folder is made only when at least one file was loaded.
    if (!m_files.empty()) EnsureLogFolder();
}

void LogDefinition::Reload() {
    Clear();
    Load();
}

void LogDefinition::Tick() {
    // One reading for all files, so every block of every file sees the same second.
    const long long t = WallSeconds();
    for (auto& file : m_files) file->Tick(t);
}

void LogDefinition::Clear() {
    m_files.clear();
    m_iterator = 0;
}

void LogDefinition::AddEntry(const std::string& text, const std::vector<bool>& selected) {
    // Flags past the end of the file list are ignored; files past the end of selected get no
    // entry.
    for (std::size_t i = 0; i < m_files.size() && i < selected.size(); ++i) {
        if (!selected[i]) continue;
        std::string why;
        // AppendEntry sleeps 10 ms between its 100 tries, so each log that cannot be written holds
        // this thread for about a second before its message.
        if (!m_files[i]->AppendEntry(text, kEntryTries, &why))
            Ui().MessageBox("cannot write the log entry to " + m_files[i]->Path().string() + ": " +
                                why,
                            MB_OK | MB_ICONWARNING);
    }
}

int LogDefinition::CountFiles() {
    m_iterator = 0;
    return static_cast<int>(m_files.size());
}

std::optional<std::string> LogDefinition::NextFile(int* on) {
    // Only CountFiles and Clear reset the iterator; calls past the end keep returning nullopt.
    if (m_iterator >= m_files.size()) {
        if (on != nullptr) *on = 0;
        return std::nullopt;
    }
    const LogFile& f = *m_files[m_iterator++];
    if (on != nullptr) *on = f.IsOn() ? 1 : 0;
    return f.Name();
}

void LogDefinition::ToggleFile(int index) {
    if (index >= 0 && index < static_cast<int>(m_files.size()))
        m_files[static_cast<std::size_t>(index)]->Toggle();
}
