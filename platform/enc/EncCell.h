#pragma once
// Electronic chart cells (S-57 ".000" files) read into plain records: one record per chart
// object with its class acronym, its geometry in degrees and the few attributes the chart
// drawing uses. Reading goes through GDAL's S57 driver; writing (for small cells made by tools
// and tests) through the same driver's writer, one edge per line or ring.

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace enc {

struct GeoPoint {
    double lat = 0.0;  ///< degrees north
    double lon = 0.0;  ///< degrees east
};

struct GeoBox {
    double south = 90.0, west = 180.0, north = -90.0, east = -180.0;
    bool Empty() const { return south > north || west > east; }
    void Extend(const GeoPoint& p);
    bool Contains(double lat, double lon) const {
        return lat >= south && lat <= north && lon >= west && lon <= east;
    }
    bool Intersects(const GeoBox& o) const {
        return !Empty() && !o.Empty() && o.south <= north && o.north >= south && o.west <= east &&
               o.east >= west;
    }
};

enum class Geometry { Point, Line, Area };

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

struct Feature {
    std::string objectClass;  ///< S-57 acronym, e.g. "LNDARE"
    Geometry geometry = Geometry::Point;
    /// Points: one part of one point each (a sounding set is split into single soundings);
    /// lines: one part per line; areas: one part per ring, the outer ring first.
    std::vector<std::vector<GeoPoint>> parts;
    std::string name;          ///< OBJNAM
    double value = kNoValue;   ///< VALDCO of a contour, VALSOU / depth of a sounding, DRVAL1 of a depth area
    double sector1 = kNoValue; ///< SECTR1 of a light (degrees, from seaward)
    double sector2 = kNoValue; ///< SECTR2
    std::string colour;        ///< COLOUR list as text ("3", "1,3", ...)
    GeoBox box;                ///< extent of the parts
};

struct Cell {
    std::string path;
    int scale = 0;  ///< compilation scale 1:scale (DSPM CSCL), 0 when unknown
    GeoBox coverage;  ///< coverage of the data (M_COVR when present, else the features' extent)
    std::vector<Feature> features;
};

/// Reads a cell. false, with a one-line reason in error, when GDAL cannot open it as S-57.
bool ReadCell(const std::string& path, Cell& out, std::string& error);

/// One object for WriteCell: geometry as for Feature, attributes as S-57 acronym and text value.
struct NewFeature {
    std::string objectClass;
    Geometry geometry = Geometry::Point;
    std::vector<std::vector<GeoPoint>> parts;
    std::vector<std::pair<std::string, std::string>> attributes;
    /// SOUNDG only: depths, one per point of the single part.
    std::vector<double> depths;
};

/// Writes a cell of compilation scale 1:scale. false, with the reason in error, on failure.
bool WriteCell(const std::string& path, int scale, const std::vector<NewFeature>& features,
               std::string& error);

}  // namespace enc
