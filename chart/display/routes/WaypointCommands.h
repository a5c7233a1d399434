#pragma once
// The chart's waypoint operations: moving marks by range and bearing, the triangle and
// windward/leeward constructions, typing a position, resetting the dead reckoning and stepping
// the active waypoint along the route. Bearings shown to and typed by the user are magnetic;
// everything stored is true. The operations ask through the program's number keypad and, for
// the windward/leeward course and the laser shot, through callbacks the view supplies.
//
// Waypoint roles by index: 0 the leeward mark, 1 the windward mark, 2 the wing mark, 3 the
// middle of the beat, 4 and 5 the starboard and port ends of the start line.

#include <functional>
#include <optional>

#include "LaserInput.h"
#include "Position.h"

class ChartPlot;

/// The windward/leeward course as the dialog shows and returns it.
struct WindwardLeewardCourse {
    float bearingMagnetic = 0.0f;  ///< windward mark to leeward mark, magnetic
    float lineDistance = 0.25f;    ///< start line to leeward mark, NM
    float markDistance = 3.0f;     ///< leeward to windward mark, NM
    int linePoint = 1;             ///< 0 port/pin, 1 mid point, 2 stbd/committee boat
};

struct WaypointDialogs {
    /// The windward/leeward dialog with its starting values; nullopt when cancelled.
    std::function<std::optional<WindwardLeewardCourse>(const WindwardLeewardCourse&)> windwardLeeward;
    /// Waits for a laser shot (range in feet, magnetic bearing and heading, the boat's position);
    /// nullopt when cancelled or closed without one.
    std::function<std::optional<LaserShot>()> laserShot;
};

/// 'A' to boat, 'B' triangle from lee, 'C' range and bearing from the boat, 'D' triangle from
/// the middle, 'E' from the previous waypoint, 'F' by latitude and longitude, 'G' laser range
/// and bearing from the boat, 'H' windward/leeward. True when a waypoint changed. The view's
/// ends follow the active waypoint in the leg views; the active waypoint is always sent to the
/// instruments.
int SetWaypoint(ChartPlot& plot, char code, const WaypointDialogs& dialogs);
/// Kinds 1 to 5 of the range-and-bearing moves (see SetWaypoint's letters C, E, B, D, G).
int SetWaypointByRangeBearing(int kind, const WaypointDialogs& dialogs);
/// Asks latitude, then longitude at the keypad's position prompts; p changes only when both
/// were answered and read (a refused answer is said and changes nothing).
int AskPosition(position& p);
int SetWindwardLeeward(const WaypointDialogs& dialogs);
/// 'A' at the active waypoint, 'B' typed, 'C' at the GPS (only while the GPS is in use).
void SetDeadReckoning(char code);
/// 0 next (wrapping; marks the waypoint as advanced), 1 previous, 2 first.
void GotoWaypoint(ChartPlot& plot, int direction);

/// A true bearing as shown (magnetic) and a typed magnetic one made true, both in [0, 360).
float ShownBearing(float trueBearing);
float TypedBearing(float magneticBearing);
