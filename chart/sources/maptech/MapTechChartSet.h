#pragma once
// The raster chart set: the chart shown now and the folio tree of every chart the folios list.
// For a box it opens the most detailed chart that holds it.

#include <filesystem>
#include <memory>
#include <string>

#include "ChartExtent.h"
#include "MapTechChart.h"

class ChartLayer;

class MapTechChartSet : public RasterChart {
public:
    MapTechChartSet();
    ~MapTechChartSet() override;

    /// Opens path as a ".hdr" tile chart or a library tile chart in place of the current one.
    int Open(const std::string& path) override;
    // The view operations go to the current chart; without one nothing happens and they
    // answer 0.
    int Draw(QPainter* dc) override;
    void SetWindow(int width, int height) override;
    float Scale() override;
    int PosToPixel(position p, int* x, int* y) override;
    int PixelToPos(position* p, int x, int y) override;
    int Zoom1to1() override;
    int ZoomFull() override;
    int GetCorners(position* first, position* second) override;
    void SetArea(const ChartRect& window) override;

    /// Opens the best chart for the box (1/360000 degree; the corners may come in either
    /// order) and shows the box in it; 0 when no chart holds the box or it fails to open.
    int OpenBestChart(const ChartRect& window, int32_t west, int32_t north, int32_t east, int32_t south);
    /// Outlines in magenta of the charts that overlap the box, projected through projecting.
    void DrawOutlines(QPainter* dc, int32_t west, int32_t north, int32_t east, int32_t south,
                      ChartLayer* projecting);
    int HasFolios() const { return folioRoot != nullptr; }
    /// Reads "mtfolios.d" and every folio file it lists from the data folder (the profile's when
    /// empty); 1 when any chart was read.
    int LoadFolios(const std::filesystem::path& dataFolder = {});
    /// Adds the charts of one folio file; 1 when at least one was read.
    int LoadFolioFile(const std::filesystem::path& path, const std::filesystem::path& dataFolder);

    MapTechChart* Chart() const { return chart.get(); }
    const ChartExtent* FolioRoot() const { return folioRoot.get(); }

private:
    std::unique_ptr<MapTechChart> chart;
    std::unique_ptr<ChartExtent> folioRoot;
};
