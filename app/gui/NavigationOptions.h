#pragma once
// The navigation options: the dialog's fields, their button texts, the current-source and
// offset rules, and the first three lines of the navigation state file "j_nav31.d".
//
// "j_nav31.d" lines 1 to 3 (further lines belong to the chart plot, NavSettingsFile.h):
//   1 "%10.1f %10.1f\n"        boat length (ft), laser-to-bow distance (ft)
//   2 "%5.1f %d %d %d %4.1f\n"  magnetic variation (deg E), position source (1 estimated, 0 GPS),
//                               current rate variable, current direction variable, current
//                               update period (min)
//   3 "%6.3f %6.3f %d\n"        manual current rate (kn), manual current direction (deg), route
//                               step index of the active waypoint

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "NavSettingsFile.h"

struct NavigationOptionsFields {
    float direction = 0;   ///< manual current direction, degrees
    float rate = 0;        ///< manual current rate, knots
    float variation = 0;   ///< magnetic variation, degrees east
    float scale = 0;       ///< chart vector scale
    float gap = 0;         ///< chart vector gap
    float latOffset = 0;   ///< GPS latitude offset, minutes north
    float longOffset = 0;  ///< GPS longitude offset, minutes east
    float spacing = 0;     ///< grid layer spacing, nautical miles
    int positionSource = -1;  ///< 0 dead reckoning, 1 GPS; -1 none chosen
    int currentSource = -1;   ///< 0 manual, 1 measured, 2 diamonds, 3 current server; -1 none
    int gridType = -1;        ///< 0 great circles, 1 latitude circles; -1 none
};

/// The current source of a current rate variable: 34 -> 1, 36 -> 2, 38 -> 3, else 0.
int CurrentSourceOfRateVariable(int rateVariable);
/// The rate and direction variables of a current source: (32, 33), (34, 35), (36, 37), (38, 39).
std::pair<int, int> VariablesOfCurrentSource(int currentSource);
/// An offset in minutes as position units (6000 a minute), truncated toward zero.
int32_t PositionUnitsOfMinutes(float minutes);

/// The navigation settings; these functions use its first three lines.
using NavStateLines = NavSettings;

/// The three lines as text, in the file's formats.
std::string FormatNavStateLines(const NavStateLines& s);
/// Writes lines 1 to 3 into the file with the chart plot's lines as the old file holds them (its
/// defaults where it holds none); the file is replaced through a temporary one. False when it
/// could not be written, with the system's reason in *why when given.
bool WriteNavStateLines(const std::filesystem::path& file, const NavStateLines& s,
                        std::string* why = nullptr);

/// One button's texts: the format shown when the dialog opens and after an edit, and the
/// prompt's string number.
struct NavigationOptionsButton {
    int control;
    const char* openFormat;
    const char* editFormat;
    int prompt;
};
/// The nine buttons, in the order 1126 update, 1005, 1004, 1001, 1013, 1014, 1025, 1026, 1130.
const NavigationOptionsButton (&NavigationOptionsButtons())[9];
/// printf of one float.
std::string FormatFloat(const char* format, float value);
/// Reads a typed number, with a point or a comma before its decimals (ReadTypedFloat);
/// false, and out as it was, when the text is refused.
bool ReadFloat(const std::string& text, float& out);
