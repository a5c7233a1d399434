/*
 * Implements the chart library's C functions over one shared State. Every call appends a text
 * record of its name and arguments to calls. The calls that have behavior model one view with a
 * level, a magnification and a home point, and they fail when a test's flags say so. Tests read
 * the log through Calls and clear everything through Reset. Screen conversions use pixels per
 * Mercator unit of expFactor × 2^level / 1000, so conversions and home moves agree with each
 * other.
 */
#include "RecordingChartLibrary.h"

#include <cmath>
#include <cstdio>

#include "ChartLibrary.h"
#include "CNumbers.h"

namespace recording {

State& Lib() {
    // One State is shared by every test in the process, made on first use.
    static State state;
    return state;
}

// Assigning a default State clears the log and every failure flag at once.
void Reset() { Lib() = State{}; }

std::vector<std::string> Calls(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const auto& c : Lib().calls)
        for (const auto& p : prefixes)
            if (c.rfind(p, 0) == 0) {
                out.push_back(c);
                break;
            }
    return out;
}

}  // namespace recording

namespace {

using recording::Lib;

void Log(const std::string& text) { Lib().calls.push_back(text); }

std::string Num(double v) {
    char buf[32];
    // %g drops trailing zeros, so 3.0 logs as "3" and 0.3 as "0.3", the forms the tests compare
    // against.
    CSnprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// For example, expFactor 1 at level 10 gives 1.024 pixels per Mercator unit.
double Ppu() { return Lib().expFactor * std::pow(2.0, Lib().level) / 1000.0; }

// Every plain on/off setter logs "name(value)" and succeeds.
int Switch(const char* name, int on) {
    Log(std::string(name) + "(" + std::to_string(on) + ")");
    return 0;
}

}  // namespace

int cmcCustomFunction(int code, const char* a, const char* b) {
    // A null argument is left out of the record, so a call with one string logs as "(code,a)".
    Log("cmcCustomFunction(" + std::to_string(code) + (a ? std::string(",") + a : "") +
        (b ? std::string(",") + b : "") + ")");
    return 0;
}
int cmcCustomFunction(int code, int value) {
    Log("cmcCustomFunction(" + std::to_string(code) + "," + std::to_string(value) + ")");
    return 0;
}
int16_t cmcInit() {
    Log("cmcInit");
    return static_cast<int16_t>(Lib().cartridgeResult);
}
void cmcClose() { Log("cmcClose"); }
int cmInit() {
    Log("cmInit");
    return Lib().cmInitResult;
}
void cmClose() { Log("cmClose"); }

int cmDegree2Merc(double lat, double lon, int32_t* y, int32_t* x) {
    // Degrees are multiplied by 1000 and rounded, so 55, -175 becomes 55000, -175000.
    Log("cmDegree2Merc(" + Num(lat) + "," + Num(lon) + ")");
    *y = static_cast<int32_t>(std::lround(lat * 1000));
    *x = static_cast<int32_t>(std::lround(lon * 1000));
    return 0;
}
int cmMerc2Degree(int32_t y, int32_t x, double* lat, double* lon) {
    Log("cmMerc2Degree");
    *lat = y / 1000.0;
    *lon = x / 1000.0;
    return 0;
}
int cmScreen2Merc(int sx, int sy, int32_t* x, int32_t* y) {
    // The offset from the window centre is divided by the pixels per unit and added to the home
    // point, so the centre pixel maps to home. y is not turned over here.
    Log("cmScreen2Merc(" + std::to_string(sx) + "," + std::to_string(sy) + ")");
    *x = static_cast<int32_t>(std::lround((sx - Lib().width / 2.0) / Ppu() + Lib().homeX));
    *y = static_cast<int32_t>(std::lround((sy - Lib().height / 2.0) / Ppu() + Lib().homeY));
    return 0;
}
int cmMerc2Screen(int32_t x, int32_t y, int* sx, int* sy) {
    // The inverse of cmScreen2Merc: the offset from home times pixels per unit, plus the window
    // centre.
    Log("cmMerc2Screen");
    *sx = static_cast<int>(std::lround((x - Lib().homeX) * Ppu() + Lib().width / 2.0));
    *sy = static_cast<int>(std::lround((y - Lib().homeY) * Ppu() + Lib().height / 2.0));
    return 0;
}
int cmHome(int32_t y, int32_t x) {
    Log("cmHome(" + std::to_string(y) + "," + std::to_string(x) + ")");
    // A refused home leaves homeX and homeY as they were, both when homeFails is set and when the
    // current level is above maxChartLevel.
    if (Lib().homeFails || Lib().level > Lib().maxChartLevel) return 1;
    Lib().homeY = y;
    Lib().homeX = x;
    return 0;
}
int cmGetHome(int32_t* y, int32_t* x) {
    Log("cmGetHome");
    *y = Lib().homeY;
    *x = Lib().homeX;
    return 0;
}
unsigned char cmPointInCharts(int32_t, int32_t, int16_t level) {
    Log("cmPointInCharts(" + std::to_string(level) + ")");
    // The coordinates are ignored: every level up to maxChartLevel has charts everywhere.
    return level <= Lib().maxChartLevel ? 1 : 0;
}
int cmSetLevel(int16_t level) {
    Log("cmSetLevel(" + std::to_string(level) + ")");
    Lib().level = level;
    return 0;
}
int16_t cmGetLevel() {
    Log("cmGetLevel");
    return static_cast<int16_t>(Lib().level);
}
int cmChangeLevel(int16_t step) {
    Log("cmChangeLevel(" + std::to_string(step) + ")");
    // A step that would take the level below 0 is refused and leaves the level unchanged.
    if (Lib().level + step < 0) return 1;
    Lib().level += step;
    return 0;
}
int cmSetExpFactor(double f) {
    Log("cmSetExpFactor(" + Num(f) + ")");
    Lib().expFactor = f;
    return 0;
}
double cmGetExpFactor() {
    Log("cmGetExpFactor");
    return Lib().expFactor;
}
int cmgiSetDC(QPainter*) { Log("cmgiSetDC"); return 0; }
int cmgiLeaveDC() { Log("cmgiLeaveDC"); return 0; }
int cmgiSetUserPalette(int p) { return Switch("cmgiSetUserPalette", p); }
int cmgiRestorePalette() { Log("cmgiRestorePalette"); return 0; }
int cmgiSetFillMethod(int m) { return Switch("cmgiSetFillMethod", m); }
int cmSetChartRegion(int16_t l, int16_t t, int16_t r, int16_t b) {
    Log("cmSetChartRegion(" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) +
        "," + std::to_string(b) + ")");
    // A region with no width or no height is refused with 1.
    return r <= l || b <= t ? 1 : 0;
}
int cmUpdateScreen() {
    Log("cmUpdateScreen");
    // Drawing fails above maxDrawLevel, which is what makes CM_show step down a level.
    return Lib().level > Lib().maxDrawLevel ? 1 : 0;
}

