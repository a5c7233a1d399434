#pragma once
// The chart layer of chart source 2: the Euronav chart library draws the charts in a child
// chart window of its own, which the chart frame keeps behind the chart view; this layer starts
// the library's charting system, makes the chart window, and answers the chart plot by
// converting between positions and the library's points and by asking the library to show
// areas, centre, zoom and run its chart actions.
//
// Library points are int32 in 1e-7 degree: a position value (1/360000 degree) x
// 27.77777777777778, truncated toward zero, and back by division, truncated, the longitude
// then folded into [-64,800,000, 64,799,999].

#include <cstdint>
#include <functional>
#include <memory>

#include "OutsideChartLayer.h"
#include "Position.h"

/// What the layer needs of the program's windows. Each may be left empty.
struct EuronavFrame {
    /// The program's main window (the library's first main screen).
    std::function<void*()> mainWindow;
    /// The chart frame's host window for the outside chart window, from the chart view.
    std::function<void*(ChartWindowHandle view)> chartHost;
    /// Tells the chart view's frame the chart window it keeps sized with the view.
    std::function<void(ChartWindowHandle view, int32_t chartWindow)> attachChartWindow;
    /// Asks the program to close the charting system when it exits.
    std::function<void()> requestExit;
};

/// Its raster chart and photo sub-layers answer first: image, raster chart, then the library.
class EuronavLayer : public OutsideChartLayer {
public:
    EuronavLayer(ChartPlot* owner, const char* name, int index = 3);
    ~EuronavLayer() override;

    void Draw() override;
    void Open(ChartWindowHandle view, ChartRect client) override;
    void Render(QPainter* dc) override;
    int PosToWin(position p, int* x, int* y) override;
    int WinToPos(position* out, int x, int y) override;
    void ZoomFull(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    int ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd,
               float* scale) override;
    int Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    int SelectChart(ChartRect* client, position* boatEnd, position* markEnd,
                    float* scale) override;
    int Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
            float* scale) override;
    int ReadBackView(ChartRect* client, position* boatEnd, position* markEnd,
                     float* scale) override;
    int FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) override;
    void SpareHook(int value) override;
    int UpdateFolio() override;

    /// Library units of a position value, truncated toward zero.
    static int32_t ToLibrary(int32_t value);
    /// The position of a library point (longitude folded, latitude as it comes).
    static position FromLibrary(int32_t lon, int32_t lat);

    /// The library's mode: profile "Euronav"/"mode", default 0; outside 0 to 2 it is 2.
    int32_t mode = 0;

private:
    /// The window's pixel diagonal over the distance between the two ends.
    static float ScaleOf(const ChartRect& client, const position& a, const position& b);
    /// boatEnd and markEnd from the client rectangle's bottom-left and top-right pixels.
    int ClientCorners(const ChartRect& client, position* boatEnd, position* markEnd);

    bool started = false;  ///< the charting system started for this layer
};

/// The Euronav layer while one exists (the shoreline projects through it in chart source 2).
extern EuronavLayer* g_euronavLayer;

/// Installs the Euronav layer as the chart layer of chart source 2, with the program's windows.
void InstallEuronavChartLayer(EuronavFrame frame);
