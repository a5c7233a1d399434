#pragma once
// The sea chart layer: the chart of chart source 3, drawn by seachart's display (CM_Display)
// over the chart cells of the data folder. Two sub-layers can take the chart's place: a
// geo-referenced image (PhotoChartLayer) while one is in use, and a MapTech raster chart
// (MapTechLayer) while MapTech charts are in use and one covers the view. Every operation goes
// to the image first, then to the MapTech chart, then to the sea chart display.
//
// seachart is loaded when the layer is opened; without it (or when its chart library does not
// start) the layer has no display: it draws nothing, its operations answer 0 and the plot keeps
// its own plain projection.
#include "LayerTable.h"
#include "OutsideChartLayer.h"

class CM_Display;

class SeaChartLayer;
/// The sea chart layer while it exists (the shoreline projects through it with chart source 3).
extern SeaChartLayer* g_seaChartLayer;

class SeaChartLayer : public OutsideChartLayer {
public:
    /// Reads "nordlyx"/"useMapTech" and "showMTOutlines"; makes the MapTech sub-layer.
    SeaChartLayer(ChartPlot* owner, const char* name, int index = kChartLayerIndex);
    ~SeaChartLayer() override;

    void Draw() override;
    /// Once: makes the display, starts it on the data folder's charts and the client
    /// rectangle, opens the MapTech sub-layer and applies the MapTech setting.
    void Open(ChartWindowHandle view, ChartRect client) override;
    void Render(QPainter* dc) override;
    int PosToWin(position p, int* x, int* y) override;
    int WinToPos(position* out, int x, int y) override;
    void ZoomFull(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    int ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd,
               float* scale) override;
    int Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    /// The view ends become those of the moved view (moved once).
    int Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
            float* scale) override;
    /// 1; nothing changes.
    int ReadBackView(ChartRect* client, position* boatEnd, position* markEnd,
                     float* scale) override;
    int FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) override;
    /// With MapTech charts in use: the "Update MapTech Folios" dialog; 1.
    int UpdateFolio() override;
    /// seachart's "Chart Options" dialog.
    void ShowOptions() override;
    void SetWindowSize(int cx, int cy) override;

    CM_Display* Display() const { return cmDisplay; }
    const ChartRect& Window() const { return window; }

private:
    void TellDisplayWindow();

    CM_Display* cmDisplay = nullptr;  ///< owned; null before open or without seachart
    ChartRect window;
};

/// Installs the sea chart layer as the chart layer of chart source 3.
void InstallSeaChartLayer();
