#pragma once
// The performance calculations towards the active waypoint (the mark), once a second:
//   19 VMG to the mark, 20 target boat speed and 21 best course towards it, 29 bearing
//   (magnetic) and 30 range to it, 31 time to it, 63/64 and 65/66 the distance and time of the
//   tack-1 and tack-2 legs that reach it, and the [newvars] entries 7 and 8 (present tack's
//   distance and time), 9 to 12 (optimum beat and run headings on each tack) and 13 to 16 (their
//   ground courses).
// Tack 1 is the heading wind direction - optimum angle, tack 2 wind direction + optimum angle.
// The polar is the navigation polar; the current in use is the pair of variables named by
// g_currentRateVariable and g_currentDirectionVariable. -999 marks no value: a current of no
// value counts as no current; a wind of no value computes nothing.

#include "FloatValue.h"
#include "VariableTable.h"
#include "Vec.h"

class NavValues {
public:
    /// The four legs, in order.
    enum Leg { kBeat1 = 0, kBeat2 = 1, kRun1 = 2, kRun2 = 3 };

    /// The layline pass: distances and times of the legs that reach the mark.
    void UpdateLaylines();
    /// Publishes the two legs that meet at the mark: leg A makes the angle alpha with the mark
    /// bearing, leg B the angle beta on the other side; swapped when leg A is tack 2.
    void SolveTwoLegs(float speedA, float speedB, float sinA, float cosA, float sinB, float cosB,
                      bool swapped);
    /// No usable layline: the four leg variables get no value; 31 keeps its value.
    void ClearLegs();
    /// The heading whose ground track points at the mark; also sets 31.
    float ReachHeading(float windDirection, float windSpeed);
    /// The correction (degrees) from the mark bearing to that heading.
    float ReachCorrection(float windDirection, float windSpeed);

    MagBearing markBearing;
    MagBearing currentDirection;
    float range = 0.0f;
    float currentRate = 0.0f;
    float windDirection = 0.0f;
    float windSpeed = 0.0f;
    float legSpeed[4] = {};    ///< polar target speed, then ground speed (knots)
    float legHeading[4] = {};  ///< degrees
    float sinAlpha = 0, cosAlpha = 1, sinBeta = 0, cosBeta = 1;
    float angleRadians = 0.0f;
    Bearing groundCourse[4];
    RelAngle angleTest;
    vec markVector;
};

extern NavValues g_navValues;
/// The current in use in north/east form, rebuilt at the start of each layline pass.
extern vec g_currentVector;
/// Inputs of the reaching search and of the best-course search.
extern Bearing g_reachMarkBearing;
extern Bearing g_reachWindDirection;
extern float g_reachWindSpeed;
extern float g_vmcWindSpeed;
extern float g_vmcMarkAngle;

/// The once-a-second entry: dead reckoning, then range, bearing and VMG to the mark, the best
/// course and its target speed, and the laylines.
void UpdateNavigationValues();
/// Best course towards the mark and its target speed (21, 20); nothing below 2 knots of wind.
void UpdateVmcTarget();
/// Minus the speed made good towards the mark when sailing angleDeg off the wind.
float NegativeVmc(float angleDeg);
/// 1 when b is within one percent of a (an absolute 0.01 when a is near 0), else 0.
int AcceptWithinOnePercent(float a, float b);
/// The ground track's angle off the mark bearing when heading the mark bearing + xDeg.
float ReachTrackError(float xDeg);
/// Adds the current in use to a speed and course through the water, in place.
void AddCurrent(float& speed, float& course);

/// True when v is the no-value marker -999.
inline bool IsNoValue(float v) { return v <= -998.5f && v >= -999.5f; }
