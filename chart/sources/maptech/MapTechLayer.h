#pragma once
// The raster chart sub-layer of the outside chart sources: a chart layer that shows, for the
// corners the plot asks for, the most detailed raster chart of the folios that holds them. The
// sea chart and Euronav layers each own one and hand it the view while it shows a chart.
//
// display is non-null while the chart library is ready; the layer's visible flag means "a
// raster chart holds the view": set by every best-chart opening that found a chart, cleared by
// every one that did not. Without the library the layer does nothing and answers 0.

#include <cstdint>
#include <functional>
#include <memory>

#include "ChartLayer.h"

class MapTechChartSet;

class MapTechLayer : public ChartLayer {
public:
    /// Starts the chart library ("WARNING: Can't initialize MapTech chart system" when it
    /// cannot).
    MapTechLayer(ChartPlot* owner, const char* name, int index);
    ~MapTechLayer() override;

    /// The plot's chart rendering (the parent layer renders this one while it shows a chart).
    void Draw() override;
    /// Makes the chart set; view and client are not used.
    void Open(ChartWindowHandle view, ChartRect client) override;
    void Render(QPainter* dc) override;
    int PosToWin(position p, int* x, int* y) override;
    int WinToPos(position* out, int x, int y) override;
    void ZoomFull(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    /// The box's corners in the current chart, then the best chart for them.
    int ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd,
               float* scale) override;
    int Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    /// Moves both view ends by move, then the best chart for them.
    int Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd, float* scale) override;
    /// 1 and nothing else when the layer's own zoom chose the view; else the corners fitted to
    /// the window and the best chart for them.
    int FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) override;
    void SpareHook(int value) override { (void)value; }
    /// The "Update MapTech Folios" dialog; after "Update" the folios are read again and the
    /// result is 1, after "Cancel" (or without the dialog or the library) 0.
    int UpdateFolio() override;

    /// The best chart for the two view ends as they are.
    int ShowArea(ChartRect* client, position* boatEnd, position* markEnd, float* scale);
    /// Reads the folios again; 0 without a chart set.
    int LoadFolios();
    /// Non-zero while a folio tree is loaded.
    int HasFolios();
    /// The outlines of the charts over the box (1/360000 degree), projected through projecting.
    void DrawOutlines(QPainter* dc, int32_t west, int32_t north, int32_t east, int32_t south,
                      ChartLayer* projecting);

    bool LibraryReady() const { return display != nullptr; }
    /// Null before Open or without the library.
    MapTechChartSet* ChartSet() const { return chartSet.get(); }

private:
    /// The best chart for the box between the view ends; sets scale, the visible flag and
    /// (when fromChart) viewFromChart.
    int OpenBest(const ChartRect& client, const position& boatEnd, const position& markEnd,
                 float* scale, bool fromChart);

    std::unique_ptr<MapTechChartSet> chartSet;
};

/// The "Update MapTech Folios" dialog as the layers run it: 1 after "Update", 0 after "Cancel".
/// The dialogs' library installs it (InstallMapTechDialogs); without it UpdateFolio answers 0.
using MapTechFolioDialogRunner = std::function<int()>;
void SetMapTechFolioDialogRunner(MapTechFolioDialogRunner runner);
