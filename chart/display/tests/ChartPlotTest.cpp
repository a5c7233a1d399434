#include "ChartPlot.h"

#include <gtest/gtest.h>

#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "TestSupport.h"
#include "Waypoint.h"

namespace {

TEST(ChartPlotTest, SaveSettingsWritesTheThreeStateLinesAndKeepsTheRest) {
    TempDataFolder tmp;
    tmp.Write("j_nav31.d", "1 2\n3 4 5 6 7\n8 9 10\nplot line A\nplot line B\n");
    ResetNavPositions();
    ResetProcessingGlobals();
    g_boatLength = 42.5f;
    g_laserToBow = 38.0f;
    g_magVariation = -3.5f;
    g_currentPosition = &g_estimatedPosition;
    g_currentRateVariable = 34;
    g_currentDirectionVariable = 35;
    g_currentUpdateMinutes = 15.0f;
    g_navWaypoint.SetRouteIndex(4);

    ASSERT_TRUE(g_chartPlot.SaveSettings());
    // Variables 32 and 33 read as 0 without a variable table.
    EXPECT_EQ(tmp.Read("j_nav31.d"),
              "      42.5       38.0\n"
              " -3.5 1 34 35 15.0\n"
              " 0.000  0.000 4\n"
              "plot line A\nplot line B\n");

    ResetNavPositions();
    ResetProcessingGlobals();
    ResetRaceGlobals();
    ResetNavWaypoint();
    g_magVariation = 0.0f;
}

}  // namespace
