#pragma once
// The common part of the chart layers over the outside chart libraries (the sea chart layer, the
// Euronav layer): a raster chart (MapTech) sub-layer and a photo sub-layer that take the
// library's place, consulted in the order image, raster chart, library. The derived layer
// answers for its library; this base keeps the two display states (an image in use, a raster
// chart shown), the raster chart choices ("nordlyx"/"useMapTech" and "showMTOutlines") and the
// image commands.

#include <cstdint>
#include <memory>

#include "ChartLayer.h"

class MapTechLayer;
class PhotoChartLayer;

class OutsideChartLayer : public ChartLayer {
public:
    /// Makes the raster chart sub-layer and reads the two choices.
    OutsideChartLayer(ChartPlot* owner, const char* name, int index);
    ~OutsideChartLayer() override;

    int RasterShown() override { return mapTechShown != 0 || imageInUse != 0; }
    int ImageShown() override { return imageInUse; }
    /// Stores the choice; switched on without folios, loads them, and without any, runs the
    /// folio update.
    int SetUseMapTech(int on) override;
    int UsesMapTech() override { return useMapTech; }
    int SetShowMapTechOutlines(int on) override;
    int ShowsMapTechOutlines() override { return showMapTechOutlines; }
    /// The user picks an image to show as the chart (shown even without the library).
    int UseImageAsChart(ChartWindowHandle view) override;
    /// The photo sub-layer's warp step; a warp finished (window null) puts the image in use.
    int WarpCapture(ChartWindowHandle window) override;
    int StartWarp() override;

    MapTechLayer* MapTech() const { return mapTechLayer.get(); }
    PhotoChartLayer* Photo() const { return photoLayer.get(); }
    int MapTechShown() const { return mapTechShown; }

protected:
    /// The image takes the chart's place once it is georeferenced; until then the chart (and
    /// the boat and marks on it) stays drawn.
    bool Image() const;
    bool MapTechInView() const { return mapTechShown != 0 && mapTechLayer != nullptr; }
    /// The photo sub-layer, made and opened at the first image command.
    PhotoChartLayer& PhotoLayer();
    /// The raster chart when shown, then its outlines over the plot's view box when asked for
    /// (projected through the raster chart when shown, else through this layer).
    void RenderRasterChart(QPainter* dc);
    /// The sub-layers' share of a zoom to a box: 1 when one of them took the view, -1 when a
    /// box corner is off the chart, 0 to let the library zoom.
    int ZoomInSubLayers(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd,
                        float* scale);
    /// The sub-layers' share of a pan: 1 when one of them moved the view; one that cannot
    /// loses its display state.
    int PanSubLayers(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
                     float* scale);
    /// The sub-layers' share of a fit: 1 when one of them took the view, with the display
    /// states following.
    int FixZoomSubLayers(const ChartRect& client, const position& boatEnd,
                         const position& markEnd, float* scale);
    /// The folio command while raster charts are in use: true when the raster charts took it.
    bool UpdateRasterFolio();
    void DeleteMapTech();
    void DeletePhoto();

    int32_t mapTechShown = 0;         ///< a raster chart is shown in place of the library's
    int32_t imageInUse = 0;           ///< an image is shown as the chart
    int32_t useMapTech = 0;           ///< "nordlyx"/"useMapTech"
    int32_t showMapTechOutlines = 0;  ///< "nordlyx"/"showMTOutlines"
    std::unique_ptr<MapTechLayer> mapTechLayer;
    std::unique_ptr<PhotoChartLayer> photoLayer;
};
