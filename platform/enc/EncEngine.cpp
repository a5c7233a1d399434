/*
 * Holds the chart state: cells sorted into detail levels by scale, a view that maps between
 * degrees, Mercator units and pixels, and lookups of cells by level and area. LevelForScale and
 * NominalScale share one scale table. The view's pixels per unit come from its level's nominal
 * scale and the expansion factor.
 */
#include "EncEngine.h"
#include "Mercator.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace enc {

int LayerOf(const std::string& c) {
    struct Entry {
        const char* objectClass;
        int layer;
    };
    static const Entry kEntries[] = {
        {"DEPARE", kDepths},      {"DEPCNT", kDepths},      {"DRGARE", kDepths},
        {"SOUNDG", kSoundings},   {"WATTUR", kTurbulence},  {"SBDARE", kSeabed},
        {"BOYLAT", kBuoys},       {"BOYCAR", kBuoys},       {"BOYISD", kBuoys},
        {"BOYSAW", kBuoys},       {"BOYSPP", kBuoys},       {"BOYINB", kBuoys},
        {"LNDMRK", kLandmarks},   {"BCNLAT", kLandmarks},   {"BCNCAR", kLandmarks},
        {"BCNISD", kLandmarks},   {"BCNSAW", kLandmarks},   {"BCNSPP", kLandmarks},
        {"LIGHTS", kLights},      {"FOGSIG", kSignals},     {"RTPBCN", kSignals},
        {"RDOSTA", kSignals},     {"RADSTA", kSignals},     {"CTNARE", kCaution},
        {"RESARE", kCaution},     {"NAVLNE", kTracks},      {"RECTRC", kTracks},
        {"DWRTCL", kTracks},      {"TSSLPT", kTracks},      {"FERYRT", kTracks},
        {"RIVERS", kRivers},      {"LAKARE", kRivers},      {"CANALS", kRivers},
    };
    // Linear search by exact acronym; a class not in the table gives -1.
    for (const auto& e : kEntries)
        if (c == e.objectClass) return e.layer;
    return -1;
}

namespace {
constexpr double kLevelScales[kLevelCount] = {20e6, 3e6, 1e6, 350e3, 90e3, 22e3,
                                              8e3,  4e3, 2e3, 1e3,   500};
constexpr double kMetresPerUnit = 1.1131949;  // 1/100000 degree of the equator
constexpr double kMetresPerPixel = 0.00028;   // a screen pixel of 0.28 mm
}  // namespace

int LevelForScale(int scale) {
    if (scale <= 0) return 1;
    int level = 1;
    // Picks the most detailed level whose nominal scale is still at least the cell's scale.
    // Example: 1:50000 matches levels 1 to 4 (90000) and gets 4; 1:5000000 matches none and stays
    // at 1.
    for (int l = 1; l < kLevelCount; ++l)
        if (kLevelScales[l] >= scale) level = l;
    return level;
}

// Levels outside 0 to 10 are clamped to the table's ends.
double NominalScale(int level) { return kLevelScales[std::clamp(level, 0, kLevelCount - 1)]; }

int32_t MercX(double lon) { return static_cast<int32_t>(std::lround(lon * kUnitsPerDegree)); }

int32_t MercY(double lat) {
    // Clamped to 85 degrees because the Mercator ordinate grows without bound towards the poles.
    return static_cast<int32_t>(std::lround(MercatorOrdinate(std::clamp(lat, -85.0, 85.0)) * kUnitsPerDegree));
}

double LonOfMercX(double x) { return x / kUnitsPerDegree; }

double LatOfMercY(double y) { return LatitudeOfOrdinate(y / kUnitsPerDegree); }

double View::PixelsPerUnit() const {
    // Example: level 4 at expansion 1 gives 1.1131949 / (90000 × 0.00028) ≈ 0.0442 pixels per
    // unit, about 4417 pixels per degree of longitude.
    return kMetresPerUnit / (NominalScale(level) * kMetresPerPixel) * expFactor;
}

ScreenPoint View::ToScreen(double x, double y) const {
    const double ppu = PixelsPerUnit();
    return {(x - homeX) * ppu + (left + right) / 2.0, (y - homeY) * ppu + Height() / 2.0};
}

void View::FromScreen(double sx, double sy, double& x, double& y) const {
    const double ppu = PixelsPerUnit();
    x = (sx - (left + right) / 2.0) / ppu + homeX;
    y = (sy - Height() / 2.0) / ppu + homeY;
}

ScreenPoint View::ToWindow(double lat, double lon) const {
    // Double Mercator ordinate here: drawing wants sub-unit precision.
    const double y = MercatorOrdinate(std::clamp(lat, -85.0, 85.0)) * kUnitsPerDegree;
    const ScreenPoint s = ToScreen(lon * kUnitsPerDegree, y);
    // ToScreen counts y up, so it is flipped to count down from the region's top.
    return {s.x, top + Height() - s.y};
}

GeoBox View::Extent() const {
    double x0, y0, x1, y1;
    // These are the region's two opposite corners; Extend sorts them into south, north, west and
    // east.
    FromScreen(left, 0, x0, y0);
    FromScreen(right, Height(), x1, y1);
    GeoBox box;
    box.Extend({LatOfMercY(y0), LonOfMercX(x0)});
    box.Extend({LatOfMercY(y1), LonOfMercX(x1)});
    return box;
}

int Engine::LoadFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int count = 0;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // Any iteration error ends the walk, returning the cells read so far.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Entries at depth 3 are skipped and not descended into; depth 0 is the folder's own
        // entries.
        if (it.depth() > 2) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || it->path().extension() != ".000") continue;
        Cell cell;
        std::string error;
        if (!ReadCell(it->path().string(), cell, error)) continue;
        AddCell(std::move(cell));
        ++count;
    }
    return count;
}

void Engine::AddCell(Cell cell) {
    const int level = LevelForScale(cell.scale);
    m_cells.push_back({std::move(cell), level});
}

bool Engine::PointInCharts(double lat, double lon, int level) const {
    // Level 0 counts as covered everywhere.
    if (level == 0) return true;
    for (const auto& c : m_cells)
        if (c.level == level && c.cell.coverage.Contains(lat, lon)) return true;
    return false;
}

std::vector<const LevelCell*> Engine::CellsIn(const GeoBox& box, int level) const {
    std::vector<const LevelCell*> cells;
    for (const auto& c : m_cells)
        if (c.level == level && c.cell.coverage.Intersects(box)) cells.push_back(&c);
    return cells;
}

}  // namespace enc