int cmSetDepths(unsigned char on) { return Switch("cmSetDepths", on); }
int cmSetSoundings(unsigned char on) { return Switch("cmSetSoundings", on); }
int cmSetExist(int code, unsigned char on) {
    // Logs both the code and the state; the code is recorded as given.
    Log("cmSetExist(" + std::to_string(code) + "," + std::to_string(on) + ")");
    return 0;
}
int cmSetNatureOfSeabed(unsigned char on) { return Switch("cmSetNatureOfSeabed", on); }
int cmSetBuoys(unsigned char on) { return Switch("cmSetBuoys", on); }
int cmSetLandmarks(unsigned char on) { return Switch("cmSetLandmarks", on); }
int cmSetLights(unsigned char on) { return Switch("cmSetLights", on); }
int cmSetLightSectors(unsigned char on) { return Switch("cmSetLightSectors", on); }
int cmSetSignals(unsigned char on) { return Switch("cmSetSignals", on); }
int cmSetCautionAreas(unsigned char on) { return Switch("cmSetCautionAreas", on); }
int cmSetTracksRoutes(unsigned char on) { return Switch("cmSetTracksRoutes", on); }
int cmSetNames(unsigned char on) { return Switch("cmSetNames", on); }
int cmSetNaturalFeatRIVERS(unsigned char on) { return Switch("cmSetNaturalFeatRIVERS", on); }
int cmSetGrid(unsigned char on) { return Switch("cmSetGrid", on); }
int cmSetBoundings(unsigned char on) { return Switch("cmSetBoundings", on); }

