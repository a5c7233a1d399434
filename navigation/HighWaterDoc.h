#pragma once
// The high-water editor's document: the port blocks of "tides.d" (start day, high-water times and
// heights), read whole, edited, and written back in the file's own layout.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct HighWaterEntry {
    int32_t time = 1200;  ///< hours x 100 + minutes, as typed
    float height = 0;     ///< metres
};

struct HighWaterPort {
    std::string name;  ///< as in the file, whole
    int32_t number = 0;
    float mhws = 0, mhwn = 0;
    int32_t year = 0;   ///< two digits, as in the file
    int32_t month = 0;  ///< 0-11
    int32_t day = 1;
    std::vector<std::unique_ptr<HighWaterEntry>> entries;

    /// "yymmdd" of the start day.
    std::string DateText() const;
};

class VEdHWDoc {
public:
    /// Most high waters a port holds in the editor.
    static constexpr std::size_t kMaxEntries = 16;

    /// Reads the file; a file that cannot be opened leaves the document empty (false).
    bool Read(const std::filesystem::path& file);
    /// Writes every port through a temporary file and marks the document unmodified; false
    /// when it could not be written (the old file stays).
    bool Write(const std::filesystem::path& file);
    std::string Text() const;

    /// Applies a start-day text: six digits "yymmdd", four "mmdd" (year kept) or two "dd" (month
    /// and year kept), with a month of 1-12 and a day of 1-31. Anything else changes nothing;
    /// false then.
    bool SetDate(HighWaterPort& port, const std::string& text);
    /// A text that reads as a whole number (time) or a number (height) is stored; false and
    /// nothing changed otherwise.
    bool SetTime(HighWaterEntry& entry, const std::string& text);
    bool SetHeight(HighWaterEntry& entry, const std::string& text);

    static std::string TimeText(const HighWaterEntry& e);    ///< "%04d"
    static std::string HeightText(const HighWaterEntry& e);  ///< "%4.1f"

    /// Inserts an entry before index (appended when index is the count); refused (false) while
    /// the port holds kMaxEntries.
    bool Insert(HighWaterPort& port, std::size_t index, std::unique_ptr<HighWaterEntry> entry);
    /// Moves entry index to the clipboard; refused while the port holds one entry.
    bool Cut(HighWaterPort& port, std::size_t index);
    /// Inserts the clipboard entry as Insert does; false when there is none or the port is full
    /// (the entry stays on the clipboard).
    bool Paste(HighWaterPort& port, std::size_t index);

    std::vector<std::unique_ptr<HighWaterPort>> ports;
    std::unique_ptr<HighWaterEntry> clipboard;
    bool modified = false;
};
