#pragma once
// The texts of the weather-file service's line protocol, apart from the socket: escaping of
// blanks in names, the "name start end" lines of replies and file headers, and the checks that a
// name from the service is a plain file name.
//
// On the wire a blank inside a name is written backslash-blank ("\ "); fields are separated by
// single blanks; lines end at LF, with a CR before it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service_lines {

/// Longest name read from a reply or header line, in bytes.
constexpr std::size_t kMaxNameBytes = 1000;
/// Longest file name accepted from the service (the file system's limit for one name).
constexpr std::size_t kMaxFileNameBytes = 255;

/// Every blank written as "\ ".
std::string EscapeBlanks(std::string_view text);
/// Every "\ " read back as a blank.
std::string UnescapeBlanks(std::string_view text);

/// A byte range the service announces for one file: [start, end).
struct RangeLine {
    std::string name;  ///< with "\ " read back as blanks
    int32_t start = 0;
    int32_t end = 0;
    int32_t Size() const { return end - start; }
};

/// Reads "<name> <start> <end>" (the line end and anything after the two numbers are ignored).
/// Nothing when the line has no name, a name over kMaxNameBytes, numbers that are missing, out
/// of the 32-bit range or negative, or an end before the start; fault (when given) then says
/// what was refused, fit to show: e.g. `"gfs.grb" size 1099511627776`.
std::optional<RangeLine> ParseRangeLine(std::string_view line, std::string* fault = nullptr);

/// A name from the service as a failure text shows it: in quotes, control characters written
/// out (see Printable).
std::string QuotedName(std::string_view name);

/// True when the service refuses a file with this reply line.
inline bool IsErrorLine(std::string_view line) { return line.find("ERROR") != line.npos; }

/// A bare file name: not empty, at most kMaxFileNameBytes, no '/' or '\\', not "." or "..",
/// no control characters.
bool IsBareFileName(std::string_view name);

/// The name without a last compression suffix (".bz2", ".gz", ".z", ".zip", ".xz", ".bz"; any
/// letter case); the name itself when it has none.
std::string_view WithoutCompressionSuffix(std::string_view name);

/// True when the service may send the file `requested` under the name `reply`: a bare file name
/// equal to the requested one with its compression suffix changed, dropped or added.
bool IsSameFileApartFromCompression(std::string_view requested, std::string_view reply);

/// True when a field of a protocol line is safe to send: no CR, LF, blank or tab in it.
bool IsLineField(std::string_view text);

}  // namespace service_lines
