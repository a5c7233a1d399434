/*
 * Fits and evaluates the cubic curves of a spline row. Each knot holds the value, first, second
 * and third derivative of the segment that starts at it, and EvalSegment sums them as a Taylor
 * polynomial. A row kind's Fit sets values and slopes through PlaceFlatKnots, OrderKnots, Solve or
 * HermiteFit. ComputeSegments must run last, because it derives the higher derivatives from the
 * finished values and slopes. Lookups then go through ValueAt.
 */
#include "SplineRow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// A negative count becomes an empty row, which ValueAt answers with 0.
SplineRow::SplineRow(int count)
    : m_count(count > 0 ? count : 0), m_knots(static_cast<std::size_t>(m_count), 0.0f),
      m_coefficients(m_count, 4) {}

void SplineRow::Fit(const float*) {}

float SplineRow::EvalSegment(int i, float dx) const {
    const float c0 = m_coefficients.At(i, 0);
    const float c1 = m_coefficients.At(i, 1);
    const float c2 = m_coefficients.At(i, 2);
    const float c3 = m_coefficients.At(i, 3);
    // c2 and c3 are derivatives, so they are divided by 2! and 3! here. With h = 10, values 0 to
    // 10 and both slopes 0: c2 = 0.6, c3 = -0.12, and dx = 10 gives 30 - 20 = 10.
    return c0 + dx * (c1 + dx * (c2 / 2.0f + dx * (c3 / 6.0f)));
}

float SplineRow::ValueAt(float angle) const {
    if (m_count == 0) return 0.0f;
    const int last = m_count - 1;
    if (angle < m_knots[0]) return KnotValue(0);
    if (angle > m_knots[static_cast<std::size_t>(last)]) return KnotValue(last);
    // The segment of the last knot at or before the angle.
    const auto above = std::upper_bound(m_knots.begin(), m_knots.end(), angle);
    // upper_bound finds the first knot above the angle, and the segment is the one before it. An
    // angle equal to the last knot leaves above at end, so the last knot's segment (c2 = c3 = 0)
    // gives its value.
    const int i = above == m_knots.end() ? last : static_cast<int>(above - m_knots.begin()) - 1;
    if (i < 0) return KnotValue(0);
    return EvalSegment(i, angle - m_knots[static_cast<std::size_t>(i)]);
}

void SplineRow::Optimum(int side, float* angle, float* value) const {
    if (m_count < 3) {
        *angle = 90.0f;
        *value = 0.0f;
        return;
    }
    const int k = side == 1 ? 1 : m_count - 2;
    *angle = KnotAngle(k);
    *value = KnotValue(k);
}

void SplineRow::OrderKnots(int doubleKnot) {
    // Works downward, so each knot is compared with a successor that is already in order. The last
    // knot is never moved.
    for (int k = m_count - 2; k >= 0; --k) {
        if (k == doubleKnot) {
            // The double knot stays one point: its first half follows the second wherever the
            // ordering has put it.
            *X(k) = KnotAngle(k + 1);
            *Y(k) = KnotValue(k + 1);
            continue;
        }
        // The negated test also moves a NaN angle. Example: angles 30, 30, 180 turn the first knot
        // into 29, with the second knot's value.
        if (!(KnotAngle(k) <= KnotAngle(k + 1) - 1.0f)) {
            *X(k) = KnotAngle(k + 1) - 1.0f;
            *Y(k) = KnotValue(k + 1);
        }
    }
}

namespace {

// Interval ending at knot j: h(j) = x(j) - x(j-1), d(j) = (y(j) - y(j-1)) / h(j).
struct Interval {
    double h;
    double d;
};

// Solves a small dense system a x = b in place (partial pivoting); false when singular.
bool SolveDense(std::vector<std::vector<double>>& a, std::vector<double>& b) {
    // Gaussian elimination with row swaps; back-substitution leaves the solution in b. A false
    // return leaves a and b partly reduced.
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (a[pivot][col] == 0.0 || !std::isfinite(a[pivot][col])) return false;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (std::size_t r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            if (f == 0.0) continue;
            for (std::size_t c = col; c < n; ++c) a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t c = i + 1; c < n; ++c) s -= a[i][c] * b[c];
        b[i] = s / a[i][i];
    }
    return true;
}

}  // namespace

