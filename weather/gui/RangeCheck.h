#pragma once
// The check of a number typed into a dialog's box: refused with the usual message ("Please enter
// an integer between A and B." or "Please enter a number between A and B."), the focus back on
// the box and its text selected.
#include <optional>

class QLineEdit;

/// The box's value within [low, high], or nullopt after the message. A trailing degree sign is
/// allowed; a number (not an integer) may have a point or a comma before its decimals.
std::optional<double> ReadRangedNumber(QLineEdit* box, double low, double high, bool integer);
