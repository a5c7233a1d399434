/*
 * Keeps one process-wide charting system: an enc::Engine of cells loaded from a chart folder, plus
 * a map from window handles to enc::View records. Start must succeed first; it checks the codes
 * and mode, sets the default layers and loads the folder. After that, window calls look up a view
 * by handle and change its centre (homeX, homeY in engine Mercator units) or its expansion factor,
 * converting positions from integer library units. Every scale change passes through
 * SetPixelsPerUnit, which bounds it. Installing or removing a file is followed by Rescan, which
 * reloads every cell.
 */
#include "EuronavCharts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

#include "AtomicFile.h"
#include "Mercator.h"
#include "UiServices.h"

namespace ec {
namespace {

// Every installed chart is drawn, the more detailed ones over the others: the view draws at
// the engine's most detailed level.
constexpr int kDrawLevel = enc::kLevelCount - 1;
// Mercator units (1e-5 degree) per library unit (1e-7 degree).
constexpr double kMercPerUnit = enc::kUnitsPerDegree / kUnitsPerDegree;
constexpr double kMetresPerMerc = 1.1131949;  // at the equator
// The ground size of one screen pixel, used by NaturalScale to turn a chart's scale number into
// pixels per unit.
constexpr double kMetresPerPixel = 0.00028;
constexpr double kMaxPixelsPerMerc = 100.0;   // about 1 cm a pixel
// The Mercator x of 180 degrees; one turn of longitude spans twice this value.
constexpr double kMercLimit = 180.0 * enc::kUnitsPerDegree;
constexpr double kLatLimit = 85.0;

// Folds x into [-kMercLimit, kMercLimit). The x of 190 degrees comes back as that of -170, and
// exactly 180 becomes -180.
double FoldMercX(double x) {
    while (x >= kMercLimit) x -= 2 * kMercLimit;
    while (x < -kMercLimit) x += 2 * kMercLimit;
    return x;
}

double FoldDegrees(double lon) {
    while (lon >= 180.0) lon -= 360.0;
    while (lon < -180.0) lon += 360.0;
    return lon;
}

int32_t ToUnits(double degrees) {
    return static_cast<int32_t>(std::lround(degrees * kUnitsPerDegree));
}

}  // namespace

// A function-local static, created on the first call and shared by every caller.
ChartingSystem& System() {
    static ChartingSystem system;
    return system;
}

bool ChartingSystem::Start(int oem1, int oem2, const char* maker, int mode,
                           const std::filesystem::path& chartFolder) {
    // A second Start returns true and changes nothing, even when given other arguments; Exit must
    // be called before a restart.
    if (m_started) return true;
    if (oem1 != kLicensedOem1 || oem2 != kLicensedOem2) return false;
    if (maker == nullptr || maker[0] == '\0') return false;
    if (mode < 0 || mode > 2) return false;
    m_mode = mode;
    m_chartFolder = chartFolder;
    m_engine.layers.fill(true);
    for (int off : {enc::kTurbulence, enc::kSeabed, enc::kGrid, enc::kBoundings})
        m_engine.layers[static_cast<size_t>(off)] = false;
    m_started = true;
    // Rescan loads only when m_started is set, so it must come after the flag.
    Rescan();
    return true;
}

void ChartingSystem::Exit() {
    // Clearing the map makes every handle unknown. m_nextHandle is not reset, so later windows get
    // new handles.
    m_windows.clear();
    m_engine.Clear();
    m_started = false;
    m_mainScreen = nullptr;
}

ChartingSystem::WindowHandle ChartingSystem::CreateWindow(int width, int height) {
    // 0 signals failure. A window of 0 x 0 gets only a centre, since ChangeArea then finds no
    // scale to fit.
    if (!m_started || width < 0 || height < 0) return 0;
    const WindowHandle handle = m_nextHandle++;
    enc::View& view = m_windows[handle];
    view.level = kDrawLevel;
    view.right = width;
    view.bottom = height;
    ZoomFull(handle);
    return handle;
}

void ChartingSystem::DestroyWindow(WindowHandle window) { m_windows.erase(window); }

// Returns the highest handle still open. Handles increase with each CreateWindow, so this is the
// newest window.
ChartingSystem::WindowHandle ChartingSystem::CurrentWindow() const {
    return m_windows.empty() ? 0 : m_windows.rbegin()->first;
}

enc::View* ChartingSystem::View(WindowHandle window) {
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

const enc::View* ChartingSystem::View(WindowHandle window) const {
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

const enc::View* ChartingSystem::ViewOf(WindowHandle window) const { return View(window); }

// Pixels per unit at expansion factor 1; expFactor is stored relative to this value.
double ChartingSystem::BasePixelsPerUnit() {
    enc::View v;
    v.level = kDrawLevel;
    v.expFactor = 1.0;
    return v.PixelsPerUnit();
}

// Zooming out stops at one turn across the width: at 1600 pixels that is 1600 / (2 * kMercLimit)
// pixels per unit. Zooming in stops at kMaxPixelsPerMerc. A view of zero width counts as 1 pixel.
void ChartingSystem::SetPixelsPerUnit(enc::View& view, double ppu) {
    // The window never shows more than one turn of longitude.
    const double least = std::max(1, view.Width()) / (2 * kMercLimit);
    view.expFactor = std::clamp(ppu, least, kMaxPixelsPerMerc) / BasePixelsPerUnit();
}

bool ChartingSystem::Resize(WindowHandle window, int width, int height) {
    enc::View* v = View(window);
    if (v == nullptr || width < 0 || height < 0) return false;
    // The scale is kept and the top-left corner stays put. Clamping again is needed because the
    // lower bound depends on the width.
    const double ppu = v->PixelsPerUnit();
    v->right = v->left + width;
    v->bottom = v->top + height;
    SetPixelsPerUnit(*v, ppu);
    return true;
}

// Takes longitude before latitude, both in library units, and returns window pixels with y
// counting down.
bool ChartingSystem::GeosToPixel(WindowHandle window, int32_t lon, int32_t lat, int& x,
                                 int& y) const {
    const enc::View* v = View(window);
    if (v == nullptr) return false;
    const double latDeg = lat / kUnitsPerDegree;
    double lonDeg = lon / kUnitsPerDegree;
    if (std::fabs(latDeg) > 90.0 || std::fabs(lonDeg) > 180.0) return false;
    // The point's turn nearest the centre, so that a view across 180 degrees holds both sides.
    const double centre = v->homeX / enc::kUnitsPerDegree;
    while (lonDeg - centre > 180.0) lonDeg -= 360.0;
    while (lonDeg - centre < -180.0) lonDeg += 360.0;
    // For example, with the centre at 179 degrees and a point at -179, the difference of -358 is
    // below -180. The point therefore moves to 181 and lands just east of the centre.
    const enc::ScreenPoint p = v->ToWindow(latDeg, lonDeg);
    // Larger offsets are refused, which keeps the conversion to int in range.
    if (std::fabs(p.x) > 1e9 || std::fabs(p.y) > 1e9) return false;
    x = static_cast<int>(std::lround(p.x));
    y = static_cast<int>(std::lround(p.y));
    return true;
}

bool ChartingSystem::PixelToGeos(WindowHandle window, int x, int y, int32_t& lon,
                                 int32_t& lat) const {
    const enc::View* v = View(window);
    if (v == nullptr) return false;
    double mx = 0.0, my = 0.0;
    // FromScreen takes y counting up from the bottom, so the window row is flipped against top +
    // Height().
    v->FromScreen(x, v->top + v->Height() - static_cast<double>(y), mx, my);
    const double latDeg = enc::LatOfMercY(my);
    if (std::fabs(latDeg) > kLatLimit) return false;  // beyond the Mercator chart
    lat = ToUnits(latDeg);
    lon = ToUnits(FoldDegrees(enc::LonOfMercX(mx)));
    return true;
}

// Fits the window to an area given in library units, in the order west, north, east, south (as
// ZoomFull passes them); north and south may come in either order. Latitudes are clamped to 85
// degrees before the Mercator step. The smaller of the width-based and height-based scales wins,
// so the whole area shows. A single point only moves the centre.
bool ChartingSystem::ChangeArea(WindowHandle window, const Area& area) {
    enc::View* v = View(window);
    if (v == nullptr) return false;
    const double limit = 180.0 * kUnitsPerDegree;
    if (std::fabs(static_cast<double>(area.west)) > limit ||
        std::fabs(static_cast<double>(area.east)) > limit ||
        std::fabs(static_cast<double>(area.north)) > limit / 2 ||
        std::fabs(static_cast<double>(area.south)) > limit / 2)
        return false;
    double west = area.west, east = area.east;
    // For example, west 170 and east -170 becomes east 190, and the centre of 180 folds to -180.
    if (east < west) east += 2 * limit;  // across 180 degrees
    const double south = std::min(area.south, area.north) / kUnitsPerDegree;
    const double north = std::max(area.south, area.north) / kUnitsPerDegree;
    const double x0 = west * kMercPerUnit, x1 = east * kMercPerUnit;
    const double y0 = MercatorOrdinate(std::clamp(south, -kLatLimit, kLatLimit)) * enc::kUnitsPerDegree;
    const double y1 = MercatorOrdinate(std::clamp(north, -kLatLimit, kLatLimit)) * enc::kUnitsPerDegree;
    v->homeX = static_cast<int32_t>(std::lround(FoldMercX((x0 + x1) / 2)));
    v->homeY = static_cast<int32_t>(std::lround((y0 + y1) / 2));
    double ppu = 0.0;
    if (x1 > x0 && v->Width() > 0) ppu = v->Width() / (x1 - x0);
    if (y1 > y0 && v->Height() > 0) {
        const double tall = v->Height() / (y1 - y0);
        ppu = ppu > 0.0 ? std::min(ppu, tall) : tall;
    }
    if (ppu > 0.0) SetPixelsPerUnit(*v, ppu);  // a point keeps the scale
    return true;
}

bool ChartingSystem::GetArea(WindowHandle window, Area& area) const {
    const enc::View* v = View(window);
    if (v == nullptr) return false;
    double x0, y0, x1, y1;
    // Because FromScreen's y counts up, (left, 0) is the south-west corner and (right, Height())
    // is the north-east corner.
    v->FromScreen(v->left, 0, x0, y0);
    v->FromScreen(v->right, v->Height(), x1, y1);
    const auto lat = [](double my) {
        return ToUnits(std::clamp(enc::LatOfMercY(my), -kLatLimit, kLatLimit));
    };
    // Longitudes are folded, so a view across 180 degrees reports east less than west.
    area.west = ToUnits(FoldDegrees(enc::LonOfMercX(x0)));
    area.east = ToUnits(FoldDegrees(enc::LonOfMercX(x1)));
    area.south = lat(y0);
    area.north = lat(y1);
    return true;
}

bool ChartingSystem::CenterAt(WindowHandle window, int32_t lon, int32_t lat) {
    enc::View* v = View(window);
    if (v == nullptr) return false;
    const double latDeg = lat / kUnitsPerDegree, lonDeg = lon / kUnitsPerDegree;
    if (std::fabs(latDeg) > 90.0 || std::fabs(lonDeg) > 180.0) return false;
    v->homeX = static_cast<int32_t>(std::lround(FoldMercX(lonDeg * enc::kUnitsPerDegree)));
    v->homeY = enc::MercY(latDeg);
    return true;
}

bool ChartingSystem::ZoomFull(WindowHandle window) {
    enc::GeoBox all;
    for (const auto& c : m_engine.Cells()) {
        all.Extend({c.cell.coverage.south, c.cell.coverage.west});
        all.Extend({c.cell.coverage.north, c.cell.coverage.east});
    }
    // With no cells loaded, this shows the band from 80 S to 80 N around the whole world.
    if (all.Empty()) return ChangeArea(window, {ToUnits(-180.0), ToUnits(80.0), ToUnits(180.0) - 1, ToUnits(-80.0)});
    return ChangeArea(window, {ToUnits(all.west), ToUnits(all.north), ToUnits(all.east), ToUnits(all.south)});
}

bool ChartingSystem::Zoom(WindowHandle window, double factor) {
    enc::View* v = View(window);
    if (v == nullptr || !(factor > 0.0)) return false;
    SetPixelsPerUnit(*v, v->PixelsPerUnit() * factor);
    return true;
}

bool ChartingSystem::Scroll(WindowHandle window, int dx, int dy) {
    enc::View* v = View(window);
    if (v == nullptr) return false;
    const double ppu = v->PixelsPerUnit();
    // Dragging right by dx pixels moves the centre dx / ppu units west, so the chart follows the
    // pointer. For example, with ppu 0.5 and dx 10, the centre moves 20 units west. Dragging down
    // moves the centre north. Latitude stops at the ordinate of 85 degrees.
    v->homeX = static_cast<int32_t>(std::lround(FoldMercX(v->homeX - dx / ppu)));
    const double limit = MercatorOrdinate(kLatLimit) * enc::kUnitsPerDegree;
    v->homeY = static_cast<int32_t>(std::lround(std::clamp(v->homeY + dy / ppu, -limit, limit)));
    return true;
}

bool ChartingSystem::NaturalScale(WindowHandle window) {
    enc::View* v = View(window);
    if (v == nullptr) return false;
    const double lat = enc::LatOfMercY(v->homeY), lon = enc::LonOfMercX(v->homeX);
    int scale = 0;
    // Picks the smallest scale number, which is the most detailed chart, among the cells covering
    // the centre. Unset scales (0) are skipped.
    for (const auto& c : m_engine.Cells())
        if (c.cell.scale > 0 && c.cell.coverage.Contains(lat, lon) && (scale == 0 || c.cell.scale < scale))
            scale = c.cell.scale;
    if (scale == 0) return false;
    const double metresPerMerc = kMetresPerMerc * std::cos(lat * std::numbers::pi / 180.0);
    // At scale 100000 one pixel covers 100000 * 0.00028 = 28 m. At the equator that gives
    // 1.1131949 / 28, about 0.04 pixels per unit. The cosine shrinks a unit's ground length away
    // from the equator.
    SetPixelsPerUnit(*v, metresPerMerc / (scale * kMetresPerPixel));
    return true;
}

int ChartingSystem::Rescan() {
    // Always clears the cells, so before Start or with no folder the list is empty and 0 is
    // returned. The error_code keeps a bad folder from throwing.
    m_engine.Clear();
    std::error_code ec;
    if (m_started && std::filesystem::is_directory(m_chartFolder, ec))
        m_engine.LoadFolder(m_chartFolder);
    return static_cast<int>(m_engine.Cells().size());
}

// Returns names in engine order. These positions are the indices that ShowChart and UninstallChart
// take, and they stay valid until the next Rescan.
std::vector<std::string> ChartingSystem::ChartNames() const {
    std::vector<std::string> names;
    for (const auto& c : m_engine.Cells())
        names.push_back(std::filesystem::path(c.cell.path).filename().string());
    return names;
}

bool ChartingSystem::ShowChart(WindowHandle window, int index) {
    const auto& cells = m_engine.Cells();
    if (index < 0 || index >= static_cast<int>(cells.size())) return false;
    const enc::GeoBox& b = cells[static_cast<size_t>(index)].cell.coverage;
    if (b.Empty()) return false;
    return ChangeArea(window, {ToUnits(b.west), ToUnits(b.north), ToUnits(b.east), ToUnits(b.south)});
}

bool ChartingSystem::InstallChart(const std::filesystem::path& cell, std::string& error) {
    namespace fs = std::filesystem;
    if (!m_started) {
        error = "The charting system has not started.";
        return false;
    }
    enc::Cell read;
    std::string why;
    // Reading the cell first keeps files that are not cells out of the folder.
    if (!enc::ReadCell(cell.string(), read, why)) {
        error = "\"" + cell.filename().string() + "\" is not a chart cell: " + why;
        return false;
    }
    std::error_code ec;
    // Any error here is left for the copy below to report.
    fs::create_directories(m_chartFolder, ec);
    // Copied beside the old edition first, so that a failed copy leaves the installed one.
    const fs::path target = m_chartFolder / cell.filename();
    const fs::path part = m_chartFolder / (cell.filename().string() + ".part");
    // The message names the file that was to be written and the system's reason.
    if (!fs::copy_file(cell, part, fs::copy_options::overwrite_existing, ec)) {
        error = "Cannot copy \"" + cell.filename().string() + "\" into the chart folder as \"" +
                target.string() + "\": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    why.clear();
    if (!ReplaceFile(part, target, &why)) {
        fs::remove(part, ec);
        error = "Cannot install \"" + cell.filename().string() + "\" as \"" + target.string() +
                "\": " + why;
        return false;
    }
    // Rescan reloads all cells, so the new cell is listed and drawn.
    Rescan();
    return true;
}

bool ChartingSystem::UninstallChart(int index, std::string& error) {
    const auto& cells = m_engine.Cells();
    if (index < 0 || index >= static_cast<int>(cells.size())) {
        error = "No such chart.";
        return false;
    }
    // Takes a copy of the path before Rescan clears the cell list that cells refers to.
    const std::filesystem::path file = cells[static_cast<size_t>(index)].cell.path;
    std::error_code ec;
    if (!std::filesystem::remove(file, ec)) {
        error = "Cannot remove \"" + file.filename().string() + "\".";
        return false;
    }
    Rescan();
    return true;
}

// Fifteen names, paired position by position with m_engine.layers in the chart settings action.
std::vector<std::string> ChartingSystem::DisplayNames() {
    return {"Depths",        "Soundings",     "Water turbulence", "Nature of seabed",
            "Buoys",         "Landmarks",     "Lights",           "Light sectors",
            "Signals",       "Caution areas", "Tracks and routes", "Names",
            "Rivers and lakes", "Grid",       "Chart outlines"};
}

int ChartingSystem::DoAction(int code, UserChoices& choices) {
    if (!m_started) return 0;
    // Actions apply to the newest window. With none open the handle is 0, and actions bound to a
    // window fail.
    const WindowHandle window = CurrentWindow();
    switch (code) {
    case kActionUpdateCharts:
        Rescan();
        return 1;
    case kActionNaturalScale:
        return NaturalScale(window) ? 1 : 0;
    case kActionSelectChart:
    case kActionUninstallChart: {
        const std::vector<std::string> names = ChartNames();
        if (names.empty()) {
            Ui().MessageBox("No charts are installed.", MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        const bool select = code == kActionSelectChart;
        const auto pick = choices.PickChart(select ? "Select chart" : "Uninstall chart", names);
        if (!pick) return 0;
        // ShowChart checks the index itself; the uninstall path checks it here before naming the
        // chart in the question.
        if (select) return ShowChart(window, *pick) ? 1 : 0;
        if (*pick < 0 || *pick >= static_cast<int>(names.size())) return 0;
        if (Ui().MessageBox("Remove the chart \"" + names[static_cast<size_t>(*pick)] + "\"?",
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
        std::string error;
        if (!UninstallChart(*pick, error)) {
            Ui().MessageBox(error, MB_OK | MB_ICONERROR);
            return 0;
        }
        return 1;
    }
    case kActionInstallChart: {
        const auto file = choices.CellToInstall();
        if (!file) return 0;
        std::string error;
        if (!InstallChart(*file, error)) {
            Ui().MessageBox(error, MB_OK | MB_ICONERROR);
            return 0;
        }
        return 1;
    }
    case kActionChartSettings: {
        // The layers are copied into a vector<bool> for the editor. Only positions present in both
        // are copied back, so a shorter or longer result cannot overrun the layers.
        std::vector<bool> on(m_engine.layers.begin(), m_engine.layers.end());
        if (!choices.EditDisplay(DisplayNames(), on)) return 0;
        for (size_t i = 0; i < on.size() && i < m_engine.layers.size(); ++i) m_engine.layers[i] = on[i];
        return 1;
    }
    case kActionHelp:
        Ui().MessageBox("Charts: S-57 cells (*.000) installed in the chart folder\n" +
                            m_chartFolder.string() +
                            "\nInstall and remove them from the chart menu; work in the chart "
                            "window directly with chart interaction (drag to move, wheel to zoom).",
                        MB_OK | MB_ICONINFORMATION, "Chart system help");
        return 1;
    default:
        return 0;
    }
}

}  // namespace ec
