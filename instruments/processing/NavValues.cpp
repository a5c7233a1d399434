/*
 * Computes the once-a-second performance figures towards the mark into the variable table.
 * UpdateNavigationValues runs dead reckoning, then range, bearing and VMG, then the best-course
 * search and the layline pass, in that order because later steps read variable 29 and the new
 * position. The searches call plain functions, so their inputs travel through the g_ globals,
 * which are set just before each search. The layline pass tries a beat, then a run, then a single
 * reaching leg.
 */
#include "NavValues.h"

#include <cmath>

#include "DeadReckoning.h"
#include "NavigationInputs.h"
#include "Position.h"
#include "ProcessingGlobals.h"
#include "SplineTables.h"
#include "VariableAccess.h"

NavValues g_navValues;
vec g_currentVector;
Bearing g_reachMarkBearing;
Bearing g_reachWindDirection;
float g_reachWindSpeed = 0.0f;
float g_vmcWindSpeed = 0.0f;
float g_vmcMarkAngle = 0.0f;

namespace {

using geo::kDegreesPerRadian;
/// Below this ground speed (knots) a leg has no time.
constexpr float kMinGroundSpeed = 0.01f;
constexpr int kMaxIterations = 20;

float V(int n) { return VariableValueOr(n, 0.0f); }
float N(float deg) { return NormaliseRelAngle(deg); }

/// Whole seconds to sail distance at speed, or no value when the boat makes no way.
float LegTime(float distanceNm, float speedKn) {
    // Written as a negated comparison so that a NaN speed also gives no value. Example: 2 Nm at 6
    // knots gives 1200 seconds.
    if (!(speedKn >= kMinGroundSpeed)) return kNoValue;
    return static_cast<float>(std::trunc(static_cast<double>(distanceNm) / speedKn * 3600.0));
}

void SetNewVariable(int entry, float value) { SetVariableValue(NewVariable(entry), value); }

}  // namespace

int AcceptWithinOnePercent(float a, float b) {
    // Relative difference, or an absolute one when a is near zero. Example: a = 5, b = 5.04 gives
    // 0.008, which is accepted.
    const float d = std::fabs(a) <= 0.0001f ? std::fabs(b - a) : std::fabs((b - a) / a);
    return d < 0.01f ? 1 : 0;
}

float NegativeVmc(float angleDeg) {
    // Negated so the minimiser's minimum is the best speed made good. The value is the polar speed
    // at angleDeg off the wind times the cosine of its angle to the mark's angle off the wind.
    return -g_navPolar.ValueAt(angleDeg, g_vmcWindSpeed) *
           static_cast<float>(std::cos((angleDeg - g_vmcMarkAngle) / kDegreesPerRadian));
}

void AddCurrent(float& speed, float& course) {
    vec v(speed, course);
    v.ToCartesian();
    v += g_currentVector;
    v.ToPolar();
    speed = v.Range();
    course = v.Bearing();
}

float ReachTrackError(float xDeg) {
    float heading = NormaliseBearing(g_reachMarkBearing.Value() + xDeg);
    float speed = g_navPolar.ValueAt(std::fabs(N(g_reachWindDirection.Value() - heading)),
                                     g_reachWindSpeed);
    AddCurrent(speed, heading);
    return N(heading - g_reachMarkBearing.Value());
}

void UpdateVmcTarget() {
    const float windSpeed = V(9);
    const float windDirection = V(7);
    if (IsNoValue(windSpeed) || IsNoValue(windDirection) || IsNoValue(V(29))) return;
    g_vmcWindSpeed = windSpeed;
    if (g_vmcWindSpeed < 2.0f) return;
    // The search works on the unsigned angle of the mark off the wind. side remembers which side
    // the mark lies on, so the answer can be turned back into a course.
    const float a = N(V(29) - windDirection);
    const float side = a > 0 ? 1.0f : -1.0f;
    g_vmcMarkAngle = std::fabs(a);

    auto search = [](float from, float step, float* x, float* fx) {
        return MinimiseWithSharedWorkArea(NegativeVmc, AcceptWithinOnePercent, from, step,
                                          kMaxIterations, x, fx);
    };
    float x = 0, fx = 0;
    // A mark close to the wind is searched only from 40 degrees upward, and one well off the wind
    // only from 180 downward. In between both searches run, and the lower value, meaning the
    // larger speed made good, wins.
    if (g_vmcMarkAngle < 40.0f) {
        if (!search(40.0f, 10.0f, &x, &fx)) return;
    } else if (g_vmcMarkAngle > 150.0f) {
        if (!search(180.0f, -10.0f, &x, &fx)) return;
    } else {
        float xu = 0, fu = 0;
        const bool up = search(40.0f, 10.0f, &xu, &fu);
        const bool down = search(180.0f, -10.0f, &x, &fx);
        if (!up && !down) return;
        if (!down || (up && fx > fu)) {
            x = xu;
            fx = fu;
        }
    }
    // Example: wind 200 and mark 150 give a = -50 and side -1; a best angle of 45 then gives
    // course 155.
    SetVariableValue(21, windDirection + side * x);
    SetVariableValue(20, g_navPolar.ValueAt(x, g_vmcWindSpeed));
}

