#pragma once
// The next leg to one mark of the route: from the distance and bearing to the mark, the ground
// wind and the current it derives the true wind over the water, takes the optimum beat and run
// from the navigation polar, and decides whether the mark lies upwind (two tacks), downwind (two
// gybes), on a reach (one leg, the heading corrected for the current) or cannot be fetched.
//
// Directions are degrees (bearing to the mark magnetic; wind and current as their variables give
// them), speeds knots, distances nautical miles.

#include <cstdint>
#include <string>

#include "Vec.h"
#include "Waypoint.h"

class SplineTable;

/// The current used by every course-over-ground step, north and east components in knots.
extern vec g_nextLegCurrent;
/// Sets g_nextLegCurrent from a rate and the direction it sets towards.
void SetNextLegCurrent(float rate, float direction);

/// Flag bits of a next-leg view.
enum NextLegFlags : int32_t {
    kNextLegAutoDistance = 8,   ///< distance and bearing from the positions
    kNextLegAutoCurrent = 16,   ///< current from the current variables
    kNextLegAutoWind = 32,      ///< wind from the ground wind variables
    kNextLegFromBoat = 64,      ///< the leg starts at the boat
};

/// What a next-leg view shows and computes with.
struct NextLegState {
    Waypoint mark;
    int32_t flags = 120;
    float bearing = 0;           ///< to the mark, [0, 360)
    float distance = 0;          ///< to the mark
    float windDirection = 0;     ///< ground wind, from
    float windSpeed = 0;         ///< ground wind
    float currentDirection = 0;  ///< towards
    float currentRate = 0;
};

/// The title rule: takes the active waypoint when the store says so, decides whether the leg
/// starts at the boat (flag kNextLegFromBoat) or at the previous route step, and with automatic
/// distance sets the distance and bearing from the previous step. Returns the starting text:
/// boatText, or the previous step's name.
std::string NextLegTitle(NextLegState& s, const std::string& boatText);

/// The automatic inputs: distance and bearing from the boat (with kNextLegFromBoat), current
/// from its two variables (rebuilding g_nextLegCurrent), wind from variables 11 and 10.
void RefreshAutomaticInputs(NextLegState& s, int currentRateVariable, int currentDirectionVariable);

enum class NextLegKind { Beat, Run, BeatCannotMake, RunCannotMake, Reach };

/// The computed table. For a beat or run the port and stbd columns; for a reach one column.
struct NextLegResult {
    NextLegKind kind = NextLegKind::Reach;
    float tws = 0, twd = 0;  ///< true wind over the water
    // Beat or run table (the run's values when the kind is a run).
    float headingPort = 0, headingStbd = 0;  ///< "C to sail"
    float trackPort = 0, trackStbd = 0;      ///< course over ground
    float boatSpeed = 0;                     ///< polar speed through the water
    float appSpeed = 0, appAngle = 0;
    float twa = 0;  ///< the optimum angle (beat or run), or the reach's signed angle
    // Legs of a beat or run.
    float legPort = 0, legStbd = 0;
    int64_t timePort = 0, timeStbd = 0;  ///< seconds
    // Reach.
    bool reachStbd = false;
    float reachHeading = 0, reachCog = 0;
    int64_t reachTime = 0;
    bool hoursFormat = false;  ///< times shown in hours
};

/// The whole computation on a polar (speed by angle and true wind speed).
NextLegResult ComputeNextLeg(const NextLegState& s, const SplineTable& polar);

/// Ground wind plus g_nextLegCurrent: true wind speed and direction over the water.
void TrueWindOverWater(float windSpeed, float windDirection, float* tws, float* twd);
/// Apparent wind speed and angle from the true wind speed, boat speed and true wind angle.
void ApparentWind(float tws, float boatSpeed, float twa, float* aws, float* awa);
/// Speed and heading become the speed and course over ground with g_nextLegCurrent.
void ApplyCurrent(float* speed, float* heading);
/// Heading correction (degrees) that makes the course over ground the bearing on a reach; 0 when
/// the current rate is below 0.01 knot.
float CurrentCorrection(const SplineTable& polar, float bearing, float twd, float tws,
                        float currentRate);

/// A number with 3, 2, 1 or 0 decimals below 0.9995, 9.995, 99.95 and above, in width.
std::string FormatScaled(float value, int width);
/// "hh:mmh" (hours capped at 99) when hours is set or from 3600 s, else "mm:ssm".
std::string FormatDuration(int64_t seconds, bool hours);