int cmSetZoomStepFactor(double f) { Log("cmSetZoomStepFactor(" + Num(f) + ")"); return 0; }
int cmSetAutoExpFactor(double f) { Log("cmSetAutoExpFactor(" + Num(f) + ")"); return 0; }
int cmSetSoundgDepthUnit(int a, int b) {
    Log("cmSetSoundgDepthUnit(" + std::to_string(a) + "," + std::to_string(b) + ")");
    return 0;
}
int cmSetUseTrueScale(unsigned char v) { return Switch("cmSetUseTrueScale", v); }
int cmSetAttributeExpansionLevel(int v) { return Switch("cmSetAttributeExpansionLevel", v); }
int cmSetChartLock(unsigned char v) { return Switch("cmSetChartLock", v); }
int cmSetOverZoom(unsigned char v) { return Switch("cmSetOverZoom", v); }
int cmSetMCMMEnableStep(int v) { return Switch("cmSetMCMMEnableStep", v); }
int cmSetVirtualCartography(unsigned char v) { return Switch("cmSetVirtualCartography", v); }
int cmSetSkipEmptyLevels(unsigned char v) { return Switch("cmSetSkipEmptyLevels", v); }
int cmSetCoverage(int n, unsigned char v) {
    Log("cmSetCoverage(" + std::to_string(n) + "," + std::to_string(v) + ")");
    return 0;
}
int cmSetCulturalFeatures(unsigned char v) { return Switch("cmSetCulturalFeatures", v); }
int cmSetPorts(unsigned char v) { return Switch("cmSetPorts", v); }
int cmSetCompassDistance(unsigned char v) { return Switch("cmSetCompassDistance", v); }
int cmSetMetaObjects(unsigned char v) { return Switch("cmSetMetaObjects", v); }
int cmSetCartographicObjects(unsigned char v) { return Switch("cmSetCartographicObjects", v); }
int cmSetNewObjects(unsigned char v) { return Switch("cmSetNewObjects", v); }
int cmSetUnderWaterObj(unsigned char v) { return Switch("cmSetUnderWaterObj", v); }
int cmSetRoads(unsigned char v) { return Switch("cmSetRoads", v); }
int cmSetRailway(unsigned char v) { return Switch("cmSetRailway", v); }
int cmSetAirport(unsigned char v) { return Switch("cmSetAirport", v); }
int cmSetENRCOM(unsigned char v) { return Switch("cmSetENRCOM", v); }
int cmSetVOR(unsigned char v) { return Switch("cmSetVOR", v); }
int cmSetNDB(unsigned char v) { return Switch("cmSetNDB", v); }
int cmSetIntersection(unsigned char v) { return Switch("cmSetIntersection", v); }
int cmSetMORA(unsigned char v) { return Switch("cmSetMORA", v); }
int cmSetFIR(unsigned char v) { return Switch("cmSetFIR", v); }
int cmSetConAreas(unsigned char v) { return Switch("cmSetConAreas", v); }
int cmSetResAreas(unsigned char v) { return Switch("cmSetResAreas", v); }
int cmSetVerticalObstr(unsigned char v) { return Switch("cmSetVerticalObstr", v); }
int cmSetTidesCurrents(unsigned char v) { return Switch("cmSetTidesCurrents", v); }
int cmSetRefDepth(unsigned char v) { return Switch("cmSetRefDepth", v); }
