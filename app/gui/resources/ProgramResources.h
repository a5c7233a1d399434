#pragma once
// The program's resources: menus by number, string table entries and drawn pictures.

class QIcon;

enum ProgramMenu : int {
    kMenuMain = 2,     ///< the main frame's and the navigation window's menu bar
    kMenuNextLeg = 115, ///< the next-leg window's menu bar
    kMenuLaser = 170,  ///< the laser display's menu bar
    kMenuTwoBoat = 171, ///< the two-boat view's menu bar
    kMenuPolars = 184, ///< icon bar "polars" pop-up
    kMenuChart = 187,  ///< the chart window's pop-up (its commands come with the chart plot)
    kMenuData = 188,   ///< icon bar "data" pop-up
    kMenuGlobal = 190, ///< icon bar "gmenu" pop-up
    kMenuGetGribFile = 2033,  ///< "Get GRIB file": the weather-file window, the mailed request, Find file
    kMenuSetWaypoint = 194,  ///< the chart toolbar's set-waypoint pop-up (its commands come with the chart plot)
};

/// Registers the program's menus (once at start-up; tests call it too).
void RegisterProgramMenus();
/// Keeps the program's string table linked in.
void RegisterProgramStrings();

/// Icon bar picture of button index i (0 to 7), 32 x 32.
QIcon IconBarPicture(int i);
/// Chart toolbar picture i (0 to 20), 16 x 15.
QIcon ChartToolPicture(int i);
/// Time bar picture of a time-bar command.
QIcon TimeBarPicture(int i);
/// The program's icon.
QIcon ProgramIcon();
