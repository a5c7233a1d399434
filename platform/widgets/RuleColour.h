#pragma once
// The colour of the thin rules between the rows and columns of a table a window draws on the
// palette's colours: they have to stand out from the ground, light or dark, without competing
// with the table's text.

#include <QColor>

/// The rule colour over ground for text in ink: the classic mid grey (128, 128, 128) where it
/// stands out from the ground by at least 3:1, else the colour halfway from the ground to the
/// ink, or further towards the ink until it does (the ink itself when nothing short of it does).
QColor RuleColour(const QColor& ground, const QColor& ink);
