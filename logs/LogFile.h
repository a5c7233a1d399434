#pragma once
// One log file of the report definition with its blocks: each block has an interval and
// template lines, compiled once at load so that a tick only walks their markers and items.
//
// Once a second every block of a file that is on takes its averages; when its due time has
// come it appends its template lines, the codes replaced by their values, to the log file, and
// its next due time is the next whole multiple of its interval counted from 1970-01-01 00:00 UTC.
// A block just loaded (due 0) writes at its file's first tick.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ReportItem.h"

/// A template line as compiled: its text with one marker character where each code stood.
struct TemplateLine {
    static constexpr char kMarker = '\x01';
    /// The longest compiled text kept.
    static constexpr std::size_t kMaxChars = 1023;
    std::string text;
};

class LogBlock {
public:
    explicit LogBlock(long intervalSeconds) : m_interval(intervalSeconds) {}

    /// Compiles one template line: plain text is kept, each code becomes a marker and its item
    /// joins the block's item list.
    void AddLine(std::string_view line);
    /// This second's step (t: seconds since 1970 UTC): averages, then the write when due. True
    /// when the block wrote (or tried to: a file that cannot be opened skips the write).
    bool Tick(long long t, const std::filesystem::path& file);
    /// The block's text with the items' present values, one line end per template line.
    std::string Render() const;

    long Interval() const { return m_interval; }
    long long Due() const { return m_due; }
    const std::vector<TemplateLine>& Lines() const { return m_lines; }
    std::size_t ItemCount() const { return m_items.size(); }

private:
    long m_interval;
    long long m_due = 0;
    std::vector<std::unique_ptr<ReportItem>> m_items;
    std::vector<TemplateLine> m_lines;
};

class LogFile {
public:
    /// name: the ".F" line's name; path: where the log is written (empty: nowhere).
    LogFile(std::string name, std::filesystem::path path, bool on);

    LogBlock& AddBlock(long intervalSeconds);
    LogBlock* LastBlock() { return m_blocks.empty() ? nullptr : m_blocks.back().get(); }
    /// The once-a-second step of every block, in order; nothing while the file is off.
    void Tick(long long t);
    /// Appends text and a line end, whether the file is on or not. A log that cannot be opened
    /// is tried again every 10 ms, at most tries times; false when it could not be written, with
    /// the system's reason of the last try in *why when given.
    bool AppendEntry(const std::string& text, int tries, std::string* why = nullptr);

    const std::string& Name() const { return m_name; }
    const std::filesystem::path& Path() const { return m_path; }
    bool IsOn() const { return m_on; }
    void Toggle() { m_on = !m_on; }
    const std::vector<std::unique_ptr<LogBlock>>& Blocks() const { return m_blocks; }

private:
    std::string m_name;
    std::filesystem::path m_path;
    bool m_on;
    std::vector<std::unique_ptr<LogBlock>> m_blocks;
};

/// Appends text to the log at path in one open-append-close, making the log folder first when
/// it is missing; false when the file could not be written, with the system's reason in *why
/// when given.
bool AppendToLog(const std::filesystem::path& path, std::string_view text,
                 std::string* why = nullptr);
