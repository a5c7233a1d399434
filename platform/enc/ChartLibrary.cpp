/*
 * Implements the chart library functions on one process-wide Library that holds the engine, the
 * folders, the registered world charts and the start-up flags. Calls must come in order: custom
 * function 0 names the chart folder, cmcInit opens access, cmInit loads the cells and resets the
 * view, and cmgiSetDC plus cmSetChartRegion must both succeed before cmUpdateScreen draws. The
 * coordinate, level and home functions read and write the engine's view. The layer setters write
 * into the engine's layer table.
 */
#include "ChartLibrary.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "EncDraw.h"
#include "EncEngine.h"

namespace {

// accessOpen is set by cmcInit, started by cmInit and regionSet by cmSetChartRegion.
// cmUpdateScreen needs the last two plus a painter.
struct Library {
    enc::Engine engine;
    std::string chartFolder;
    std::string programFolder;
    std::vector<std::string> worldCharts;
    bool accessOpen = false;
    bool started = false;
    bool regionSet = false;
    // Borrowed from the caller and never deleted here; cleared by cmgiLeaveDC and cmClose.
    QPainter* painter = nullptr;
};

Library& Lib() {
    static Library library;
    return library;
}

enc::View& View() { return Lib().engine.view; }

// The layer is used as an index without a range check, and any non-zero byte counts as on. Always
// returns 0.
int Switch(int layer, unsigned char on) {
    Lib().engine.layers[static_cast<size_t>(layer)] = on != 0;
    return 0;
}

}  // namespace

// Code 0 replaces any earlier folder. Code 3 appends the joined path, for example "/charts" and
// "world.000" give "/charts/world.000", and repeats are kept. Code 45 needs no argument.
int cmcCustomFunction(int code, const char* arg1, const char* arg2) {
    Library& lib = Lib();
    switch (code) {
    case 0:
        if (!arg1) return 1;
        lib.chartFolder = arg1;
        return 0;
    case 3:
        if (!arg1 || !arg2) return 1;
        lib.worldCharts.push_back((std::filesystem::path(arg1) / arg2).string());
        return 0;
    case 45:
        return 0;
    case 46:
        if (!arg1) return 1;
        lib.programFolder = arg1;
        return 0;
    default:
        return 1;
    }
}

int cmcCustomFunction(int code, int) { return code == 45 ? 0 : 1; }

// Returns 1 on success, unlike the other functions. Access depends only on a non-empty chart
// folder.
int16_t cmcInit() {
    Library& lib = Lib();
    lib.accessOpen = !lib.chartFolder.empty();
    return lib.accessOpen ? 1 : 0;
}

void cmcClose() { Lib().accessOpen = false; }

// The engine is cleared before loading, so a second cmInit does not keep the cells of the first.
// Replacing the view resets level, home and expansion factor.
int cmInit() {
    Library& lib = Lib();
    if (!lib.accessOpen) return 1;
    lib.engine.Clear();
    lib.engine.LoadFolder(lib.chartFolder);
    lib.engine.view = enc::View{};
    lib.started = true;
    return 0;
}

// The chart folder, the program folder and accessOpen stay as they are, so cmInit can run again
// without a new cmcInit.
void cmClose() {
    Library& lib = Lib();
    lib.engine.Clear();
    lib.worldCharts.clear();
    lib.started = false;
    lib.regionSet = false;
    lib.painter = nullptr;
}

int cmDegree2Merc(double lat, double lon, int32_t* y, int32_t* x) {
    if (!y || !x) return 1;
    *y = enc::MercY(lat);
    *x = enc::MercX(lon);
    return 0;
}

int cmMerc2Degree(int32_t y, int32_t x, double* lat, double* lon) {
    if (!lat || !lon) return 1;
    *lat = enc::LatOfMercY(y);
    *lon = enc::LonOfMercX(x);
    return 0;
}

// lround rounds halves away from zero: 12.5 gives 13 and -12.5 gives -13.
int cmScreen2Merc(int sx, int sy, int32_t* x, int32_t* y) {
    if (!x || !y) return 1;
    double mx, my;
    View().FromScreen(sx, sy, mx, my);
    *x = static_cast<int32_t>(std::lround(mx));
    *y = static_cast<int32_t>(std::lround(my));
    return 0;
}

int cmMerc2Screen(int32_t x, int32_t y, int* sx, int* sy) {
    if (!sx || !sy) return 1;
    const enc::ScreenPoint s = View().ToScreen(x, y);
    *sx = static_cast<int>(std::lround(s.x));
    *sy = static_cast<int>(std::lround(s.y));
    return 0;
}

// On failure the home stays as it was. The level needs no check here, because the setters only
// ever store levels within 0..kLevelCount-1.
int cmHome(int32_t y, int32_t x) {
    Library& lib = Lib();
    if (!lib.started) return 1;
    if (!lib.engine.PointInCharts(enc::LatOfMercY(y), enc::LonOfMercX(x), View().level)) return 1;
    View().homeX = x;
    View().homeY = y;
    return 0;
}

int cmGetHome(int32_t* y, int32_t* x) {
    if (!y || !x) return 1;
    *y = View().homeY;
    *x = View().homeX;
    return 0;
}

// 1 means inside and 0 means outside. A level out of range also gives 0 rather than an error.
unsigned char cmPointInCharts(int32_t x, int32_t y, int16_t level) {
    if (level < 0 || level >= enc::kLevelCount) return 0;
    return Lib().engine.PointInCharts(enc::LatOfMercY(y), enc::LonOfMercX(x), level) ? 1 : 0;
}