void NavValues::ClearLegs() {
    for (int n = 63; n <= 66; ++n) SetVariableValue(n, kNoValue);
}

void NavValues::SolveTwoLegs(float speedA, float speedB, float sinA, float cosA, float sinB,
                             float cosB, bool swapped) {
    // Leg A carries the larger sine; a mark on the course itself puts the whole way on leg B.
    const float k = std::fabs(sinA) < 1e-6f ? 0.0f : sinB / sinA;
    const float denominator = k * cosA + cosB;
    if (!(denominator > 1e-6f)) {
        ClearLegs();
        return;
    }
    const float distB = range / denominator;
    const float distA = k * distB;
    const float timeA = LegTime(distA, speedA);
    const float timeB = LegTime(distB, speedB);
    const bool timed = !IsNoValue(timeA) && !IsNoValue(timeB);
    SetVariableValue(31, timed ? timeA + timeB : kNoValue);
    const float dist1 = swapped ? distB : distA, time1 = swapped ? timeB : timeA;
    const float dist2 = swapped ? distA : distB, time2 = swapped ? timeA : timeB;
    SetVariableValue(63, dist1);
    SetVariableValue(64, time1);
    SetVariableValue(65, dist2);
    SetVariableValue(66, time2);
    // The sign of variable 8 chooses which tack's leg is reported as the present one in newvars 7
    // and 8.
    const bool onTack1 = V(8) >= 0.0f;
    SetNewVariable(7, onTack1 ? dist1 : dist2);
    SetNewVariable(8, onTack1 ? time1 : time2);
}

float NavValues::ReachCorrection(float windDirection_, float windSpeed_) {
    if (currentRate < 0.01f) return 0.0f;
    // ReachTrackError is a plain function, so its inputs go through globals set just before the
    // search.
    g_reachMarkBearing.Set(markBearing.Value());
    g_reachWindDirection.Set(windDirection_);
    g_reachWindSpeed = windSpeed_;
    float c = 0.0f;
    // The secant search starts from 0 and 2 degrees. A flat start or a non-finite answer falls
    // back to no correction.
    if (!SolveWithSecant(ReachTrackError, AcceptWithinOnePercent, 0.0f, 2.0f, kMaxIterations, &c))
        return 0.0f;
    return std::isfinite(c) ? c : 0.0f;
}

float NavValues::ReachHeading(float windDirection_, float windSpeed_) {
    const float c = ReachCorrection(windDirection_, windSpeed_);
    float h = NormaliseBearing(markBearing.Value() + c);
    float speed = g_navPolar.ValueAt(std::fabs(N(windDirection_ - h)), windSpeed_);
    float course = h;
    AddCurrent(speed, course);
    SetVariableValue(31, range < 1e-6f ? 0.0f : LegTime(range, speed));
    return h;
}

