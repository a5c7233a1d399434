#pragma once
// The start-up loader and shut-down.
//
// StartUp creates and loads every global object of the running program, in a fixed order, on
// the user-interface thread before the worker threads start: race start time; variable table;
// the seven tables from the "polars" keys (written with their default files on a first run);
// waypoint store paths; instrument-system manager for the system kept in "instrsys.d"; user
// variables; navigation state; tidal diamonds and tide ports; current server; minimiser work
// area; data log; wind averages; two-boat link; laser input; log definition; laser plot data;
// magnetic model. Every failure is reported by the loader that meets it and start-up goes on.
//
// ShutDown releases them in a fixed order after the worker threads have stopped.

#include <string>

void StartUp();
void ShutDown();

/// Sets g_raceStartTime from "starttimeutc.d" ("year month day hour minute second", UTC), or to
/// the present time when the file does not hold six numbers; a missing file is created holding
/// the present time.
void LoadRaceStartTime();

/// Puts every position record at the first route waypoint, chooses the position in use, and
/// reads the first three lines of "j_nav31.d": boat length and laser-to-bow distance; magnetic
/// variation, position source, current source variables and current update minutes; manual
/// current rate and direction and the route step of the active waypoint.
void LoadNavigationState();

/// True when the outside current server's entry point is bound (defined with the plan
/// set-up document, which asks it too).
bool IsCurrentServerLoaded();
