/*
 * Gives the chart plot test layers of every kind it creates, all writing into one CallLog, so a
 * test can read back which operations reached which layer and in what order.
 * RECORDING_LAYER_OPERATIONS supplies the shared overrides and fields to classes that derive from
 * different bases. RecordingSetup hands the plot a factory that logs each creation and picks the
 * class by slot index. The chart layer also answers projection and zoom queries with fixed
 * arithmetic, and its flags let a test choose whether it opens a display, accepts a view, sets a
 * zoom or fails a conversion.
 */
#pragma once
// Layers that record every call the chart plot makes on them, for the tests of the plot's
// passes and navigation. Every record goes into one shared log as "<operation> <index>".
#include <memory>
#include <string>
#include <vector>

#include "ChartLayer.h"
#include "ChartPlot.h"
#include "PlanningLayers.h"
#include "PlotLayer.h"

// Holds the calls as text in the order they were made; every layer made by RecordingSetup writes
// to the same log.
struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& what, int index) { calls.push_back(what + " " + std::to_string(index)); }
    /// The calls of one operation, as layer indices in order.
    std::vector<int> Of(const std::string& what) const {
        std::vector<int> out;
        for (const auto& c : calls)
            if (c.rfind(what + " ", 0) == 0) out.push_back(std::stoi(c.substr(what.size() + 1)));
        return out;
    }
};

// This is a macro rather than a base class because the recording layers derive from different
// bases. log is borrowed, not owned, and must outlive the layer. replayTimes keeps the sample time
// of the begin and of each step, in the order they arrive.
#define RECORDING_LAYER_OPERATIONS                                                   \
    void Draw() override { log->Add("Draw", Index()); }                              \
    void ReplayBegin(ReplaySample* s) override {                                     \
        log->Add("ReplayBegin", Index());                                            \
        replayTimes.push_back(s->time);                                              \
    }                                                                                \
    void ReplayStep(ReplaySample* s) override {                                      \
        log->Add("ReplayStep", Index());                                             \
        replayTimes.push_back(s->time);                                              \
    }                                                                                \
    void ReplayEnd() override { log->Add("ReplayEnd", Index()); }                    \
    void DrawTransient() override { log->Add("DrawTransient", Index()); }            \
    void Update() override { log->Add("Update", Index()); }                          \
    CallLog* log = nullptr;                                                          \
    std::vector<int> replayTimes;

class RecordingLayer : public PlotLayer {
public:
    RecordingLayer(ChartPlot* owner, const char* name, int index, CallLog* l)
        : PlotLayer(owner, name, index) { log = l; }
    RECORDING_LAYER_OPERATIONS
};

class RecordingBoatLayer : public BoatLayerBase {
public:
    RecordingBoatLayer(ChartPlot* owner, const char* name, int index, CallLog* l)
        : BoatLayerBase(owner, name, index) { log = l; }
    RECORDING_LAYER_OPERATIONS
    void PrepareOutline() override { log->Add("PrepareOutline", Index()); }
    void ReleaseBackground() override { log->Add("ReleaseBackground", Index()); }
    void EraseBoat() override { log->Add("EraseBoat", Index()); }
};

class RecordingLimitsLayer : public LimitLaylinesLayerBase {
public:
    RecordingLimitsLayer(ChartPlot* owner, const char* name, int index, CallLog* l)
        : LimitLaylinesLayerBase(owner, name, index) { log = l; }
    RECORDING_LAYER_OPERATIONS
    void Sample() override { log->Add("Sample", Index()); }
};

/// A chart source with a display, drawing nothing: its own projection is a plain scaling
/// around a fixed centre so that tests can tell its answers from the plot's.
class RecordingChartLayer : public ChartLayer {
public:
    RecordingChartLayer(ChartPlot* owner, const char* name, int index, CallLog* l)
        : ChartLayer(owner, name, index) { log = l; }
    RECORDING_LAYER_OPERATIONS
    void Open(ChartWindowHandle, ChartRect) override {
        log->Add("Open", Index());
        // With withDisplay cleared, Open still logs the call but leaves display as it was.
        if (withDisplay) display = this;
    }
    // Uses 600 position units per pixel, with latitude negated so north is up: latitude 6000,
    // longitude 1200 gives (2, -10). The division truncates toward zero.
    int PosToWin(position p, int* x, int* y) override {
        *x = p.Lon() / 600;
        *y = -p.Lat() / 600;
        return 1;
    }
    int WinToPos(position* out, int x, int y) override {
        // A failed conversion leaves *out untouched.
        if (failWinToPos) return 0;
        *out = position(-y * 600, x * 600);
        return 1;
    }
    int FixZoom(ChartRect, position, position, float* scale) override {
        // Refuses unless takesView is set; once it accepts, it always reports a scale of 10.
        if (!takesView) return 0;
        *scale = 10.0f;
        return 1;
    }
    int ZoomIn(ChartRect*, ChartRect*, position* boatEnd, position* markEnd, float*) override {
        // Fixed ends let a test see that they came from this layer and not from the plot.
        if (!setsZoom) return 0;
        *boatEnd = position(1000, 1000);
        *markEnd = position(2000, 2000);
        return 1;
    }
    // By default the layer opens a display, refuses views, sets no zoom and converts successfully.
    bool withDisplay = true;
    bool takesView = false;
    bool setsZoom = false;
    bool failWinToPos = false;
};

/// The plot's set-up with recording layers in every slot.
inline ChartPlotSetup RecordingSetup(CallLog* log) {
    ChartPlotSetup setup;
    // The lambda keeps the log pointer, so the log must outlive the plot and every layer it makes.
    // Create is logged before the layer is built.
    setup.makeLayer = [log](ChartPlot& owner, int index,
                            const char* name) -> std::unique_ptr<PlotLayer> {
        log->Add("Create", index);
        // The chart, boat and limit-laylines slots get their own classes; every other slot gets a
        // plain RecordingLayer.
        if (index == kChartLayerIndex)
            return std::make_unique<RecordingChartLayer>(&owner, name, index, log);
        if (index == kBoatLayer)
            return std::make_unique<RecordingBoatLayer>(&owner, name, index, log);
        if (index == kLimitLaylinesLayer)
            return std::make_unique<RecordingLimitsLayer>(&owner, name, index, log);
        return std::make_unique<RecordingLayer>(&owner, name, index, log);
    };
    return setup;
}
