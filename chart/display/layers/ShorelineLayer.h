#pragma once
// The shoreline layer: coastlines from "shore.d" of the data folder drawn over whatever the
// chart window shows, with the painter's pen. Without a chart the points take a flat-earth
// projection about the plot's reference position; with a chart shown they go through the chart
// source. Only the pieces that meet the view are read, and at small scales only every step-th
// point is drawn.
#include <filesystem>

#include "PlotLayer.h"
#include "ShoreFile.h"
#include "Waypoint.h"

class QPainter;

/// The plot's plain projection, taken once for a draw.
struct ShoreProjection {
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t step = 0;
    int32_t rotated = 0;
    int32_t refLat = 0;         ///< 1/360000 degree
    int32_t refLon = 0;
    double cosRefLat = 1.0;
    double pixelsPerUnit = 0.0; ///< plot scale / 200: pixels per 1/12000 degree of latitude
    double minusRotation = 0.0; ///< degrees
    double cosA = 1.0;
    double sinA = 0.0;

    /// scale: pixels per nautical mile; rotation: degrees added to true bearings.
    static ShoreProjection Make(int32_t originX, int32_t originY, int32_t refLat,
                                int32_t refLon, double scale, double rotationDeg);
    /// Window pixel of (lat, lon) in 1/12000 degree.
    void Project(int32_t lat, int32_t lon, int& x, int& y) const;
};

/// Draws the shore file at path over the view (west, north, east, south in 1/360000 degree)
/// into dc. chartPoint (when set) gives the window point of a position through the chart.
ShoreWalkResult DrawShore(const std::filesystem::path& path, int32_t west, int32_t north,
                          int32_t east, int32_t south, const ShoreProjection& projection,
                          QPainter& dc, ChartPlot* chartPlot);

class ShorelineLayer : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    void Draw() override;

private:
    Waypoint m_unused;  ///< kept with the layer; the shoreline needs no mark
};
