#pragma once
// One-dimensional solvers over float functions given as callbacks: a secant root finder and a
// minimiser that brackets a minimum and closes in on it by parabolic interpolation. The caller
// supplies a convergence test that decides when the answer is good enough.
//
// Status codes of both: 1 the convergence test accepted; 2 an iteration limit was reached (for
// Minimise also when no minimum could be bracketed: a flat or monotone function); 3 the secant
// through the last two points is flat (SecantSolver), or no work area was given (Minimise,
// which then sets nothing else).

#include <functional>
#include <memory>

using SolverFunction = std::function<float(float x)>;
/// SecantSolver: converged(a, b) with the latest pair of abscissae.
/// Minimise: converged(fMiddle, fVertex) with the bracket's middle value and the new vertex's.
using SolverConverged = std::function<bool(float, float)>;

constexpr int kSolverConverged = 1;
constexpr int kSolverIterationLimit = 2;
constexpr int kSolverFlat = 3;
constexpr int kSolverNoWorkArea = 3;

/// The minimiser's work area. Minimise sets every field before it reads it.
struct BracketMinimiser {
    SolverFunction function;
    float Fa = 0, Fb = 0, Fc = 0, Fm = 0;  ///< function values during bracketing
    float A = 0, B = 0, C = 0, M = 0;      ///< abscissae during bracketing
    float step = 0;                        ///< current bracketing step
    float X1 = 0, X2 = 0, X3 = 0;          ///< the bracket, F2 not above F1 and F3
    float V = 0;                           ///< the latest parabola vertex (the answer)
    float T = 0, U = 0;                    ///< probe points
    float F1 = 0, F2 = 0, F3 = 0;          ///< values at X1, X2, X3
    float FV = 0, FT = 0, FU = 0;          ///< values at V, T, U
};

/// The work area of the target calculations and the isochrone router, made by the start-up
/// loader and freed at exit; used from the user-interface thread only.
extern std::unique_ptr<BracketMinimiser> g_minimiser;

/// Root of f by secant steps from x0 and x1, each step clamped to at most |x1 - x0| beyond the
/// current pair. Sets x, fx (the latest point and its value), iterations and status.
void SecantSolver(const SolverFunction& f, const SolverConverged& converged, float x0, float x1,
                  int maxIterations, float* x, float* fx, int* iterations, int* status);

/// Minimum of f: brackets one from x0 with the given step (doubling it while f falls), then
/// refines by parabolas for at most maxIterations steps. Sets x, fx, iterations and status.
void Minimise(const SolverFunction& f, const SolverConverged& converged, float x0, float step,
              int maxIterations, float* x, float* fx, int* iterations, BracketMinimiser* work,
              int* status);
