#pragma once
// "plan3.d", the plan of the isochrone router, in the data folder. Text, read as whitespace-
// separated tokens, then key lines. Written exactly as:
//   "%d\n"                          leg offset (0: boat to the active waypoint; N: the leg ending
//                                   N route steps after it; -N before it)
//   "%s %s %d %d\n"                 start date "yyymmdd" (years since 1900, month 1-12, day),
//                                   start time "[dd]hhmm", step minutes (negative: plan backward
//                                   from the leg end), number of steps
//   "%03.0f %02.0f %d\n\n"          first heading (magnetic), heading increment, heading count
//   "%d\n" + entries                wind table: "%s %6.1f %5.0f\n" time text, speed (knots),
//                                   direction (magnetic, where the wind comes from)
//   "\n"
//   "%d " + "%d\n" + entries        current mode (0 tidal diamonds, 1 current grid, 2 current
//                                   server, 3 current table) and the current table ("0\n" when
//                                   empty); both may be missing in older files
//   "windfile=%s\n"                 the wind grid (.cgf) when one is used
//   "currfile=%s\n"                 the current grid, in mode 1
//   "routetofinish=1\n"             plan on past the target to the route's last mark
// Key lines are split at "=" (at most 10 fields) and count only with exactly two fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One entry of a wind or current table as the file holds it.
struct PlanTableEntry {
    std::string time;        ///< "[dd]hhmm" from the start day
    float speed = 0.0f;      ///< knots
    float direction = 0.0f;  ///< degrees magnetic
};

struct PlanFile {
    int legOffset = 0;
    std::string date = "0000101";   ///< digits, years since 1900 x 10000 + month x 100 + day
    std::string time = "0000";      ///< [dd]hhmm
    int step = 30;                  ///< minutes
    int steps = 10;
    float firstHeading = 200.0f;    ///< degrees magnetic
    float headingIncrement = 5.0f;  ///< degrees
    int headingCount = 5;
    std::vector<PlanTableEntry> wind;
    std::optional<int> currentMode;           ///< nullopt: missing (read as tidal diamonds)
    std::vector<PlanTableEntry> current;
    std::optional<std::string> windFile;      ///< "windfile=" line
    std::optional<std::string> currentFile;   ///< "currfile=" line
    std::optional<int> routeToFinish;         ///< "routetofinish=" line
};

/// Reads a plan. Tokens that are missing or malformed leave their fields (and every later
/// token field) at the defaults above; a table count beyond the entries present reads the
/// entries there are. The current mode and count are optional.
PlanFile ParsePlanFile(std::string_view text);
/// The file as written: "windfile=" when windFile is set and not empty, "currfile=" when the
/// current mode is 1 and currentFile is set and not empty, "routetofinish=1" when it is not 0.
std::string FormatPlanFile(const PlanFile& plan);

/// Minutes of a time text: 2 characters mm, 3 hmm, 4 hhmm, 5 dhhmm, 6 ddhhmm (digits taken as
/// their character value minus '0'); any other length: the first character's digit value
/// (0 for an empty text).
int ParseTimeText(std::string_view text);
/// The start day of a date text read as a number n: day n mod 100, month (n / 100) mod 100
/// (1-12), years since 1900 n / 10000, as minutes since 1900 (DateToMinutes).
int ParseDateText(std::string_view text);
