// Makes the sample data folder's charts of the waters off Hanko from GSHHG's coastline: a land
// mask grid (from gmt grdlandmask) and the coastline segments (from gmt coast -M) become an
// S-57 cell (land areas, coastline, a place name, the coverage) and a Mercator KAP raster chart.
//   make_sample_charts <mask.tif> <coast.txt> <output folder>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "CNumbers.h"
#include "EncCell.h"
#include "KapWriter.h"
#include "Mercator.h"

namespace {

// These are the bounds of both charts in degrees; the cell's coverage object and the raster's
// border use the same box.
constexpr double kWest = 22.5, kEast = 24.5, kSouth = 59.5, kNorth = 60.2;
constexpr int kCellScale = 100000;
// The raster's width in pixels. Its height follows from the Mercator span, as worked out in
// RasterChart.
constexpr int kKapWidth = 1600;

// Holds the land mask in memory, one byte per pixel in row-major order, along with GDAL's six-term
// geotransform.
struct Mask {
    int width = 0, height = 0;
    double transform[6] = {};
    std::vector<uint8_t> land;
    bool At(double lat, double lon) const {
        // Only the origin and step terms are used: transform[0] and [1] for longitude, [3] and [5]
        // for latitude. The rotation terms are ignored. For example, with origin 22.5 and step
        // 0.01, longitude 22.537 gives column 3. Positions off the grid read as sea.
        const int x = static_cast<int>((lon - transform[0]) / transform[1]);
        const int y = static_cast<int>((lat - transform[3]) / transform[5]);
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return land[static_cast<size_t>(y) * width + x] != 0;
    }
};

// Polygonizes band 1 into an in-memory vector layer. Passing the band as its own mask leaves zero
// pixels out, and the check on field 0 drops any zero area that remains. Each polygon is
// simplified with a 0.0004 degree tolerance, and results that are no longer a single polygon are
// dropped. Each remaining ring of at least four points (a closed triangle) becomes one part, outer
// ring first.
std::vector<enc::NewFeature> LandAreas(GDALDataset& maskDs) {
    GDALRasterBand* band = maskDs.GetRasterBand(1);
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("Memory");
    std::unique_ptr<GDALDataset> ds(memory->Create("land", 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer("land", nullptr, wkbPolygon, nullptr);
    OGRFieldDefn value("v", OFTInteger);
    (void)layer->CreateField(&value);
    GDALPolygonize(band, band, layer, 0, nullptr, nullptr, nullptr);
    std::vector<enc::NewFeature> areas;
    for (auto& f : *layer) {
        if (f->GetFieldAsInteger(0) == 0 || !f->GetGeometryRef()) continue;
        std::unique_ptr<OGRGeometry> simple(f->GetGeometryRef()->SimplifyPreserveTopology(0.0004));
        if (!simple || wkbFlatten(simple->getGeometryType()) != wkbPolygon) continue;
        enc::NewFeature land{"LNDARE", enc::Geometry::Area, {}, {}, {}};
        for (const auto* ring : *simple->toPolygon()) {
            if (ring->getNumPoints() < 4) continue;
            std::vector<enc::GeoPoint> part;
            // GDAL gives X as longitude and Y as latitude, while GeoPoint takes latitude first.
            for (int i = 0; i < ring->getNumPoints(); ++i) part.push_back({ring->getY(i), ring->getX(i)});
            land.parts.push_back(std::move(part));
        }
        if (!land.parts.empty()) areas.push_back(std::move(land));
    }
    return areas;
}

// Reads segments made of "lon lat" lines, where a line starting with '>' ends the current segment.
// Lines that do not parse are skipped, and segments of fewer than two points are dropped.
std::vector<enc::NewFeature> Coastline(const std::string& path) {
    std::vector<enc::NewFeature> lines;
    std::ifstream in(path);
    std::string line;
    std::vector<enc::GeoPoint> part;
    auto flush = [&] {
        if (part.size() >= 2) lines.push_back({"COALNE", enc::Geometry::Line, {part}, {}, {}});
        part.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '>') {
            flush();
            continue;
        }
        double lon, lat;
        if (CSscanf(line.c_str(), "%lf %lf", &lon, &lat) == 2) part.push_back({lat, lon});
    }
    flush();
    return lines;
}

kap::Chart RasterChart(const Mask& mask) {
    kap::Chart c;
    c.name = "Hanko";
    c.scale = kCellScale;
    c.width = kKapWidth;
    // 2.0 degrees over 1600 pixels gives 0.00125 degrees per pixel. The height is the span of
    // Mercator ordinates divided by the same step, so pixels are square in Mercator terms.
    const double perPixel = (kEast - kWest) / kKapWidth;  // degrees of longitude (and ordinate)
    c.height = static_cast<int>(std::lround((MercatorOrdinate(kNorth) - MercatorOrdinate(kSouth)) / perPixel));
    c.palette = {{212, 234, 247}, {232, 217, 168}, {40, 40, 40}};
    auto lonAt = [&](double x) { return kWest + x * perPixel; };
    auto latAt = [&](double y) { return LatitudeOfOrdinate(MercatorOrdinate(kNorth) - y * perPixel); };
    std::vector<uint8_t> land(static_cast<size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            land[static_cast<size_t>(y) * c.width + x] = mask.At(latAt(y + 0.5), lonAt(x + 0.5)) ? 1 : 0;
    c.pixels.resize(land.size());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const size_t i = static_cast<size_t>(y) * c.width + x;
            bool coast = false;
            // A land pixel counts as coast when one of its four neighbours inside the image is
            // sea. Neighbours beyond the edge never count.
            if (land[i])
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < c.width && ny < c.height &&
                        !land[static_cast<size_t>(ny) * c.width + nx])
                        coast = true;
                }
            c.pixels[i] = coast ? 3 : land[i] ? 2 : 1;
        }
    // Reference points sit at the four corners and the centre. Each pairs a pixel with latAt/lonAt
    // of that pixel's corner rather than its centre.
    for (auto [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {c.width - 1, c.height - 1}, {0, c.height - 1},
                        {c.width / 2, c.height / 2}})
        c.refs.push_back({x, y, latAt(y), lonAt(x)});
    c.border = {{kNorth, kWest}, {kNorth, kEast}, {kSouth, kEast}, {kSouth, kWest}};
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        CFprintf(stderr, "usage: make_sample_charts <mask.tif> <coast.txt> <output folder>\n");
        return 2;
    }
    GDALAllRegister();
    std::unique_ptr<GDALDataset> maskDs(GDALDataset::Open(argv[1], GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!maskDs) {
        CFprintf(stderr, "cannot read the land mask %s\n", argv[1]);
        return 1;
    }
    Mask mask;
    mask.width = maskDs->GetRasterXSize();
    mask.height = maskDs->GetRasterYSize();
    maskDs->GetGeoTransform(mask.transform);
    mask.land.resize(static_cast<size_t>(mask.width) * mask.height);
    // Reads the whole band as bytes into mask.land; LandAreas later reads the band again through
    // GDAL.
    if (maskDs->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, mask.width, mask.height, mask.land.data(),
                                           mask.width, mask.height, GDT_Byte, 0, 0) != CE_None)
        return 1;

    std::vector<enc::NewFeature> features;
    const std::vector<enc::GeoPoint> box = {
        {kSouth, kWest}, {kSouth, kEast}, {kNorth, kEast}, {kNorth, kWest}, {kSouth, kWest}};
    // The coverage area comes first, followed by the land areas, the coastline and the single
    // place name.
    features.push_back({"M_COVR", enc::Geometry::Area, {box}, {{"CATCOV", "1"}}, {}});
    for (auto& f : LandAreas(*maskDs)) features.push_back(std::move(f));
    for (auto& f : Coastline(argv[2])) features.push_back(std::move(f));
    features.push_back({"LNDRGN", enc::Geometry::Point, {{{59.8236, 22.9681}}}, {{"OBJNAM", "Hanko"}}, {}});

    const std::string folder = argv[3];
    std::string error;
    if (!enc::WriteCell(folder + "/VT3HANKO.000", kCellScale, features, error)) {
        CFprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The raster is written after the cell, so if it fails, the cell file is already on disk.
    if (!kap::Write(folder + "/hanko.kap", RasterChart(mask), error)) {
        CFprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    CPrintf("wrote %s/VT3HANKO.000 (%zu objects) and %s/hanko.kap\n", folder.c_str(),
            features.size(), folder.c_str());
    return 0;
}
