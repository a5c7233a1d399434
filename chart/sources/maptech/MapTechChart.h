#pragma once
// The two kinds of raster chart the chart library opens: charts whose tiles the library hands
// out as bitmaps (SdkTileChart), and ".hdr" charts whose 640 x 480 tiles are PCX files in a
// folder beside the chart (PcxTileChart).
//
// Chart pixels run x to the right and y downwards over the chart's whole image. The area is
// the part of the chart asked for; the view is the part the window shows, the area fitted into
// the window's shape about its middle; zoom is chart pixels per window pixel.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "RasterChart.h"

namespace mtsdk {
struct ChartHeader;
}

/// True when the character four places from the end is "." and the last three are "HDR" in
/// any letter case.
bool IsHdrPath(const std::string& path);

/// The tile file of column and row (from 1) of a ".hdr" chart: in the folder named after the
/// chart beside the chart's own folder, the chart's name with the extension of the column's
/// letter ("A" for 1) and the row's two digits. Either separator, "/" or "\", is kept as the
/// path has it. nullopt beyond 26 columns or 99 rows, which the names cannot express.
std::optional<std::string> PcxTilePath(const std::string& chartPath, int column, int row);

class MapTechChart : public RasterChart {
public:
    MapTechChart() = default;
    ~MapTechChart() override;
    MapTechChart(const MapTechChart&) = delete;
    MapTechChart& operator=(const MapTechChart&) = delete;

    int Open(const std::string& path) override;
    void SetWindow(int width, int height) override;
    float Scale() override;
    int PosToPixel(position p, int* x, int* y) override;
    int PixelToPos(position* p, int x, int y) override;
    int Zoom1to1() override;
    int ZoomFull() override;
    int GetCorners(position* first, position* second) override;
    void SetArea(const ChartRect& window) override;

    /// Makes the box (1/360000 degree) the area and fits it into the window rectangle.
    void ShowArea(const ChartRect& window, int32_t west, int32_t north, int32_t east, int32_t south);

    bool IsOpen() const { return handle != 0; }
    const std::string& Path() const { return path; }
    int TileColumns() const { return tileColumns; }
    int TileRows() const { return tileRows; }
    double Zoom() const { return zoom; }
    /// The view in chart pixels: origin x, origin y, end x, end y.
    ChartRect View() const { return {originX, originY, endX, endY}; }
    bool HasCachedImage() const { return !cachedImage.isNull(); }

protected:
    /// The tile bounds of one drawing (tiles counted from 1) and the part of the window it
    /// fills; how tiles are fetched is the kind's own.
    /// Draws one tile (column and row from 1) from its source rectangle (tile pixels, y down)
    /// into the window rectangle of painter: 1 drawn, 0 the tile is missing and so is the rest
    /// of its row, -1 failed (the drawing stops).
    using TileDrawer = std::function<int(int column, int row, const QRect& source,
                                         const QRect& target, QPainter& painter)>;
    /// Draws the tiles of the view into a new cached image through drawTile and copies it onto
    /// dc; 0, with nothing cached, when a tile failed. Rows beyond the chart are clamped when
    /// clampRows is set (columns always are).
    int DrawTiles(QPainter* dc, bool clampRows, const TileDrawer& drawTile);
    bool WindowUsable() const { return windowRight > 0 && windowBottom > 0 && zoom > 0; }

    std::string path;
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    std::vector<uint32_t> colours;  ///< the chart's palette as 0xffRRGGBB
    QImage cachedImage;              ///< the last complete drawing; null when none
    double zoom = 1.0;               ///< chart pixels per window pixel
    int32_t windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  ///< the area
    int32_t originX = 0, originY = 0, endX = 0, endY = 0;  ///< the view
    int32_t tileColumns = 0, tileRows = 0;
    double west = 0, north = 0, east = 0, south = 0;  ///< degrees, the corners last computed
    int32_t fitByWidth = 0;

private:
    /// Chart pixel (x, y) to degrees through the library; false when it cannot.
    bool ChartToDegrees(double x, double y, double& lat, double& lon) const;
    void ComputeCorners();
};

/// Tiles come from the chart library as bitmaps.
class SdkTileChart : public MapTechChart {
public:
    int Draw(QPainter* dc) override;
};

/// Tiles are PCX files beside the ".hdr" chart.
class PcxTileChart : public MapTechChart {
public:
    int Draw(QPainter* dc) override;
};
