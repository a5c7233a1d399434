#pragma once
// Where Cascade and Tile put the child windows of an MDI area. Each window has a useful size
// (its bars and a view that still shows something); the arrangements give every window at least
// that size where the area allows it, and never put a window past the area's edges.

#include <QRect>
#include <QSize>
#include <vector>

/// Cascade: windows offset by step pixels (right and down) in the order given, each as large as
/// the area less one step per further window, but not smaller than its useful size. A window
/// that would leave the area starts again at its top or left edge. Sizes are capped at the
/// area.
std::vector<QRect> CascadeRects(QSize area, const std::vector<QSize>& useful, int step);

/// Tile: windows in rows and columns filling the area without overlapping, as near a square grid
/// as the windows' useful widths allow (fewer columns when a column would be too narrow). A row
/// is as high as its tallest window needs and a window as wide as it needs, where the area has
/// room for that, and the rest is shared out equally; where it has not, the area is shared in
/// proportion to the needs.
std::vector<QRect> TileRects(QSize area, const std::vector<QSize>& useful);

/// Splits total into one part per need: each at least its need when the needs add up to no more
/// than total (the parts above an equal share keep their need, the others share the rest
/// equally), else in proportion to the needs. The parts add up to total.
std::vector<int> ShareOut(int total, const std::vector<int>& needs);
