/*
 * Finds a root with a clamped secant method and a minimum with a bracket-then-parabola search.
 * Minimise keeps its state in a BracketMinimiser work area. Bracket finds three points X1 < X2 <
 * X3 whose middle value is the lowest. Each loop then puts a parabola through them, evaluates its
 * vertex V, and lets UpdateBracket narrow the three points around the lowest values. Results go
 * out through optional pointers, and status tells convergence, iteration limit, flat function or a
 * missing work area apart.
 */
#include "Solvers.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<BracketMinimiser> g_minimiser;

namespace {

// How often the bracketing step may double: far beyond any sensible search (2^60 steps), and
// enough to end on a function that is flat or keeps falling.
constexpr int kMaxExpansions = 60;

template <typename T>
void SetIf(T* out, T value) {
    if (out != nullptr) *out = value;
}

// Brackets a minimum from x0 in the work area; false when the function does not rise again
// within the expansion limit (the lowest point seen is then in B, Fb).
bool Bracket(BracketMinimiser& w, float x0, float s) {
    const SolverFunction& f = w.function;
    w.step = s;
    w.Fa = f(x0);
    w.Fb = f(x0 + s);
    w.A = x0;
    w.B = x0 + s;
    if (w.Fa < w.Fb) {
        // Uphill this way: try the other side.
        w.step = s = -s;
        w.C = x0 + s;
        w.Fc = f(w.C);
        // Both neighbours are higher, so x0 is already the lowest middle point and no expansion is
        // needed.
        if (w.Fa < w.Fc) {
            w.X1 = x0 + s, w.X2 = x0, w.X3 = x0 - s;
            w.F1 = w.Fc, w.F2 = w.Fa, w.F3 = w.Fb;
            if (w.X1 > w.X3) {  // a negative starting step
                std::swap(w.X1, w.X3);
                std::swap(w.F1, w.F3);
            }
            return true;
        }
        w.B = w.C;
        w.Fb = w.Fc;
    }

    for (int expansions = 0;; ++expansions) {
        // The step doubles and each new point is taken from B. For example, with s 1 from B 1, C
        // is 3, then 7, then 15.
        w.step = s = 2 * s;
        w.C = w.B + s;
        w.Fc = f(w.C);
        // The search ends on overflow, a NaN value, or when the expansion limit is reached.
        if (!std::isfinite(w.C) || std::isnan(w.Fc) || expansions >= kMaxExpansions) return false;
        if (!(w.Fb >= w.Fc)) break;
        w.A = w.B, w.Fa = w.Fb;
        w.B = w.C, w.Fb = w.Fc;
    }

    // The midpoint splits the widest gap, B to C, and whichever of B and M is lower becomes the
    // middle point. This keeps X1 < X2 < X3 for either sign of the step.
    w.M = (w.B + w.C) / 2;
    w.Fm = f(w.M);
    const bool lower = w.Fm < w.Fb;
    if (s >= 0) {
        if (lower)
            w.X1 = w.B, w.F1 = w.Fb, w.X2 = w.M, w.F2 = w.Fm, w.X3 = w.C, w.F3 = w.Fc;
        else
            w.X1 = w.A, w.F1 = w.Fa, w.X2 = w.B, w.F2 = w.Fb, w.X3 = w.M, w.F3 = w.Fm;
    } else {
        if (lower)
            w.X1 = w.C, w.F1 = w.Fc, w.X2 = w.M, w.F2 = w.Fm, w.X3 = w.B, w.F3 = w.Fb;
        else
            w.X1 = w.M, w.F1 = w.Fm, w.X2 = w.B, w.F2 = w.Fb, w.X3 = w.A, w.F3 = w.Fa;
    }
    return true;
}

void SetBracket(BracketMinimiser& w, float x1, float f1, float x2, float f2, float x3, float f3) {
    w.X1 = x1, w.F1 = f1;
    w.X2 = x2, w.F2 = f2;
    w.X3 = x3, w.F3 = f3;
}

// Narrows the bracket with the vertex V (value FV).
void UpdateBracket(BracketMinimiser& w) {
    const SolverFunction& f = w.function;
    if (w.V > w.X2) {
        // A vertex more than a fifth of the nearer gap away from X2 simply replaces a point. A
        // vertex closer than that would shrink the bracket very little, so an extra bisection
        // point T (and possibly U) is evaluated instead.
        if (std::fabs(w.X2 - w.V) > 0.2f * std::fabs(w.X2 - w.X3)) {
            if (w.FV > w.F2 || w.FV > w.F3)
                w.X3 = w.V, w.F3 = w.FV;
            else
                SetBracket(w, w.X2, w.F2, w.V, w.FV, w.X3, w.F3);
        } else if (w.FV > w.F2) {
            w.T = (w.X1 + w.X2) / 2;
            w.FT = f(w.T);
            if (w.FT <= w.F2)
                SetBracket(w, w.X1, w.F1, w.T, w.FT, w.X2, w.F2);
            else
                SetBracket(w, w.T, w.FT, w.X2, w.F2, w.V, w.FV);
        } else {
            w.T = (w.X3 + w.V) / 2;
            w.FT = f(w.T);
            if (w.FV <= w.FT) {
                SetBracket(w, w.X2, w.F2, w.V, w.FV, w.T, w.FT);
            } else {
                w.U = (w.X3 + w.T) / 2;
                w.FU = f(w.U);
                if (w.FU <= w.FT)
                    SetBracket(w, w.T, w.FT, w.U, w.FU, w.X3, w.F3);
                else
                    SetBracket(w, w.V, w.FV, w.T, w.FT, w.U, w.FU);
            }
        }
        return;
    }
    if (std::fabs(w.X2 - w.V) > 0.2f * std::fabs(w.X1 - w.X2)) {
        if (w.FV > w.F1 || w.FV > w.F2)
            w.X1 = w.V, w.F1 = w.FV;
        else
            SetBracket(w, w.X1, w.F1, w.V, w.FV, w.X2, w.F2);
    } else if (w.FV > w.F2) {
        w.T = (w.X2 + w.X3) / 2;
        w.FT = f(w.T);
        if (w.FT <= w.F2)
            SetBracket(w, w.X2, w.F2, w.T, w.FT, w.X3, w.F3);
        else
            SetBracket(w, w.V, w.FV, w.X2, w.F2, w.T, w.FT);
    } else {
        w.T = (w.X1 + w.V) / 2;
        w.FT = f(w.T);
        if (w.FT >= w.FV) {
            SetBracket(w, w.T, w.FT, w.V, w.FV, w.X2, w.F2);
        } else {
            w.U = (w.X1 + w.T) / 2;
            w.FU = f(w.U);
            if (w.FU <= w.FT)
                SetBracket(w, w.X1, w.F1, w.U, w.FU, w.T, w.FT);
            else
                SetBracket(w, w.U, w.FU, w.T, w.FT, w.V, w.FV);
        }
    }
}

}  // namespace

