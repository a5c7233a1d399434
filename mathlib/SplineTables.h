#pragma once
// The program's seven polar and adjustment tables, by table type:
//   0 navigation polar, 1 performance polar, 2 start polar, 3 wind angle adjustment,
//   4 wind speed adjustment, 5 start wind angle adjustment, 6 start wind speed adjustment.
// Usual files in the data folder: navpol.d, perfpol.d, startpol.d, adjwa.d, adjvt.d (the start
// adjustment tables default to the same two adjustment files). The start-up loader and the table
// commands load them; each has its own lock.

#include "AngleAdjustTable.h"
#include "PolarTable.h"
#include "SpeedAdjustTable.h"

extern PolarTable g_navPolar;
extern PolarTable g_perfPolar;
extern PolarTable g_startPolar;
extern AngleAdjustTable g_windAngleAdjust;
extern SpeedAdjustTable g_windSpeedAdjust;
extern AngleAdjustTable g_startWindAngleAdjust;
extern SpeedAdjustTable g_startWindSpeedAdjust;

/// The number of table types.
constexpr int kTableTypes = 7;

/// The global table of a type 0 to 6; nullptr for any other type.
SplineTable* TableOfType(int type);

/// Empties all seven tables (tests).
void ResetSplineTables();
