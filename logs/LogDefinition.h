#pragma once
// The report engine: the user's own text logs, defined in "report.d" in the data folder (the
// format is in ReportLines.h; the codes in ReportItem.h). At most 16 log files, each switched on
// or off, written in the log folder (see LogFolder in DataFolder.h). Loaded at start-up, ticked
// once a second, reloaded when the report editor has saved, listed and toggled by the log menu
// and written to by "Add Entry to &Log".
//
// The on flags set by the menu are not written back: a reload brings back those of "report.d".
// Everything runs on the user-interface thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LogFile.h"

class LogDefinition {
public:
    static constexpr int kMaxFiles = 16;
    /// How often "Add Entry to &Log" tries a log that cannot be opened, 10 ms apart.
    static constexpr int kEntryTries = 100;

    LogDefinition() = default;
    ~LogDefinition() { Clear(); }
    LogDefinition(const LogDefinition&) = delete;
    LogDefinition& operator=(const LogDefinition&) = delete;

    /// Reads "report.d" of the data folder; a missing file leaves the definition empty. The log
    /// folder is made when the definition names a log.
    void Load();
    /// Reads a given report definition (tests, and Load).
    void Load(const std::filesystem::path& reportFile);
    /// Clears the definition and reads it again.
    void Reload();
    /// The once-a-second step: every file in order.
    void Tick();
    /// Forgets every log file.
    void Clear();

    /// Appends text as an entry to every log file whose flag in selected is set (on or off).
    /// A log that cannot be written after kEntryTries tries is told in a message.
    void AddEntry(const std::string& text, const std::vector<bool>& selected);
    /// The number of log files (at most 16); resets the file iterator.
    int CountFiles();
    /// The next file's name and its ON flag; nullopt (and *on 0) after the last.
    std::optional<std::string> NextFile(int* on);
    /// Flips the ON flag of file index (0-based); an index outside the list does nothing.
    void ToggleFile(int index);

    int MenuItemCount() const { return m_menuItemCount; }
    void SetMenuItemCount(int n) { m_menuItemCount = n; }
    void ToggleMenuHold() { m_menuHold = !m_menuHold; }
    bool IsMenuHeld() const { return m_menuHold; }

    const std::vector<std::unique_ptr<LogFile>>& Files() const { return m_files; }

private:
    std::vector<std::unique_ptr<LogFile>> m_files;
    std::size_t m_iterator = 0;
    int m_menuItemCount = 0;
    bool m_menuHold = false;
};

/// Created by the start-up loader, deleted at shut-down; null otherwise.
extern std::unique_ptr<LogDefinition> g_logDefinition;
