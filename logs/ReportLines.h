#pragma once
// The line kinds of the report definition "report.d", shared by the report engine and its
// editor. A text file read line by line:
//
//   .F name [ON]   starts a log file: the first word after ".F" is its name; a second word that
//                  reads "ON" in any case switches it on at load. Further words are ignored.
//   .I interval    starts a block of the current file. The interval is "hhmmss" aligned to the
//                  right: the last two digits are seconds, the two before them minutes, all
//                  before those hours ("15" 15 s, "130" 90 s, "0100" one minute, "10000" one
//                  hour, "99990000" 9,999 hours).
//   anything else  after a block has started: a template line of that block.
//
// Lines before the first ".F" line, and between a ".F" line and its first ".I" line, are
// ignored. A line holds at most 1,022 characters; a longer one reads as several lines.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

/// The longest line the report files take, without its line end.
inline constexpr std::size_t kReportLineChars = 1022;
/// The longest interval word read.
inline constexpr std::size_t kIntervalWordChars = 31;
/// The longest interval: 9,999 hours, 99 minutes and 99 seconds as the text can say it.
inline constexpr long kMaxIntervalSeconds = (9999L * 60 + 99) * 60 + 99;

bool IsFileLine(std::string_view line);
bool IsIntervalLine(std::string_view line);

struct ReportFileLine {
    std::string name;  ///< empty when the line names no file
    bool on = false;
};
/// The name and the on flag of a ".F" line.
ReportFileLine ParseFileLine(std::string_view line);

/// The interval of an ".I" line's word in seconds, at least 1 and at most kMaxIntervalSeconds.
/// Only the digits at the start of the word count ("15abc" is 15 seconds); a word with none, or
/// one that comes out at 0, is 1 second.
long IntervalSeconds(std::string_view word);
/// The first blank-delimited word after the two characters of a ".I" line.
std::string IntervalWord(std::string_view line);

/// Reads the next line of a report file (at most kReportLineChars characters); the line end
/// (LF or CR LF) is kept in *lineEnd when given and left off the result. nullopt at the end of
/// the file or on an error.
std::optional<std::string> ReadReportLine(std::FILE* file, std::string* lineEnd = nullptr);
