#pragma once
// A node of a hand-made wind or current mesh: a speed and a direction at a position, with the
// window point where it was placed and its serial number. 52 bytes as the node files keep it
// (MeshFiles.h).
#include <cstdint>

#include "Position.h"

struct MeshNode {
    int32_t screenX = 0;     ///< window x where the node was placed (kept for the file)
    int32_t screenY = 0;
    float direction = 0.0f;  ///< degrees true, 0 to below 360
    float speed = 0.0f;      ///< knots
    position pos;            ///< where the node is
    int32_t serial = 0;      ///< the node counter's value when the node was added
};
static_assert(sizeof(MeshNode) == 52, "a node is its 52-byte file record");
