#include "ChartPlot.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "AtomicFile.h"
#include "DataFolder.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "VariableAccess.h"
#include "Waypoint.h"

ChartPlot g_chartPlot;

bool ChartPlot::SaveSettings() const {
    const auto file = DataFile("j_nav31.d");
    char lines[256];
    std::snprintf(lines, sizeof lines, "%10.1f %10.1f\n%5.1f %d %d %d %4.1f\n%6.3f %6.3f %d\n",
                  g_boatLength.load(), g_laserToBow.load(), g_magVariation.load(),
                  g_currentPosition.load() == &g_estimatedPosition ? 1 : 0,
                  g_currentRateVariable.load(), g_currentDirectionVariable.load(),
                  g_currentUpdateMinutes.load(), VariableValueOr(32, 0.0f),
                  VariableValueOr(33, 0.0f), g_navWaypoint.GetRouteIndex());
    std::string contents = lines;
    std::ifstream in(file);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i)
        if (i >= 3) contents += line + "\n";
    return WriteFileAtomically(file, contents);
}
