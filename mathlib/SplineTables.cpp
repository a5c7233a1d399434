/*
 * Defines the seven global tables and maps each table type 0 to 6 to one of them, so code holding
 * only a type number can reach or clear any table.
 */
#include "SplineTables.h"

PolarTable g_navPolar;
PolarTable g_perfPolar;
PolarTable g_startPolar;
AngleAdjustTable g_windAngleAdjust;
SpeedAdjustTable g_windSpeedAdjust;
AngleAdjustTable g_startWindAngleAdjust;
SpeedAdjustTable g_startWindSpeedAdjust;

SplineTable* TableOfType(int type) {
    switch (type) {
    case 0: return &g_navPolar;
    case 1: return &g_perfPolar;
    case 2: return &g_startPolar;
    case 3: return &g_windAngleAdjust;
    case 4: return &g_windSpeedAdjust;
    case 5: return &g_startWindAngleAdjust;
    case 6: return &g_startWindSpeedAdjust;
    default: return nullptr;
    }
}

void ResetSplineTables() {
    // TableOfType has a case for every type below kTableTypes, so the pointer is never null here.
    for (int type = 0; type < kTableTypes; ++type) TableOfType(type)->Clear();
}