void SplineRow::Solve(int first, int last, int startCondition, int endCondition) {
    if (first < 0 || last >= m_count || last - first < 1) return;
    // A condition counts the slopes already given at that end. Example: first 0, last 3, both ends
    // 1: unknowns are slopes 1 and 2, and slopes 0 and 3 are read as known.
    const int lo = first + std::clamp(startCondition, 0, 2);
    const int hi = last - std::clamp(endCondition, 0, 2);
    // Not-a-knot (0) leaves the end knot unknown, so its row uses the end equation below.
    if (hi < lo) return;
    // Not-a-knot needs two segments to join into one cubic.
    if ((startCondition == kNotAKnot || endCondition == kNotAKnot) && last - first < 2) return;

    auto interval = [&](int j) {
        const double h = static_cast<double>(KnotAngle(j)) - static_cast<double>(KnotAngle(j - 1));
        const double dy = static_cast<double>(KnotValue(j)) - static_cast<double>(KnotValue(j - 1));
        const double d = h != 0.0 ? dy / h : 0.0;
        return Interval{h, d};
    };
    const std::size_t n = static_cast<std::size_t>(hi - lo + 1);
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    std::vector<double> b(n, 0.0);
    // Adds coefficient c of slope k to equation row, moving known slopes to the right side.
    auto term = [&](std::size_t row, int k, double c) {
        if (k >= lo && k <= hi)
            a[row][static_cast<std::size_t>(k - lo)] += c;
        else
            b[row] -= c * KnotSlope(k);
    };
    for (int k = lo; k <= hi; ++k) {
        const std::size_t row = static_cast<std::size_t>(k - lo);
        if (k > first && k < last) {
            // Continuous second derivative at knot k.
            const Interval left = interval(k);
            const Interval right = interval(k + 1);
            // Slope form of a continuous second derivative: h(k+1)·s(k-1) + 2(h(k)+h(k+1))·s(k) +
            // h(k)·s(k+1) = 3(h(k+1)·d(k) + h(k)·d(k+1)).
            term(row, k - 1, right.h);
            term(row, k, 2.0 * (left.h + right.h));
            term(row, k + 1, left.h);
            b[row] += 3.0 * (right.h * left.d + left.h * right.d);
        } else {
            // Not-a-knot: the two segments at this end share one cubic (equal third derivative
            // at the knot between them).
            const int m = k == first ? first + 1 : last - 1;
            const Interval left = interval(m);
            const Interval right = interval(m + 1);
            const double l2 = left.h * left.h;
            const double r2 = right.h * right.h;
            term(row, m - 1, r2);
            term(row, m, r2 - l2);
            term(row, m + 1, -l2);
            b[row] += 2.0 * (r2 * left.d - l2 * right.d);
        }
    }
    // A singular system leaves every slope as it was.
    if (!SolveDense(a, b)) return;
    for (int k = lo; k <= hi; ++k)
        *Slope(k) = static_cast<float>(b[static_cast<std::size_t>(k - lo)]);
}

void SplineRow::HermiteFit() {
    if (m_count < 2) return;
    const int last = m_count - 1;
    const float h0 = KnotAngle(1) - KnotAngle(0);
    const float d0 = h0 != 0.0f ? (KnotValue(1) - KnotValue(0)) / h0 : 0.0f;
    *Slope(0) = (3.0f * d0 - KnotSlope(1)) / 2.0f;
    const float hl = KnotAngle(last) - KnotAngle(last - 1);
    const float dl = hl != 0.0f ? (KnotValue(last) - KnotValue(last - 1)) / hl : 0.0f;
    *Slope(last) = 3.0f * dl - 2.0f * KnotSlope(last - 1);
}

void SplineRow::PlaceFlatKnots(const float* pairs) {
    // Slopes are cleared even for rows too short to place knots.
    for (int k = 0; k < m_count; ++k) *Slope(k) = 0.0f;
    if (m_count < 2) return;
    *X(0) = 0.0f;
    *X(m_count - 1) = 180.0f;
    // Pair k-1 is stored value first, angle second. With 5 knots, knots 1 to 3 read pairs[0] to
    // pairs[5].
    for (int k = 1; k < m_count - 1; ++k) {
        *Y(k) = pairs[2 * (k - 1)];
        *X(k) = pairs[2 * (k - 1) + 1];
    }
}

void SplineRow::ComputeSegments() {
    for (int i = 0; i < m_count; ++i) {
        float c2 = 0.0f;
        float c3 = 0.0f;
        // The last knot has no segment after it, so its c2 and c3 stay 0. A zero-width segment
        // also gets 0, which keeps the division by h safe.
        if (i + 1 < m_count) {
            const float h = KnotAngle(i + 1) - KnotAngle(i);
            if (h != 0.0f) {
                const float d = (KnotValue(i + 1) - KnotValue(i)) / h;
                const float s0 = KnotSlope(i);
                const float s1 = KnotSlope(i + 1);
                c2 = 2.0f * (3.0f * d - 2.0f * s0 - s1) / h;
                c3 = 6.0f * (s0 + s1 - 2.0f * d) / (h * h);
            }
        }
        m_coefficients.At(i, 2) = c2;
        m_coefficients.At(i, 3) = c3;
    }
}
