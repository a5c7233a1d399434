#pragma once
// The log files of the report definition ("report.d" in the data folder): up to 16 text logs,
// each switched on or off, that the File menu lists and the log entry writes to. This first cut
// holds the list and the menu bookkeeping; reading the report definition comes with the report
// tools.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LogDefinition {
public:
    static constexpr int kMaxFiles = 16;

    LogDefinition() = default;
    ~LogDefinition() { Clear(); }

    /// Reads the report definition.
    void Load();
    /// Clears the definition and reads it again.
    void Reload();
    /// The once-a-second step.
    void Tick();
    /// Forgets every log file.
    void Clear();

    /// Appends text as an entry to every log file whose flag in selected is set.
    void AddEntry(const std::string& text, const std::vector<bool>& selected);
    /// The number of log files (at most 16); resets the file iterator.
    int CountFiles();
    /// The next file's name and its ON flag; nullopt after the last.
    std::optional<std::string> NextFile(int* on);
    /// Flips the ON flag of file index (0-based); an index outside the list does nothing.
    void ToggleFile(int index);

    int MenuItemCount() const { return m_menuItemCount; }
    void SetMenuItemCount(int n) { m_menuItemCount = n; }
    void ToggleMenuHold() { m_menuHold = !m_menuHold; }
    bool IsMenuHeld() const { return m_menuHold; }

private:
    struct LogFile {
        std::string name;
        bool on = false;
    };
    std::vector<LogFile> m_files;
    std::size_t m_iterator = 0;
    int m_menuItemCount = 0;
    bool m_menuHold = false;
};

/// Created by the start-up loader, deleted at shut-down; null otherwise.
extern std::unique_ptr<LogDefinition> g_logDefinition;
