#pragma once
// Time on time: each boat's elapsed time is multiplied by its rating, so at a moment of the race
// a boat owes (or is owed) elapsed x (1 - own rating / its rating) seconds.
//
// "handicaps.d" (text, data folder):
//   line 1    the own rating, "%7.4f"
//   line 2..  one boat a line, "%s %7.4f": the name, one blank, the rating
// Reading: lines of up to 510 characters, leading blanks and tabs skipped, split at blanks (runs
// of blanks count as one, at most 40 fields). One field sets the own rating (a later such line
// wins); two or more are a boat: the last field is the rating (text that is not a number reads
// 0), the others joined by single blanks are the name. A name already read keeps its first
// rating.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RaceGlobals.h"
#include "RaceTime.h"

struct HandicapsFile {
    float ownRating = 1.0f;
    std::map<std::string, float> ratings;  ///< by name, byte-wise order, first rating kept
    /// Every boat line in file order, with the rating it gave (the grid's rows).
    std::vector<std::pair<std::string, float>> lines;
};

/// nullopt when the file is missing or cannot be read.
std::optional<HandicapsFile> ReadHandicaps(const std::filesystem::path& file);
std::string FormatHandicaps(float ownRating, const std::map<std::string, float>& ratings);
/// Replaces the file; false when it cannot be written (the old file is kept), with the system's
/// reason in *why when given.
bool WriteHandicaps(const std::filesystem::path& file, float ownRating,
                    const std::map<std::string, float>& ratings, std::string* why = nullptr);

/// A grid row of a boat: "name<TAB> <TAB>rating" (a blank time owed).
std::string HandicapGridRow(const std::string& name, float rating);

/// What a boat owes at elapsed seconds into the race: "- hh:mm:ss" when it owes, "+ hh:mm:ss"
/// when it is owed (or nothing either way), "- d hh:mm:ss" past a day. Empty when the rating
/// gives no time: 0, not a number, or a time beyond any race.
std::string TimeOwedText(long long elapsedSeconds, float ownRating, float rating);

/// Digits typed at a time or date prompt: the number read from the text (0 when none) fills the
/// fields from the right, two digits each, as far as enough characters were typed: more than 4
/// characters set high = v / 10000, more than 2 set mid = (v mod 10000) / 100, and low is always
/// the rest. Fields without digits keep their values.
void ApplyTypedDigits(const std::string& text, int& high, int& mid, int& low);

/// A time button's text: the UTC time in local time, "hh:mm:ss yy/mm/dd" and a newline.
std::string TimeButtonText(const SystemTime& utc);

/// Writes the race start as "starttimeutc.d" holds it: "year month day hour minute second\n";
/// false when it cannot be written (the old file is kept), with the system's reason in *why when
/// given.
bool WriteStartTimeFile(const std::filesystem::path& file, const SystemTime& utc,
                        std::string* why = nullptr);
