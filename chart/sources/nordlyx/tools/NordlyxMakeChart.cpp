// nordlyx_make_chart: makes Nordlyx chart files from coastline polygons, and the catalogue and
// folio of a chart folder. The sample charts of the data folder are made with it (see
// make_sample_charts.sh beside it).
//
//   nordlyx_make_chart chart <out.b> <NAME> <west> <south> <east> <north> <scale> <title>
//                      <fills.txt> <coast.txt> <grid minutes> [<lon> <lat> <label>]...
//   nordlyx_make_chart folio <folder>
//
// Positions are decimal degrees. fills.txt holds closed polygons, each segment's header ending
// in its shoreline level (1 land, 2 lake, 3 island in a lake, 4 pond: coast_polygons.py makes
// them), and coast.txt the shorelines, both as multi-segment text: a line starting with '>'
// begins a segment, other lines are "lon lat". The chart shows sea (slot 9), each level's
// polygons over the level before it (land slot 14, water slot 9), the shorelines (slot 0), the
// grid and the labelled places (a disc and its text).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CNumbers.h"
#include "NordlyxEngine.h"
#include "NordlyxWriter.h"

using namespace nordlyx;

namespace {

constexpr size_t kMaxItemPoints = 4000;  // well inside the drawing's point buffer

using Segment = std::vector<std::pair<double, double>>;

struct LevelSegment {
    int level = 0;  ///< the number that ends the segment's header line, 0 without one
    Segment points;
};

std::vector<LevelSegment> ReadSegments(const std::string& file) {
    std::vector<LevelSegment> segments;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '>') {
            segments.emplace_back();
            const auto last = line.find_last_of(" \t");
            segments.back().level = std::atoi(line.c_str() + (last == std::string::npos ? 1 : last + 1));
            continue;
        }
        std::istringstream ls(line);
        double lon, lat;
        if (!(ls >> lon >> lat)) continue;
        if (segments.empty()) segments.emplace_back();
        segments.back().points.emplace_back(lon, lat);
    }
    return segments;
}

struct Frame {
    double west, south, east, north;
    ChartPoint Map(double lon, double lat) const {
        const double x = (lon - west) / (east - west) * 65535.0;
        const double y = (lat - south) / (north - south) * 65535.0;
        return {int32_t(std::lround(std::clamp(x, 0.0, 65535.0))),
                int32_t(std::lround(std::clamp(y, 0.0, 65535.0)))};
    }
};

// Chart points of a segment without repeats and without points on a straight run.
std::vector<ChartPoint> Points(const Frame& f, const Segment& s) {
    std::vector<ChartPoint> out;
    for (const auto& [lon, lat] : s) {
        const ChartPoint p = f.Map(lon, lat);
        if (!out.empty() && out.back().x == p.x && out.back().y == p.y) continue;
        if (out.size() >= 2) {
            const ChartPoint& a = out[out.size() - 2];
            const ChartPoint& b = out.back();
            const int64_t cross = int64_t(b.x - a.x) * (p.y - a.y) - int64_t(b.y - a.y) * (p.x - a.x);
            if (cross == 0) out.back() = p;
            else out.push_back(p);
        } else {
            out.push_back(p);
        }
    }
    return out;
}

void Append(std::vector<uint16_t>& items, const std::vector<uint16_t>& item) {
    items.insert(items.end(), item.begin(), item.end());
}

