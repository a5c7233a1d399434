/*
 * Adapters between the performance code and the waypoint, position and solver modules. They supply
 * the mark and boat positions and wrap the shared solvers so that callers get a single success
 * flag.
 */
#include "NavigationInputs.h"

#include <cmath>

#include "NavPositions.h"
#include "VariableTable.h"
#include "Waypoint.h"

position MarkPosition() { return static_cast<const position&>(g_navWaypoint); }

position CurrentBoatPosition() {
    const fineposition* p = g_currentPosition.load();
    // With no position in use, a default-constructed position is returned.
    return p ? position(*p) : position();
}

bool GpsFixInUse() { return g_currentPosition.load() == &g_gpsPosition; }

bool MinimiseWithSharedWorkArea(const SolverFunction& f, const SolverConverged& converged,
                                float x0, float step, int maxIterations, float* x, float* fx) {
    if (!g_minimiser) return false;
    int iterations = 0, status = 0;
    Minimise(f, converged, x0, step, maxIterations, x, fx, &iterations, g_minimiser.get(), &status);
    // Fails on a missing work area or a non-finite answer, even when the search ran.
    return status != kSolverNoWorkArea && std::isfinite(*x) && std::isfinite(*fx);
}

bool SolveWithSecant(const SolverFunction& f, const SolverConverged& converged, float x0,
                     float x1, int maxIterations, float* x) {
    float fx = 0;
    int iterations = 0, status = 0;
    SecantSolver(f, converged, x0, x1, maxIterations, x, &fx, &iterations, &status);
    return status != kSolverFlat && std::isfinite(*x);
}

int NewVariable(int entry) {
    if (entry < 0 || entry >= kNewVarCount) return -1;
    return g_newVars[entry];
}
