#pragma once
// A decimal number typed by a navigator, into a dialog's box, a grid's cell or at the keypad:
// read as meant whether the desktop writes decimals with a point or with a comma, or refused.
// Never cut at the comma ("7,5" is 7.5, not 7) and never run together ("7,5" is not 75).
//
// Taken: blanks around the number; an optional sign ('-' or '+'); digits with at most one
// decimal separator, a point or a comma, and at least one digit on either side of it:
//   "7.5", "7,5", " -7,5 ", "+3", "1,025" (1.025: a comma always separates the decimals),
//   ",5" and ".5" (0.5), "7," and "7." (7).
// Refused: an empty or blank text, a point and a comma together ("1,000.5"), two separators
// ("7.5.3", "1,000,000"), a blank inside the number ("7 5", "- 7"), an exponent ("1e3"),
// "inf" and "nan", and anything else before or after the number, unless it is the field's unit
// (below). The value is the one the digits say, whatever locale the program runs in.

#include <optional>
#include <string>
#include <string_view>

/// The number the whole text says, or nullopt when it is refused. unit, when given, is the
/// field's unit as the program shows it after the number (e.g. the degree sign "\xC2\xB0"):
/// it may follow the number, with or without blanks between, and is otherwise not required.
std::optional<double> ReadTypedDecimal(std::string_view text, std::string_view unit = {});

/// ReadTypedDecimal for a value kept as a float: also refused when beyond the float's range.
std::optional<float> ReadTypedFloat(std::string_view text, std::string_view unit = {});

/// A text ReadTypedDecimal took, with its decimal comma written as a point: as the program shows
/// it and sends it on (an instrument reads "7.5", never "7,5"). Other characters stay.
std::string WithDecimalPoint(std::string_view typed);