void NavValues::UpdateLaylines() {
    markVector = MarkPosition() - CurrentBoatPosition();
    range = markVector.Range();
    markBearing.Set(TrueToMagnetic(markVector.Bearing()));

    // The current comes from the variables that the two globals name. A missing or non-positive
    // rate counts as no current, and a missing direction as 0.
    currentRate = V(g_currentRateVariable.load());
    const float direction = V(g_currentDirectionVariable.load());
    if (IsNoValue(currentRate) || IsNoValue(direction) || !(currentRate > 0.0f)) currentRate = 0.0f;
    currentDirection.Set(IsNoValue(direction) ? 0.0f : direction);
    g_currentVector = vec(currentRate, currentDirection.Value());
    g_currentVector.ToCartesian();

    windDirection = V(7);
    windSpeed = V(9);
    // Range and mark bearing are already updated at this point; without wind, only the legs are
    // cleared.
    if (IsNoValue(windDirection) || IsNoValue(windSpeed)) {
        ClearLegs();
        return;
    }

    float beatAngle = 90, beatSpeed = 0, runAngle = 90, runSpeed = 0;
    g_navPolar.OptimumAt(1, windSpeed, &beatAngle, &beatSpeed);
    g_navPolar.OptimumAt(0, windSpeed, &runAngle, &runSpeed);
    legHeading[kBeat1] = NormaliseBearing(windDirection - beatAngle);
    legHeading[kBeat2] = NormaliseBearing(windDirection + beatAngle);
    legHeading[kRun1] = NormaliseBearing(windDirection - runAngle);
    legHeading[kRun2] = NormaliseBearing(windDirection + runAngle);
    legSpeed[kBeat1] = legSpeed[kBeat2] = beatSpeed;
    legSpeed[kRun1] = legSpeed[kRun2] = runSpeed;

    float g[4], c[4];
    for (int i = 0; i < 4; ++i) {
        float course = legHeading[i];
        AddCurrent(legSpeed[i], course);
        groundCourse[i].Set(course);
        g[i] = legSpeed[i];
        c[i] = groundCourse[i].Value();
        SetNewVariable(9 + i, legHeading[i]);
        SetNewVariable(13 + i, c[i]);
    }
    const float mark = markBearing.Value();

    // Orders the legs so that leg A has the larger sine, which keeps k = sinB / sinA at 1 or
    // below, and records the angles used.
    auto solve = [&](float gA, float gB, float alphaDeg, float betaDeg) {
        const float a = static_cast<float>(alphaDeg / kDegreesPerRadian);
        const float b = static_cast<float>(betaDeg / kDegreesPerRadian);
        const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
        if (sa > sb) {
            sinAlpha = sa, cosAlpha = ca, sinBeta = sb, cosBeta = cb, angleRadians = a;
            SolveTwoLegs(gA, gB, sa, ca, sb, cb, false);
        } else {
            sinAlpha = sb, cosAlpha = cb, sinBeta = sa, cosBeta = ca, angleRadians = b;
            SolveTwoLegs(gB, gA, sb, cb, sa, ca, true);
        }
    };

    // Beat: the mark lies between the two beat ground courses.
    float d = N(c[kBeat2] - c[kBeat1]);
    angleTest.Set(d);
    // If the beat wedge is between 0 and 170 degrees, the mark must lie from the tack-1 ground
    // course up to the tack-2 one, or the run is tried. In any other wedge, a mark failing either
    // side test clears the legs and ends the pass.
    if (d > 0 && d < 170) {
        if (N(mark - c[kBeat1]) >= 0 && N(c[kBeat2] - mark) > 0) {
            solve(g[kBeat1], g[kBeat2], N(mark - c[kBeat1]), N(c[kBeat2] - mark));
            return;
        }
    } else if (N(mark - c[kBeat2]) < 0 || N(c[kBeat1] - mark) < 0) {
        ClearLegs();
        return;
    }

    // Run: the mark lies between the two run ground courses.
    d = N(c[kRun1] - c[kRun2]);
    angleTest.Set(d);
    if (d >= 0 && d < 170) {
        if (N(c[kRun1] - mark) >= 0 && N(mark - c[kRun2]) >= 0) {
            solve(g[kRun1], g[kRun2], N(c[kRun1] - mark), N(mark - c[kRun2]));
            return;
        }
    } else if (N(mark - c[kRun1]) < 0 || N(c[kRun2] - mark) < 0) {
        ClearLegs();
        return;
    }

    // Reach: the mark can be laid on one tack.
    const float h = ReachHeading(windDirection, windSpeed);
    const float r = N(h - windDirection);
    const float t = V(31);
    // r is the heading's signed angle off the wind, and its quarter says which tack lays the mark.
    // The sailed tack gets the range and time 31. The other tack's distance slot gets minus the
    // mark's angle off the sailed side's beat or run ground course, with time 0. Example: r = 120
    // sails tack 2, so 63 holds the angle off the tack-2 run course.
    if (r > 90) {
        SetVariableValue(63, -std::fabs(N(c[kRun2] - mark)));
        SetVariableValue(64, 0);
        SetVariableValue(65, range);
        SetVariableValue(66, t);
    } else if (r > 0) {
        SetVariableValue(63, -std::fabs(N(c[kBeat2] - mark)));
        SetVariableValue(64, 0);
        SetVariableValue(65, range);
        SetVariableValue(66, t);
    } else if (r > -90) {
        SetVariableValue(63, range);
        SetVariableValue(64, t);
        SetVariableValue(65, -std::fabs(N(c[kBeat1] - mark)));
        SetVariableValue(66, 0);
    } else {
        SetVariableValue(63, range);
        SetVariableValue(64, t);
        SetVariableValue(65, -std::fabs(N(c[kRun1] - mark)));
        SetVariableValue(66, 0);
    }
}

void UpdateNavigationValues() {
    DeadReckoningUpdate();
    const vec v = MarkPosition() - CurrentBoatPosition();
    SetVariableValue(30, v.Range());
    SetVariableValue(29, TrueToMagnetic(v.Bearing()));
    const float sog = V(17), cog = V(18);
    // VMG is the speed over ground projected on the mark bearing: 6 knots at 30 degrees off gives
    // 5.2.
    SetVariableValue(19, IsNoValue(sog) || IsNoValue(cog)
                             ? kNoValue
                             : sog * static_cast<float>(std::cos((cog - V(29)) / kDegreesPerRadian)));
    UpdateVmcTarget();
    g_navValues.UpdateLaylines();
}
