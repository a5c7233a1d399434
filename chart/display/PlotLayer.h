#pragma once
// Layers of the chart plot. Everything the navigation chart window shows is drawn by a layer
// owned by the one ChartPlot, which keeps eighteen of them by index (LayerTable.h) and calls
// the visible ones in its draw passes. PlotLayer is the base of every layer; LineLayer the base
// of the layline and course-line layers. All drawing goes into g_currentDC (DrawContext.h).
//
// A layer that wants a point on screen sets its anchor (SetPosition) and asks the plot to
// project it (ChartPlot::Project / ProjectIfVisible); the result lands in screenX/screenY.
#include <cstdint>

#include "BaseObject.h"
#include "Position.h"

class ChartPlot;
class ReplaySample;

/// Bit 0 of PlotLayer::flags: the layer is on the plot's draw list. The other bits belong to
/// the layer classes.
constexpr int32_t kLayerVisible = 0x1;

class PlotLayer : public BaseObject {
public:
    static constexpr int kNameSize = 24;

    /// owner: the plot that owns the layer (not owned); name: the display name (at most 23
    /// characters are kept); index: the layer's place in the layer table (0 to 17).
    PlotLayer(ChartPlot* owner, const char* name, int index);
    ~PlotLayer() override = default;
    PlotLayer(const PlotLayer&) = delete;
    PlotLayer& operator=(const PlotLayer&) = delete;

    /// Full draw into g_currentDC.
    virtual void Draw() {}
    /// Start of the history replay; sample: the newest sample of the data log.
    virtual void ReplayBegin(ReplaySample* sample) { (void)sample; }
    /// One older sample of the replay.
    virtual void ReplayStep(ReplaySample* sample) { (void)sample; }
    /// End of the replay.
    virtual void ReplayEnd() {}
    /// The layer's figure drawn with an inverting raster operation: a second call removes it.
    virtual void DrawTransient() {}
    /// Incremental redraw after new data (the boat moved, a track grew).
    virtual void Update() {}

    int Index() const { return index; }
    const char* Name() const { return name; }
    ChartPlot* Owner() const { return owner; }
    void SetPosition(const position& p) { anchor = p; }
    const position& Anchor() const { return anchor; }
    int32_t ScreenX() const { return screenX; }
    int32_t ScreenY() const { return screenY; }
    void SetScreen(int32_t x, int32_t y) {
        screenX = x;
        screenY = y;
    }
    bool IsVisible() const { return (flags & kLayerVisible) != 0; }

    position anchor;          ///< scratch position to project
    ChartPlot* owner;         ///< not owned
    int32_t screenX = 0;      ///< window pixel of the last projected anchor, x to the right
    int32_t screenY = 0;      ///< y downwards
    int32_t flags = 0;        ///< kLayerVisible and the layer class's own bits
    int32_t index;            ///< place in the layer table
    char name[kNameSize] = {};
};

/// Base of the mark laylines, boat laylines and course line layers.
class LineLayer : public PlotLayer {
public:
    /// kind: 0 mark laylines, 1 boat laylines, 15 course line (kept, not used).
    LineLayer(ChartPlot* owner, const char* name, int index, int kind)
        : PlotLayer(owner, name, index), m_kind(kind) {}
    int Kind() const { return m_kind; }

private:
    int m_kind;
};

/// What the draw passes ask of the boat layer (index 10) besides the PlotLayer operations. The
/// boat layer derives from it; the defaults do nothing.
class BoatLayerBase : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    /// Turns the boat outline to the present heading and the screen rotation.
    virtual void PrepareOutline() {}
    /// Forgets the background saved under the last drawn boat.
    virtual void ReleaseBackground() {}
    /// Puts that background back, which removes the last drawn boat.
    virtual void EraseBoat() {}
};

/// What the update pass asks of the limits-laylines layer (index 16): record this second's
/// values, whether or not the layer is visible.
class LimitLaylinesLayerBase : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    virtual void Sample() {}
};