void SecantSolver(const SolverFunction& f, const SolverConverged& converged, float x0, float x1,
                  int maxIterations, float* x, float* fx, int* iterations, int* status) {
    float a = x0, b = x1;
    float fa = f(a), fb = f(b);
    // Each new estimate may fall at most e, the first gap, outside the current pair. This stops a
    // nearly flat secant from jumping far away.
    const float e = std::fabs(x1 - x0);
    bool replaceA = true;
    float last = b, fLast = fb;
    int n = 0;
    int result;
    for (;;) {
        // The secant slope is almost zero here, and dividing by it would throw the estimate out of
        // range.
        if (std::fabs(fb - fa) <= 1e-7f) {
            result = kSolverFlat;
            break;
        }
        const float low = std::min(a, b) - e, high = std::max(a, b) + e;
        if (replaceA) {
            // The new value is the zero of the line through the two points. For example, a 0 with
            // fa -1 and b 2 with fb 1 give 0 - (-1)(2)/2 = 1.
            a = std::clamp(a - fa * (b - a) / (fb - fa), low, high);
            fa = f(a);
            last = a, fLast = fa;
        } else {
            b = std::clamp(b - fb * (b - a) / (fb - fa), low, high);
            fb = f(b);
            last = b, fLast = fb;
        }
        // The two ends are replaced in turn, so neither point goes stale.
        replaceA = !replaceA;
        ++n;
        if (converged(a, b)) {
            result = kSolverConverged;
            break;
        }
        // >=, not ==: a limit of 0 or less must not run for ever.
        if (n >= maxIterations) {
            result = kSolverIterationLimit;
            break;
        }
    }
    SetIf(x, last);
    SetIf(fx, fLast);
    SetIf(iterations, n);
    SetIf(status, result);
}

void Minimise(const SolverFunction& f, const SolverConverged& converged, float x0, float step,
              int maxIterations, float* x, float* fx, int* iterations, BracketMinimiser* work,
              int* status) {
    if (work == nullptr) {
        SetIf(status, kSolverNoWorkArea);
        return;
    }
    BracketMinimiser& w = *work;
    w.function = f;
    if (!Bracket(w, x0, step)) {
        // Flat, or falling for as far as the search goes: the lowest point seen.
        w.V = w.Fb <= w.Fa ? w.B : w.A;
        w.FV = w.Fb <= w.Fa ? w.Fb : w.Fa;
        SetIf(x, w.V);
        SetIf(fx, w.FV);
        SetIf(iterations, 0);
        SetIf(status, kSolverIterationLimit);
        return;
    }

    int i = 0;
    for (;; ++i) {
        const float x1 = w.X1, x2 = w.X2, x3 = w.X3;
        const float numerator =
            (x2 * x2 - x3 * x3) * w.F1 + (x3 * x3 - x1 * x1) * w.F2 + (x1 * x1 - x2 * x2) * w.F3;
        const float denominator = w.F1 * (x2 - x3) + w.F2 * (x3 - x1) + w.F3 * (x1 - x2);
        // This is the vertex of the parabola through the three points. For example, x 0, 1, 2 with
        // values 1, 0, 1 give numerator -4 and denominator -2, so V is 0.5 × 2 = 1.
        w.V = 0.5f * numerator / denominator;
        if (!std::isfinite(w.V)) {
            // The three points lie on a line (a flat bottom narrowed to float resolution):
            // the middle point is as good as it gets.
            w.V = w.X2;
            w.FV = w.F2;
            break;
        }
        w.FV = f(w.V);
        // Convergence compares function values (F2 against FV), not positions. The limit is tested
        // only after V is evaluated, so the result is always a vertex that has been evaluated.
        if (converged(w.F2, w.FV) || i >= maxIterations) break;
        UpdateBracket(w);
    }
    // Reaching the limit reports the iteration limit, even when the values converged on that same
    // pass.
    SetIf(status, i >= maxIterations ? kSolverIterationLimit : kSolverConverged);
    SetIf(iterations, i);
    SetIf(x, w.V);
    SetIf(fx, w.FV);
}
