/*
 * SetUp and TearDown both reset the same program globals, including magnetic variation and the
 * chart's waypoint-change flag, so values one test sets do not carry into the next. Plots are made
 * from RecordingSetup over the fixture's log, so layer calls land in log.calls.
 */
#pragma once
// The fixture of the chart plot's tests: a fresh data folder, every program global at its start
// value, and a plot whose layers record their calls.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "ChartPlot.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "RecordingLayers.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "Waypoint.h"
#include "WaypointStore.h"

constexpr int32_t kMinute = 6000;

class ChartPlotFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
    // Runs before and after each test, so a failed test does not leave changed globals behind.
    static void ResetGlobals() {
        ResetNavPositions();
        ResetProcessingGlobals();
        ResetRaceGlobals();
        ResetNavWaypoint();
        ResetVariableGlobals();
        ResetSplineTables();
        g_magVariation = 0.0f;
        g_waypointStore.changedForChart = 0;
    }
    std::unique_ptr<ChartPlot> MakePlot() {
        return std::make_unique<ChartPlot>(RecordingSetup(&log));
    }
    static void SetEnds(ChartPlot& plot, position mark, position boat, int mode = ViewBoatToMark) {
        plot.SetViewEnds(mark, boat, mode);
    }
    static std::pair<int, int> Pixel(ChartPlot& plot, const position& p) {
        int x = 0, y = 0;
        plot.PosToWin(p, &x, &y);
        return {x, y};
    }
    // The cast relies on the recording setup supplying a RecordingChartLayer as the chart layer.
    static RecordingChartLayer& Chart(ChartPlot& plot) {
        return *static_cast<RecordingChartLayer*>(plot.GetChartLayer());
    }

    TempDataFolder data;
    RecordingUi ui;
    CallLog log;
    // Fits to this 800x600 rect leave 528 by 728 pixels inside the 36-pixel margins.
    const ChartRect client{0, 0, 800, 600};
};
