#pragma once
// The contour lines of one gridded field in window pixels. The field comes as values and the
// window points of its grid points, both indexed [i][j] with i along the window's x direction
// (0 to R) and j along its y direction (0 to C). Each cell is split into four triangles about its
// centre (the mean of its corners), and each triangle is cut at every level, a multiple of the
// interval from the last multiple below the minimum to above the maximum. Highs and lows are the
// grid points that top or bottom the 4 x 4 block around them, away from the border. A value that
// is no number (NaN: a point without data) takes part in nothing: the triangles that touch it
// are not cut, the range is that of the other values, and no block that holds it has a high or
// a low.
#include <cstdint>
#include <vector>

#include "Array2D.h"

/// A contour segment, window pixels, in the order x1, x2, y1, y2.
struct ContourSegment {
    float x1, x2, y1, y2;
};

class FieldContour {
public:
    /// values and points: (R + 1) x (C + 1) cells; interval > 0 (a field with an interval of 0
    /// or less gives no segments).
    FieldContour(const Array2D<float>& values, const Array2D<ContourPoint>& points, int cellsC,
                 int cellsR, float interval);
    /// Appends every segment of the field.
    void Compute(std::vector<ContourSegment>* out) const;
    /// The contour levels: from the last multiple of the interval below the minimum (-1 x the
    /// interval for a minimum of 0 or less) to the first above the maximum, ceil((maximum -
    /// minimum) / interval) + 3 of them. Empty for an interval of 0 or less, for a field without
    /// cells, and for one whose range holds more levels than any window has pixels.
    std::vector<float> Levels() const;
    const std::vector<ContourPoint>& Highs() const { return m_highs; }
    const std::vector<ContourPoint>& Lows() const { return m_lows; }
    float Minimum() const { return m_minimum; }
    float Maximum() const { return m_maximum; }

private:
    struct Vertex {
        float value;
        ContourPoint at;
    };
    struct Triangle {
        Vertex v[3];
    };
    void Contour(const Triangle& t, const std::vector<float>& levels,
                 std::vector<ContourSegment>* out) const;

    std::vector<Triangle> m_triangles;
    std::vector<ContourPoint> m_highs, m_lows;
    float m_minimum = 0, m_maximum = 0, m_interval = 0;
};
