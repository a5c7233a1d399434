#pragma once
// A window's placement as the layout files keep it: 44 bytes, little-endian, the layout the
// desktop platform reports for a window (length, flags, show command, minimised and maximised
// corners, normal rectangle).

#include <cstdint>

class QWidget;

// Show commands kept in a placement.
enum ShowCommand : int32_t {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_RESTORE = 9,
};
// Placement flag: a minimised window comes back maximised.
constexpr int32_t WPF_RESTORETOMAXIMIZED = 2;

struct FramePlacement {
    int32_t length = 44;
    int32_t flags = 0;
    int32_t showCmd = SW_SHOWNORMAL;
    int32_t minX = -1, minY = -1;
    int32_t maxX = -1, maxY = -1;
    int32_t left = 0, top = 0, right = 0, bottom = 0;  ///< normal rectangle, pixels
};
static_assert(sizeof(FramePlacement) == 44, "a stored placement is 44 bytes");

/// The placement of a top-level window or of an MDI child frame (its normal rectangle in its
/// MDI area's coordinates). False when w is null.
bool GetFramePlacement(const QWidget* w, FramePlacement& out);
/// Places w at the normal rectangle and shows it as the show command says (minimised,
/// maximised, normal; hidden for 0). False when w is null or the rectangle is empty.
bool SetFramePlacement(QWidget* w, const FramePlacement& p);
