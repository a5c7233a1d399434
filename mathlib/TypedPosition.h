#pragma once
// A latitude or longitude typed by a person: read as the navigator means it, or refused with one
// message that shows what was typed and the form taken. Nothing is guessed, so that a mark is
// never stored somewhere else without a word. (The program's files are read by the tolerant
// position::SetLatitudeText and SetLongitudeText, which read everything they write.)
//
// Taken, for a latitude (a longitude has up to three degree digits and E or W):
//   "5949.2500N", "5949.25", "5949.25S", "-5949.25", "930.5N": the form the program shows, the
//     two digits before the point being whole minutes (three digits: a one-digit degree);
//   "59 49.25N", "59°49.25'N", "N 59 49.250", "59 49n": degrees, then minutes after blanks or a
//     degree sign, the minute sign optional;
//   "59 49 15N", "59°49'15\"N": degrees, whole minutes and seconds (the minute and second
//     signs may be the primes ′ and ″);
//   "59.8208°N": decimal degrees with their degree sign.
// A comma may stand for the point ("5949,25N", "59 05,5N"), as a European desktop types it.
// The hemisphere letter stands first or last in either case; a leading '-' is south or west;
// without either the angle is north or east. 90 and 180 degrees themselves are taken.
// Refused: minutes or seconds of 60 or more, an angle beyond 90 (180) degrees, a letter that is
// not the field's hemisphere, two letters or a letter with '-', more digits before the point
// than the form has, a bare number with fewer than 3 digits before the point ("59.82": degrees
// and minutes cannot be told apart), and anything else.
//
// A field that shows decimal degrees ("59.820N", "151.208W") is read by ReadTypedDegrees: the
// same forms and refusals, except that a lone number without a degree sign is decimal degrees
// ("59.82", "59.82N", "-151.2"), so that the shown text reads back as shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Position.h"

/// The angle in units (1/360000 degree), south and west negative; nullopt when refused or when
/// the text holds nothing but blanks.
std::optional<int32_t> ReadTypedAngle(std::string_view text, bool isLongitude);

/// The angle in degrees, south and west negative, of text typed into a field that shows decimal
/// degrees: a lone number is decimal degrees; the other forms are read as by ReadTypedAngle.
/// nullopt when refused or when the text holds nothing but blanks.
std::optional<double> ReadTypedDegrees(std::string_view text, bool isLongitude);

/// True when the text holds nothing but blanks: an empty answer, which changes nothing.
bool IsBlankAnswer(std::string_view text);

/// The form a position prompt shows: "ddmm.mm N/S" or "dddmm.mm E/W".
const char* TypedAngleForm(bool isLongitude);

/// The message that refuses text: what was typed and the form taken, e.g.
/// "59.82" is not a latitude: type ddmm.mm N/S, as 5949.25N or 59 49.25N
std::string TypedAngleRefusal(std::string_view text, bool isLongitude);

/// The message that refuses text typed into a field of decimal degrees, e.g.
/// "95N" is not a latitude: type dd.ddd N/S, as 59.820N or 59 49.2N
std::string TypedDegreesRefusal(std::string_view text, bool isLongitude);

/// Reads text typed into a field; refused text is said with TypedAngleRefusal (a message box)
/// and gives nullopt, as does a blank text (without a word).
std::optional<int32_t> TakeTypedAngle(std::string_view text, bool isLongitude);

/// One coordinate asked at a position prompt of the keypad (UiServices::AskCoordinate) and
/// taken with TakeTypedAngle; nullopt when cancelled, left empty or refused.
std::optional<int32_t> AskTypedAngle(const std::string& prompt, bool isLongitude);

/// A latitude, then a longitude, each asked with AskTypedAngle; the longitude is not asked
/// once the latitude was cancelled or refused. nullopt unless both were taken; the longitude
/// is folded as by position::SetLon (180 degrees east is 180 west).
std::optional<position> AskTypedPosition(const std::string& latPrompt,
                                         const std::string& lonPrompt);
