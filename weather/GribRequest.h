#pragma once
// The one-line request an e-mail GRIB service answers with a GRIB file, and "sdsetup.txt" in the
// data folder, which keeps the request's resolution, forecast times and fields between uses.
//
// The request: "grib:<bottom>,<top>,<left>,<right>|<lat res>,<lon res>|<hours>|<fields>" and two
// line feeds, e.g. "grib:40N,50N,010W,005E|2,2|0,12,24|WIND\n\n"; hours and fields are the
// selected ones joined by commas (nothing between the bars when none is selected).
//
// "sdsetup.txt", three text lines:
//   "resolution %d %d\n"        latitude and longitude resolution in degrees (1 to 5)
//   "times %d" " %d"... "\n"    the number of time flags, then 1 (selected) or 0 per flag
//   "fields %d" " %d"... "\n"   the same for the fields
// Each line is read as a word (not compared) followed by numbers, the way scanf reads
// "%*s %d %d": a number that does not read stops the numbers of its line, and the next word is
// then taken from where the reading stopped.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MailSender.h"

/// The forecast hours of the times list, in its order.
inline constexpr std::array<int, 17> kGribRequestHours = {0,   12,  24,  36,  48,  60,  72,  84, 96,
                                                           120, 144, 168, 192, 216, 240, 264, 288};
/// The fields as the list names them and as the request asks for them.
inline constexpr std::array<const char*, 3> kGribRequestFieldNames = {"surface wind", "sea-level pressure",
                                                                       "500mb height"};
inline constexpr std::array<const char*, 3> kGribRequestFieldCodes = {"WIND", "PRMSL", "HGT"};

struct GribRequestSetup {
    int latResolution = 2;  ///< degrees; outside 1 to 5 no choice is shown
    int lonResolution = 2;
    std::vector<int> times;   ///< flags as stored (any count)
    std::vector<int> fields;  ///< flags as stored (any count)
};

/// The file written when there is none: resolution 2 and 2, every time and surface wind.
GribRequestSetup DefaultGribRequestSetup();
/// Reads the file's text. Values that do not read stay at 0 (resolutions) or end their list of
/// flags; a count is never taken beyond the numbers the text holds.
GribRequestSetup ParseGribRequestSetup(std::string_view text);
std::string FormatGribRequestSetup(const GribRequestSetup& setup);

/// An area text: the absolute value with at least `digits` digits, then 'W' or 'E' (longitude)
/// or 'S' or 'N' (latitude) by the sign; zero is 'E' or 'N'.
std::string GribAreaText(long value, bool longitude, int digits);

/// The request line from the four area texts, the resolutions and the selected times (indices
/// into kGribRequestHours) and fields (indices into kGribRequestFieldCodes).
std::string FormatGribRequest(const std::string& bottom, const std::string& top, const std::string& left,
                              const std::string& right, int latResolution, int lonResolution,
                              const std::vector<int>& times, const std::vector<int>& fields);

/// The mail service's address when the profile names none ("mail", "grib request address").
inline constexpr char kGribRequestDefaultAddress[] = "query@saildocs.com";

/// The mail that carries a request line to the mail service: subject "grib request", the line
/// as its body, to the profile's address. Nothing when that address is not one plain mail
/// address (IsPlainMailAddress): the user is told, and nothing must be sent.
std::optional<MailMessage> GribRequestMail(const std::string& request);