int MakeChart(int argc, char** argv) {
    if (argc < 13 || (argc - 13) % 3 != 0) {
        std::cerr << "usage: nordlyx_make_chart chart <out.b> <NAME> <west> <south> <east> <north>"
                     " <scale> <title> <fills.txt> <coast.txt> <grid minutes> [lon lat label]...\n";
        return 2;
    }
    const Frame f{CAtoF(argv[4]), CAtoF(argv[5]), CAtoF(argv[6]), CAtoF(argv[7])};
    auto e7 = [](double deg) { return int32_t(std::lround(deg * 1e7)); };
    ChartDescription desc = MakeChartDescription(argv[3], e7(f.west), e7(f.south), e7(f.east), e7(f.north),
                                   std::atoi(argv[8]));
    desc.title = argv[9];
    const double gridMinutes = CAtoF(argv[12]);
    if (gridMinutes > 0) {
        desc.hasGrid = true;
        desc.gridFlags = 3;
        const double step = gridMinutes / 60.0;
        desc.firstMeridian = e7(std::ceil(f.west / step) * step);
        desc.firstParallel = e7(std::ceil(f.south / step) * step);
        desc.meridianDeg = desc.parallelDeg = int16_t(gridMinutes / 60);
        desc.meridianMin = desc.parallelMin =
            int32_t(std::lround(std::fmod(gridMinutes, 60.0) * 1e7));
    }
    // Every layer is fixed (always drawn): the sample charts have no feature groups to choose.
    LayerDescription sea{50, kLayerDrawable, true, 9, 0, "sea", {}};
    Append(sea.items, AreaItem(0x1000, 9, {{0, 0}, {65535, 0}, {65535, 65535}, {0, 65535}}));
    // Land and water by shoreline level, each drawn over the one before: the polygons and the
    // shorelines are the same points, so fill and outline meet at every zoom.
    const auto fills = ReadSegments(argv[10]);
    std::vector<LayerDescription> levels;
    const char* kLevelNames[] = {"land", "lakes", "lake islands", "ponds"};
    for (int level = 1; level <= 4; ++level) {
        const uint8_t colour = level % 2 == 1 ? 14 : 9;
        LayerDescription layer{uint16_t(level == 1 ? 51 : 53 + level), kLayerDrawable, true, colour,
                               0, kLevelNames[level - 1], {}};
        for (const auto& s : fills) {
            if (s.level != level) continue;
            const auto pts = Points(f, s.points);
            if (pts.size() > kMaxItemPoints) {
                std::cerr << "a polygon of " << pts.size() << " points does not fit one item\n";
                return 1;
            }
            if (pts.size() >= 3) Append(layer.items, AreaItem(0, 0, pts));
        }
        levels.push_back(std::move(layer));
    }
    LayerDescription coast{52, kLayerDrawable, true, 0, 0, "coastline", {}};
    for (const auto& s : ReadSegments(argv[11])) {
        auto pts = Points(f, s.points);
        for (size_t i = 0; i + 1 < pts.size(); i += kMaxItemPoints - 1) {
            const size_t end = std::min(pts.size(), i + kMaxItemPoints);
            Append(coast.items, LineItem({pts.begin() + long(i), pts.begin() + long(end)}));
        }
    }
    LayerDescription places{53, kLayerDrawable, true, 0, 0, "places", {}};
    for (int i = 13; i + 2 < argc; i += 3) {
        const ChartPoint p = f.Map(CAtoF(argv[i]), CAtoF(argv[i + 1]));
        Append(places.items, SymbolItem(8, uint16_t(p.x), uint16_t(p.y), 0, argv[i + 2]));
    }
    desc.layers = {sea};
    for (auto& layer : levels) desc.layers.push_back(std::move(layer));
    desc.layers.push_back(coast);
    desc.layers.push_back(places);
    if (!WriteChart(argv[2], desc)) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

int MakeFolio(const char* folder) {
    NordlyxEngine nx;
    std::vector<CatalogueEntry> entries;
    for (const auto& file : ChartFiles(folder)) {
        uint8_t h[kHeaderBytes];
        if (nx.ReadChartHeader(file, h) != 1) continue;
        const FolioRecord r = FolioRecordOfHeader(h);
        CatalogueEntry e;
        e.name = std::string(r.name, 8).c_str();
        e.west = r.west;
        e.south = r.south;
        e.east = r.east;
        e.north = r.north;
        e.scale = r.scale;
        e.crossing = r.crossing;
        entries.push_back(e);
    }
    if (!WriteBytes(std::filesystem::path(folder) / "nx.cat", EncodeCatalogue(entries))) return 1;
    const int n = nx.BuildFolioFromCatalogue(folder);
    std::cout << n << " charts in the folio\n";
    return n > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "chart") return MakeChart(argc, argv);
    if (what == "folio" && argc == 3) return MakeFolio(argv[2]);
    std::cerr << "usage: nordlyx_make_chart chart ... | folio <folder>\n";
    return 2;
}
