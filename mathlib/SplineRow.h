#pragma once
// One row of a spline table: a smooth curve of a value against the true wind angle (degrees,
// 0 to 180), made of cubic segments between knots. Each knot keeps the coefficients of the
// segment that starts at it: value, slope (per degree), second and third derivative.
//
// The row kinds differ only in how the (value, angle) pairs of a table file row become knots
// and slopes (Fit).

#include "FloatMatrix.h"

#include <vector>

class SplineRow {
public:
    /// A row of count knots, all zero.
    explicit SplineRow(int count);
    virtual ~SplineRow() = default;
    SplineRow(const SplineRow&) = default;
    SplineRow& operator=(const SplineRow&) = default;

    /// Turns the (value, angle) pairs of one file row into the curve. The row kind decides how
    /// many pairs it reads; the base does nothing.
    virtual void Fit(const float* pairs);

    /// The curve at angle (degrees): the end knots' values outside the knots, no extrapolation.
    float ValueAt(float angle) const;
    /// side 1: the beat knot (knot 1); any other side: the run knot (knot count - 2).
    void Optimum(int side, float* angle, float* value) const;
    /// The segment that starts at knot i, dx degrees past the knot.
    float EvalSegment(int i, float dx) const;

    int Count() const { return m_count; }
    /// Knot i's angle (degrees), value and slope (per degree), for the polar editor.
    float* X(int i) { return &m_knots[static_cast<std::size_t>(i)]; }
    float* Y(int i) { return &m_coefficients.At(i, 0); }
    float* Slope(int i) { return &m_coefficients.At(i, 1); }
    /// The same as values.
    float KnotAngle(int i) const { return m_knots[static_cast<std::size_t>(i)]; }
    float KnotValue(int i) const { return m_coefficients.At(i, 0); }
    float KnotSlope(int i) const { return m_coefficients.At(i, 1); }

protected:
    /// End conditions of Solve.
    enum EndCondition { kNotAKnot = 0, kOneSlopeGiven = 1, kTwoSlopesGiven = 2 };

    /// Moves knots that are not at least 1 degree below their successor to 1 degree below it,
    /// with the successor's value, working down from knot count - 2. doubleKnot is the index of
    /// the first knot of a double knot pair (which stays together), or -1.
    void OrderKnots(int doubleKnot);
    /// Finds the slopes of knots first..last that the end conditions leave open, so that the
    /// curve has a continuous second derivative at every inner knot.
    void Solve(int first, int last, int startCondition, int endCondition);
    /// End slopes for a curve whose inner slopes are set: a zero second derivative at the first
    /// knot and at the knot before the last.
    void HermiteFit();
    /// For the adjustment rows: knots 1 to count - 2 take the (value, angle) pairs with slope 0,
    /// knot 0 sits at 0 degrees and the last knot at 180 (their values are left to the caller).
    void PlaceFlatKnots(const float* pairs);
    /// Fills the second and third derivatives of every segment from the knots' values and slopes.
    void ComputeSegments();

private:
    int m_count = 0;
    std::vector<float> m_knots;
    FloatMatrix m_coefficients;  // count x 4
};
