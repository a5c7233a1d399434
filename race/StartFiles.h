#pragma once
// The start display's files in the data folder:
//
//   "start.d"         six lines: port end latitude and longitude texts, starboard end latitude and
//                     longitude texts ("5030.5000N", "00130.0000E"), the start model's flags
//                     ("%hd") and the countdown end in seconds since 1970 ("%ld"). Read back as six
//                     words separated by white space; a word longer than 31 characters, a flag
//                     that is not a 16-bit whole number or an end that is not a time between 1970
//                     and the year 9999 ends the reading (what was read is kept).
//   "beam.d"          "beam=%.1f" and "GPStoCL=%.1f" (feet; the GPS antenna's distance from the
//                     centreline, positive to starboard). Lines of a key, '=' and a value; a key
//                     beginning "beam" or "GPStoCL" sets that value, other lines are ignored.
//   "starttimeutc.d"  one line "year month day hour minute second" of the race start, UTC.
//
// and the buoy lines appended to the log folder's "waylog.d" when that file exists.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Position.h"
#include "RaceGlobals.h"

struct StartFileContents {
    int fieldsRead = 0;  ///< 0 to 6, in file order
    position portEnd, starboardEnd;
    int16_t flags = 0;
    int64_t countdownEnd = 0;
};

/// The words of "start.d" as far as they can be read.
StartFileContents ParseStartFile(std::string_view text);
/// nullopt when the file cannot be opened.
std::optional<StartFileContents> ReadStartFile(const std::filesystem::path& file);
std::string FormatStartFile(const position& portEnd, const position& starboardEnd, int16_t flags,
                            int64_t countdownEnd);

struct BeamFileContents {
    std::optional<float> beam;             ///< feet
    std::optional<float> gpsToCentreline;  ///< feet, positive to starboard
};
BeamFileContents ParseBeamFile(std::string_view text);
std::optional<BeamFileContents> ReadBeamFile(const std::filesystem::path& file);
std::string FormatBeamFile(float beam, float gpsToCentreline);

/// "%d %d %d %d %d %d\n" of a calendar time (year, month, day, hour, minute, second).
std::string FormatStartTimeFile(const SystemTime& t);

/// The two buoy lines for the waypoint log: "<day of year> <hh:mm:ss> <lat> <lon> portbuoy" and
/// the same for "stbdbuoy", local time.
std::string FormatBuoyLines(std::time_t localTime, const position& portEnd,
                            const position& starboardEnd);
