#pragma once
// A window's placement as the desktop framework reports it and as the layout files keep it:
// 44 bytes, little-endian int32 fields (length, flags, show command, minimised and maximised
// corners, normal rectangle). The frames map it to a Qt window's normal geometry and shown state.

#include <cstdint>

#include "WinRect.h"

/// Show commands kept in a placement.
enum ShowCommand : int32_t {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_RESTORE = 9,
};
/// Placement flag: a minimised window comes back maximised.
inline constexpr int32_t WPF_RESTORETOMAXIMIZED = 2;

using PlacementPoint = POINT;
using PlacementRect = RECT;

struct WindowPlacement {
    int32_t length = 44;  ///< size of the record in bytes
    int32_t flags = 0;    ///< WPF_RESTORETOMAXIMIZED or 0
    int32_t showCmd = SW_SHOWNORMAL;
    PlacementPoint minPosition;
    PlacementPoint maxPosition;
    PlacementRect normalPosition;  ///< the restored window's rectangle, pixels
};
static_assert(sizeof(WindowPlacement) == 44, "window placement is a 44-byte record");
