#pragma once
// Our stand-in of the vector chart library that the sea chart display drives: electronic chart
// cells found under a chart folder, grouped into detail levels by their compilation scale, shown
// in Mercator coordinates around a home point at a level and an expansion factor.
//
// Coordinates: Mercator pairs are 32-bit integers, x = longitude and y = the Mercator ordinate
// (both in 1/100000 degree of longitude at the equator). cmDegree2Merc, cmMerc2Degree, cmHome
// and cmGetHome take the pair in the order (y, x); cmScreen2Merc, cmMerc2Screen and
// cmPointInCharts take (x, y). Screen points count y upward from the bottom of the chart region.
//
// Results: 0 means success unless a function says otherwise. Level 0 holds the world chart and
// always has a chart; levels 1 to 10 hold the cells, the larger the scale the higher the level.
// Everything runs on the caller's (user-interface) thread.

#include <cstdint>

class QPainter;

/// Custom functions (cmcCustomFunction): 0 names the folder of the charts installed on disk,
/// 3 registers a world chart file (folder, name), 45 and 46 are accepted (46 names the
/// program's folder). Returns 0, or 1 for an unknown code or a missing argument.
int cmcCustomFunction(int code, const char* arg1 = nullptr, const char* arg2 = nullptr);
/// Custom functions with a number (45: accepted).
int cmcCustomFunction(int code, int value);
/// Opens chart access: 1 when a chart folder was given with custom function 0 (there is no
/// chart cartridge), else 0.
int16_t cmcInit();
void cmcClose();

/// Reads every cell (*.000) under the chart folder (three folder levels deep at most) and
/// starts at level 0, expansion 1.0, home (0, 0). Non-zero when cmcInit has not succeeded.
int cmInit();
void cmClose();

// Coordinates.
int cmDegree2Merc(double lat, double lon, int32_t* y, int32_t* x);
int cmMerc2Degree(int32_t y, int32_t x, double* lat, double* lon);
int cmScreen2Merc(int sx, int sy, int32_t* x, int32_t* y);
int cmMerc2Screen(int32_t x, int32_t y, int* sx, int* sy);

// View.
/// Centres the view on the point; non-zero (view unchanged) when the current level has no
/// chart there.
int cmHome(int32_t y, int32_t x);
int cmGetHome(int32_t* y, int32_t* x);
/// Non-zero when the point lies in a chart of the level (level 0 always answers 1).
unsigned char cmPointInCharts(int32_t x, int32_t y, int16_t level);
int cmSetLevel(int16_t level);  ///< non-zero for a level outside 0..10
int16_t cmGetLevel();
/// step -1: the next less detailed level, non-zero at level 0; +1 the next more detailed one.
int cmChangeLevel(int16_t step);
int cmSetExpFactor(double factor);  ///< non-zero for a factor not above 0
double cmGetExpFactor();

// Drawing.
int cmgiSetDC(QPainter* painter);
int cmgiLeaveDC();
int cmgiSetUserPalette(int palette);
int cmgiRestorePalette();
int cmgiSetFillMethod(int method);
/// The window rectangle to draw into; non-zero for an empty rectangle.
int cmSetChartRegion(int16_t left, int16_t top, int16_t right, int16_t bottom);
/// Draws the current level (with the less detailed ones beneath) into the painter of cmgiSetDC
/// within the chart region. Non-zero, drawing nothing, when no painter or region is set or when
/// the level (above 0) has no chart in the region.
int cmUpdateScreen();

// Layer switches (one byte each, 0 off).
int cmSetDepths(unsigned char on);            ///< depth areas and depth contours
int cmSetSoundings(unsigned char on);
int cmSetExist(int objectCode, unsigned char on);  ///< 171: water turbulence
int cmSetNatureOfSeabed(unsigned char on);
int cmSetBuoys(unsigned char on);
int cmSetLandmarks(unsigned char on);         ///< landmarks and beacons
int cmSetLights(unsigned char on);
int cmSetLightSectors(unsigned char on);
int cmSetSignals(unsigned char on);           ///< fog signals, radar and radio stations
int cmSetCautionAreas(unsigned char on);
int cmSetTracksRoutes(unsigned char on);
int cmSetNames(unsigned char on);
int cmSetNaturalFeatRIVERS(unsigned char on); ///< rivers, lakes and canals
int cmSetGrid(unsigned char on);
int cmSetBoundings(unsigned char on);         ///< chart outlines

// Start-up settings the display gives; accepted and kept no further.
int cmSetZoomStepFactor(double);
int cmSetAutoExpFactor(double);
int cmSetSoundgDepthUnit(int, int);
int cmSetUseTrueScale(unsigned char);
int cmSetAttributeExpansionLevel(int);
int cmSetChartLock(unsigned char);
int cmSetOverZoom(unsigned char);
int cmSetMCMMEnableStep(int);
int cmSetVirtualCartography(unsigned char);
int cmSetSkipEmptyLevels(unsigned char);
int cmSetCoverage(int, unsigned char);
int cmSetCulturalFeatures(unsigned char);
int cmSetPorts(unsigned char);
int cmSetCompassDistance(unsigned char);
int cmSetMetaObjects(unsigned char);
int cmSetCartographicObjects(unsigned char);
int cmSetNewObjects(unsigned char);
int cmSetUnderWaterObj(unsigned char);
int cmSetRoads(unsigned char);
int cmSetRailway(unsigned char);
int cmSetAirport(unsigned char);
int cmSetENRCOM(unsigned char);
int cmSetVOR(unsigned char);
int cmSetNDB(unsigned char);
int cmSetIntersection(unsigned char);
int cmSetMORA(unsigned char);
int cmSetFIR(unsigned char);
int cmSetConAreas(unsigned char);
int cmSetResAreas(unsigned char);
int cmSetVerticalObstr(unsigned char);
int cmSetTidesCurrents(unsigned char);
int cmSetRefDepth(unsigned char);
