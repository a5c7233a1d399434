#pragma once
// The state behind the chart library calls: the cells by detail level, the view (home point,
// level, expansion factor, chart region) and the layer switches, with the Mercator and screen
// conversions. No drawing here.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "EncCell.h"

namespace enc {

constexpr int kLevelCount = 11;  ///< 0 (world) to 10

enum Layer {
    kDepths, kSoundings, kTurbulence, kSeabed, kBuoys, kLandmarks, kLights, kLightSectors,
    kSignals, kCaution, kTracks, kNames, kRivers, kGrid, kBoundings, kLayerCount
};
/// The switch that shows objects of this class, or -1 for classes always drawn (land, coast).
int LayerOf(const std::string& objectClass);

/// The level of a cell of compilation scale 1:scale (1 to 10; 1 for an unknown scale).
int LevelForScale(int scale);
/// The scale at which a level is drawn at expansion 1.0.
double NominalScale(int level);

/// Mercator units: 1/100000 degree of longitude at the equator.
constexpr double kUnitsPerDegree = 100000.0;
int32_t MercX(double lon);
int32_t MercY(double lat);  ///< latitude held within +-85 degrees
double LonOfMercX(double x);
double LatOfMercY(double y);

struct ScreenPoint {
    double x = 0.0, y = 0.0;
};

struct View {
    int32_t homeX = 0, homeY = 0;
    int level = 0;
    double expFactor = 1.0;
    int left = 0, top = 0, right = 0, bottom = 0;  ///< chart region, window pixels

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    double PixelsPerUnit() const;
    /// Chart-library screen point (y up from the region's bottom) of a Mercator point.
    ScreenPoint ToScreen(double x, double y) const;
    void FromScreen(double sx, double sy, double& x, double& y) const;
    /// Window pixel (y down from the region's top) of a position in degrees.
    ScreenPoint ToWindow(double lat, double lon) const;
    /// The region's extent in degrees.
    GeoBox Extent() const;
};

struct LevelCell {
    Cell cell;
    int level = 1;
};

class Engine {
public:
    /// Reads every "*.000" under the folder (at most three folders deep); cells that do not
    /// read are skipped. Returns the number of cells read.
    int LoadFolder(const std::filesystem::path& folder);
    void AddCell(Cell cell);
    void Clear() { m_cells.clear(); }

    bool PointInCharts(double lat, double lon, int level) const;
    /// Cells of the level whose coverage meets the box.
    std::vector<const LevelCell*> CellsIn(const GeoBox& box, int level) const;
    const std::vector<LevelCell>& Cells() const { return m_cells; }

    View view;
    std::array<bool, kLayerCount> layers{};

private:
    std::vector<LevelCell> m_cells;
};

}  // namespace enc
