#pragma once
// Our stand-in of the Euronav chart library (euro32) as the Euronav chart layer calls it: the
// charting system, its child chart windows and their conversions, areas and chart actions.
//
// Points are longitude and latitude as int32 in 1e-7 degree; window pixels count from the
// chart window's top-left corner, y downwards. Window handles are the library's numbers for its
// chart windows (0: none). Screens and parents are the program's windows (QWidget pointers,
// passed as opaque handles). Each call answers non-zero on success; every call but the start
// answers 0 while the charting system has not started.

#include <cstdint>

using EcWindowHandle = int32_t;

/// Starts the charting system for the program that gives the library's two program numbers
/// and its maker text; mode 0 to 2. The charts are the cells (*.000) in the folder "charts" of
/// the data folder. 1 when started (or running already), else 0.
int EC_initChartingSystem(int oem1, int reserved1, void* mainWindow, int oem2, const char* maker,
                          int reserved2, int mode);
/// The window the library takes as its main screen.
int EC_SetMainWindowScreenId(void* window);
/// Makes a child chart window in the parent window at (x, y) of the size, showing every
/// installed chart; its handle, or 0.
EcWindowHandle EC_VBcreateChildChartWindow(void* parent, int x, int y, int width, int height);
/// Window pixel of a point.
int EC_GeosToPixel(int32_t lon, int32_t lat, int* x, int* y, EcWindowHandle window);
/// Point of a window pixel; 0 beyond the chart's 85 degrees of latitude.
int EC_PixelToGeos(int x, int y, int32_t* lon, int32_t* lat, EcWindowHandle window);
/// Shows the area (east below west crosses 180 degrees) about its middle.
int EC_ChangeChartArea(EcWindowHandle window, int32_t west, int32_t north, int32_t east,
                       int32_t south);
/// The area the window shows.
int EC_GetChartArea(EcWindowHandle window, int32_t* west, int32_t* north, int32_t* east,
                    int32_t* south);
/// Centres the chart on the point; redraw non-zero repaints the window at once.
int EC_CenterChartAt(int32_t lon, int32_t lat, EcWindowHandle window, int redraw, int reserved);
/// Shows every installed chart.
int EC_ChartZoomFull(EcWindowHandle window);
/// Runs a chart action on the last chart window made: 21009 uninstall a chart, 21013 chart
/// display settings, 21014 read the chart folder again, 21015 select a chart, 21016 help,
/// 21020 the natural scale of the chart under the centre, 21034 install a chart.
int EC_oemChart_doAction(int action);
/// Closes the chart windows and the charting system.
int EC_ExitChartingSystem();
