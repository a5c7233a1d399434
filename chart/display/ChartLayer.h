#pragma once
// The chart layer: index 3 of the layer table, the chart itself. Every chart source (vector
// charts, the outside chart libraries, geo-referenced images, raster charts) derives from
// ChartLayer and overrides what it can do; the plot calls the operations below and falls back
// on its own plain projection whenever a view operation returns 0.
//
// The view ends are the plot's two reference positions (boat end and mark end) and scale its
// pixels per nautical mile; they are passed by address so that a source can replace them.
// A source whose set-up failed keeps display null and is never drawn.
#include <cstdint>

#include "ChartRect.h"
#include "PlotLayer.h"

class QPainter;

/// An opaque window handle (the chart view's widget) passed through to a chart source.
using ChartWindowHandle = void*;

class ChartLayer : public PlotLayer {
public:
    /// display null, chartWindow, zoomedFull and viewFromChart 0.
    ChartLayer(ChartPlot* owner, const char* name, int index) : PlotLayer(owner, name, index) {}

    /// Creates and initialises the chart display for the chart view and its client rectangle.
    /// Called once, by ChartPlot::OpenChart.
    virtual void Open(ChartWindowHandle view, ChartRect client) = 0;
    /// Draws the chart into the painter (ChartPlot::RenderChart calls it at the end of Draw).
    virtual void Render(QPainter* dc) { (void)dc; }
    /// Window pixel of p; non-zero on success.
    virtual int PosToWin(position p, int* x, int* y) = 0;
    /// Position under the window pixel; 0 when the pixel is outside the chart.
    virtual int WinToPos(position* out, int x, int y) = 0;
    /// Shows the whole chart and gives the new view ends and scale.
    virtual void ZoomFull(ChartRect* client, position* boatEnd, position* markEnd, float* scale) {
        (void)client, (void)boatEnd, (void)markEnd, (void)scale;
    }
    /// Zooms to the dragged box; non-zero when the source set the view.
    virtual int ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd,
                       float* scale) {
        (void)client, (void)box, (void)boatEnd, (void)markEnd, (void)scale;
        return 0;
    }
    /// The chart's natural scale; non-zero when the source set the view.
    virtual int Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd, float* scale) {
        (void)client, (void)boatEnd, (void)markEnd, (void)scale;
        return 0;
    }
    /// Lets the user pick a chart and shows it.
    virtual int SelectChart(ChartRect* client, position* boatEnd, position* markEnd,
                            float* scale) {
        (void)client, (void)boatEnd, (void)markEnd, (void)scale;
        return 0;
    }
    /// Moves the view by move (from the ground point under the end of the drag to the one under
    /// its start); 0 lets the plot move the view ends itself.
    virtual int Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
                    float* scale) {
        (void)client, (void)move, (void)boatEnd, (void)markEnd, (void)scale;
        return 0;
    }
    /// Reads back the view after the user worked in an outside chart window.
    virtual int ReadBackView(ChartRect* client, position* boatEnd, position* markEnd,
                             float* scale) {
        (void)client, (void)boatEnd, (void)markEnd, (void)scale;
        return 0;
    }
    /// Shows an area holding both positions in the client rectangle and gives the scale;
    /// non-zero when the chart took the view, 0 to let the plot fit its plain projection.
    virtual int FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) = 0;
    /// No source acts on it.
    virtual void SpareHook(int value) { (void)value; }
    /// "&update chart folio".
    virtual int UpdateFolio() { return 0; }
    /// Non-zero while a raster chart or an image is shown in place of the source's own chart.
    virtual int RasterShown() { return 0; }
    /// Non-zero while an image is in use as the chart.
    virtual int ImageShown() { return 0; }
    virtual int SetUseMapTech(int on) { (void)on; return 0; }
    virtual int UsesMapTech() { return 0; }
    virtual int SetShowMapTechOutlines(int on) { (void)on; return 0; }
    virtual int ShowsMapTechOutlines() { return 0; }
    /// "use Ima&ge as chart ..."; non-zero makes the view zoom the chart full.
    virtual int UseImageAsChart(ChartWindowHandle view) { (void)view; return 0; }
    /// After a paint, captures the drawn view for a pending image warp (null: the warp is done).
    virtual int WarpCapture(ChartWindowHandle window) { (void)window; return 0; }
    /// "&warp image" while the warped image is shown.
    virtual int StartWarp() { return 0; }
    /// The source's options dialog.
    virtual void ShowOptions() {}
    /// The view's client size changed.
    virtual void SetWindowSize(int cx, int cy) { (void)cx, (void)cy; }
    /// Called by the plot after every fit of the projection.
    virtual void ViewFitted() {}

    void ClearZoomedFull() { zoomedFull = 0; }
    bool HasDisplay() const { return display != nullptr; }

    void* display = nullptr;    ///< the source's display object; null when set-up failed
    int32_t chartWindow = 0;    ///< handle of an outside child chart window, 0 for most sources
    int32_t zoomedFull = 0;     ///< set by a source when it zoomed to the whole chart
    int32_t viewFromChart = 0;  ///< the source chose the view; the next FixZoom keeps it
};
