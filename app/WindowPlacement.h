#pragma once
// The window placement record as the desktop framework reports a window's position and state:
// 44 bytes, little-endian int32 fields. The frames map it to a Qt sub-window's normal geometry
// and shown state.

#include <cstdint>

struct PlacementPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct PlacementRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct WindowPlacement {
    int32_t length = 44;   ///< size of the record in bytes
    int32_t flags = 0;     ///< 2 when the window is to be restored maximised
    int32_t showCmd = 1;   ///< kShowNormal, kShowMinimized, kShowMaximized
    PlacementPoint minPosition;
    PlacementPoint maxPosition;
    PlacementRect normalPosition;  ///< the restored window's rectangle, pixels
};
static_assert(sizeof(WindowPlacement) == 44, "window placement is a 44-byte record");

/// Show commands used in a placement.
inline constexpr int32_t kShowNormal = 1;
inline constexpr int32_t kShowMinimized = 2;
inline constexpr int32_t kShowMaximized = 3;
