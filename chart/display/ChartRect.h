#pragma once
// A window rectangle in pixels: left, top, right, bottom (right and bottom are the first
// pixels outside, as the window's client rectangle gives them).
#include <cstdint>
#include <utility>

struct ChartRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    /// Left not greater than right, top not greater than bottom.
    ChartRect Normalized() const {
        ChartRect r = *this;
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        return r;
    }
    bool operator==(const ChartRect&) const = default;
};
