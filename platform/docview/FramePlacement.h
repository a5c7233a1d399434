#pragma once
// Reads and applies a window's placement (see WindowPlacement.h) on a Qt widget.

#include "WindowPlacement.h"

class QWidget;

/// The placement of a top-level window or of an MDI child frame (its normal rectangle in its
/// MDI area's coordinates; no minimised or maximised position, -1 -1). False when w is null.
bool GetFramePlacement(const QWidget* w, WindowPlacement& out);
/// Places w at the normal rectangle and shows it as the show command says (minimised,
/// maximised, normal; hidden for SW_HIDE). False when w is null, the rectangle is empty or a
/// corner lies beyond QWIDGETSIZE_MAX pixels either way.
bool SetFramePlacement(QWidget* w, const WindowPlacement& p);
