#pragma once
// What the performance calculations and dead reckoning take from the maths library and the
// waypoints: the boat and mark positions, the shared solvers, the special variable numbers.

#include "Position.h"
#include "Solvers.h"

/// The active waypoint's position.
position MarkPosition();
/// The position in use (the GPS fix or the estimated position).
position CurrentBoatPosition();
/// True when the position in use is the GPS fix.
bool GpsFixInUse();

/// Minimise with the shared work area; false when there is none or the search gave no number.
bool MinimiseWithSharedWorkArea(const SolverFunction& f, const SolverConverged& converged,
                                float x0, float step, int maxIterations, float* x, float* fx);
/// SecantSolver; false when the secant was flat from the start or gave no number.
bool SolveWithSecant(const SolverFunction& f, const SolverConverged& converged, float x0,
                     float x1, int maxIterations, float* x);

/// The variable number of [newvars] entry 0 to 19; -1 for any other entry.
int NewVariable(int entry);