int cmSetLevel(int16_t level) {
    if (level < 0 || level >= enc::kLevelCount) return 1;
    View().level = level;
    return 0;
}

int16_t cmGetLevel() { return static_cast<int16_t>(View().level); }

// Only the sign of step counts, so +5 moves a single level. At level 10, +1 gives 11, which is
// rejected, and the level is unchanged. A step of 0 returns 0.
int cmChangeLevel(int16_t step) {
    const int level = View().level + (step < 0 ? -1 : step > 0 ? 1 : 0);
    if (level < 0 || level >= enc::kLevelCount) return 1;
    View().level = level;
    return 0;
}

int cmSetExpFactor(double factor) {
    // Written as !(factor > 0.0) so that NaN, for which every comparison is false, is rejected
    // too.
    if (!(factor > 0.0)) return 1;
    View().expFactor = factor;
    return 0;
}

double cmGetExpFactor() { return View().expFactor; }

// A null painter is still stored, which clears the current one, but the call returns 1.
int cmgiSetDC(QPainter* painter) {
    Lib().painter = painter;
    return painter ? 0 : 1;
}

int cmgiLeaveDC() {
    Lib().painter = nullptr;
    return 0;
}

int cmgiSetUserPalette(int) { return 0; }
int cmgiRestorePalette() { return 0; }
int cmgiSetFillMethod(int) { return 0; }

int cmSetChartRegion(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // Rejects empty and inverted rectangles, for example left 10 and right 10. On failure the
    // earlier region and regionSet stay as they were.
    if (right <= left || bottom <= top) return 1;
    enc::View& v = View();
    v.left = left;
    v.top = top;
    v.right = right;
    v.bottom = bottom;
    Lib().regionSet = true;
    return 0;
}

int cmUpdateScreen() {
    Library& lib = Lib();
    if (!lib.started || !lib.painter || !lib.regionSet) return 1;
    const enc::View& v = View();
    // Level 0 draws even with no cell in view. Higher levels draw nothing when the view's extent
    // holds no cell of that level.
    if (v.level > 0 && lib.engine.CellsIn(v.Extent(), v.level).empty()) return 1;
    enc::DrawView(*lib.painter, lib.engine);
    return 0;
}

int cmSetDepths(unsigned char on) { return Switch(enc::kDepths, on); }
int cmSetSoundings(unsigned char on) { return Switch(enc::kSoundings, on); }
int cmSetExist(int objectCode, unsigned char on) {
    // Only object code 171 is switched; any other code returns 1 and changes nothing.
    return objectCode == 171 ? Switch(enc::kTurbulence, on) : 1;
}
int cmSetNatureOfSeabed(unsigned char on) { return Switch(enc::kSeabed, on); }
int cmSetBuoys(unsigned char on) { return Switch(enc::kBuoys, on); }
int cmSetLandmarks(unsigned char on) { return Switch(enc::kLandmarks, on); }
int cmSetLights(unsigned char on) { return Switch(enc::kLights, on); }
int cmSetLightSectors(unsigned char on) { return Switch(enc::kLightSectors, on); }
int cmSetSignals(unsigned char on) { return Switch(enc::kSignals, on); }
int cmSetCautionAreas(unsigned char on) { return Switch(enc::kCaution, on); }
int cmSetTracksRoutes(unsigned char on) { return Switch(enc::kTracks, on); }
int cmSetNames(unsigned char on) { return Switch(enc::kNames, on); }
int cmSetNaturalFeatRIVERS(unsigned char on) { return Switch(enc::kRivers, on); }
int cmSetGrid(unsigned char on) { return Switch(enc::kGrid, on); }
int cmSetBoundings(unsigned char on) { return Switch(enc::kBoundings, on); }

int cmSetZoomStepFactor(double) { return 0; }
int cmSetAutoExpFactor(double) { return 0; }
int cmSetSoundgDepthUnit(int, int) { return 0; }
int cmSetUseTrueScale(unsigned char) { return 0; }
int cmSetAttributeExpansionLevel(int) { return 0; }
int cmSetChartLock(unsigned char) { return 0; }
int cmSetOverZoom(unsigned char) { return 0; }
int cmSetMCMMEnableStep(int) { return 0; }
int cmSetVirtualCartography(unsigned char) { return 0; }
int cmSetSkipEmptyLevels(unsigned char) { return 0; }
int cmSetCoverage(int, unsigned char) { return 0; }
int cmSetCulturalFeatures(unsigned char) { return 0; }
int cmSetPorts(unsigned char) { return 0; }
int cmSetCompassDistance(unsigned char) { return 0; }
int cmSetMetaObjects(unsigned char) { return 0; }
int cmSetCartographicObjects(unsigned char) { return 0; }
int cmSetNewObjects(unsigned char) { return 0; }
int cmSetUnderWaterObj(unsigned char) { return 0; }
int cmSetRoads(unsigned char) { return 0; }
int cmSetRailway(unsigned char) { return 0; }
int cmSetAirport(unsigned char) { return 0; }
int cmSetENRCOM(unsigned char) { return 0; }
int cmSetVOR(unsigned char) { return 0; }
int cmSetNDB(unsigned char) { return 0; }
int cmSetIntersection(unsigned char) { return 0; }
int cmSetMORA(unsigned char) { return 0; }
int cmSetFIR(unsigned char) { return 0; }
int cmSetConAreas(unsigned char) { return 0; }
int cmSetResAreas(unsigned char) { return 0; }
int cmSetVerticalObstr(unsigned char) { return 0; }
int cmSetTidesCurrents(unsigned char) { return 0; }
int cmSetRefDepth(unsigned char) { return 0; }
