/*
 * Decides the next leg to a mark. NextLegTitle picks the mark and where the leg starts, and
 * RefreshAutomaticInputs refreshes distance, bearing, current and wind. ComputeNextLeg then
 * classes the leg as beat, run, reach or cannot-make and fills its table. Every course-over-ground
 * step reads the shared g_nextLegCurrent, so the current must be set before ComputeNextLeg runs. A
 * reach heading comes from a secant solve on the polar.
 */
#include "NextLeg.h"

#include <algorithm>
#include <cmath>

#include "FloatValue.h"
#include "NavPositions.h"
#include "Solvers.h"
#include "SplineTable.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"
#include "WaypointStore.h"

vec g_nextLegCurrent;

namespace {

constexpr float kDegPerRad = 57.29578f;
// Below this speed over ground a leg's time is taken at it, so times stay finite.
constexpr float kMinSpeedOverGround = 0.1f;

float Norm360(float x) { return NormaliseBearing(x); }
float Norm180(float x) { return NormaliseRelAngle(x); }

// Values handed to the solver's residual.
struct SolveInputs {
    const SplineTable* polar;
    float markBearing, windDirection, windSpeed;
};

// Residual of a heading offset x: steer bearing + x, take the polar speed at the unsigned true
// wind angle, add the current, and return how far the course over ground lies off the bearing; its
// root keeps the boat on the bearing.
float CourseResidual(const SolveInputs& in, float x) {
    float h = Norm360(in.markBearing + x);
    float speed = in.polar->ValueAt(std::fabs(Norm180(in.windDirection - h)), in.windSpeed);
    ApplyCurrent(&speed, &h);
    return Norm180(h - in.markBearing);
}

// Converged on a change under 1%, relative to the previous value, or absolute when that is within
// 0.0001 of zero; 2.0 to 2.01 is 0.5% and stops.
bool LegSolverConverged(float previous, float next) {
    const float d = std::fabs(previous) > 0.0001f ? std::fabs((next - previous) / previous)
                                                  : std::fabs(next - previous);
    return d < 0.01f;
}

// 3 NM at 6 kn gives 1800 s; at 0 kn the 0.1 kn floor gives 108000 s rather than an infinite time.
int64_t LegSeconds(float distance, float sog) {
    return static_cast<int64_t>(distance / std::max(sog, kMinSpeedOverGround) * 3600.0f);
}

}  // namespace

void SetNextLegCurrent(float rate, float direction) {
    g_nextLegCurrent = vec(rate, direction);
    g_nextLegCurrent.ToCartesian();
}

void TrueWindOverWater(float windSpeed, float windDirection, float* tws, float* twd) {
    vec v(windSpeed, windDirection);
    v.ToCartesian();
    // After ToCartesian the fields are north and east components, so this adds the current to the
    // wind as vectors before turning back to speed and direction.
    v = vec(v.Range() + g_nextLegCurrent.Range(), v.Bearing() + g_nextLegCurrent.Bearing());
    v.ToPolar();
    *tws = v.Range();
    *twd = Norm360(v.Bearing());
}

void ApparentWind(float tws, float boatSpeed, float twa, float* aws, float* awa) {
    vec v(boatSpeed + tws * std::cos(twa / kDegPerRad), tws * std::sin(twa / kDegPerRad));
    const float north = v.Range(), east = v.Bearing();
    *aws = std::sqrt(north * north + east * east);
    v.ToPolar();
    *awa = Norm180(v.Bearing());
}

void ApplyCurrent(float* speed, float* heading) {
    vec v(*speed, *heading);
    v.ToCartesian();
    v = vec(v.Range() + g_nextLegCurrent.Range(), v.Bearing() + g_nextLegCurrent.Bearing());
    v.ToPolar();
    *speed = v.Range();
    *heading = Norm360(v.Bearing());
}

float CurrentCorrection(const SplineTable& polar, float bearing, float twd, float tws,
                        float currentRate) {
    if (currentRate < 0.01f) return 0.0f;
    const SolveInputs in{&polar, bearing, twd, tws};
    float x = 0, fx = 0;
    int iterations = 0, status = 0;
    SecantSolver([&in](float v) { return CourseResidual(in, v); }, LegSolverConverged, 0.0f, 2.0f,
                 20, &x, &fx, &iterations, &status);
    return x;
}

std::string NextLegTitle(NextLegState& s, const std::string& boatText) {
    WaypointStore& store = g_waypointStore;
    // exchange(0) reads and clears the change flag in one step, so each change retakes the active
    // waypoint once.
    if (store.changedForNextLeg.exchange(0) != 0) {
        s.mark = g_navWaypoint;
    } else if (store.activeWaypointAdvanced == 1 && s.mark.IsStepBefore(g_navWaypoint)) {
        s.mark = g_navWaypoint;
    }
    store.activeWaypointAdvanced = 0;

    Waypoint previous = s.mark;
    previous.LoadPrevious();
    // The mark is the active waypoint, so the leg starts at the boat; RefreshAutomaticInputs then
    // sets its distance and bearing.
    if (s.mark.IsSameStep(g_navWaypoint)) {
        s.mark = g_navWaypoint;
        s.flags |= kNextLegFromBoat;
        return boatText;
    }
    s.flags &= ~kNextLegFromBoat;
    if (s.flags & kNextLegAutoDistance) {
        const vec v = static_cast<const position&>(s.mark) - previous;
        s.distance = v.Range();
        s.bearing = Norm360(v.Bearing() - g_magVariation);
    }
    return previous.Name();
}

void RefreshAutomaticInputs(NextLegState& s, int currentRateVariable, int currentDirectionVariable) {
    // Both flags are needed: a leg between two route steps keeps the distance NextLegTitle set.
    if ((s.flags & kNextLegAutoDistance) && (s.flags & kNextLegFromBoat)) {
        const vec v = static_cast<const position&>(g_navWaypoint) - *g_currentPosition.load();
        s.distance = v.Range();
        s.bearing = Norm360(v.Bearing() - g_magVariation);
    }
    if (s.flags & kNextLegAutoCurrent) {
        s.currentRate = VariableValueOr(currentRateVariable, 0.0f);
        s.currentDirection = VariableValueOr(currentDirectionVariable, 0.0f);
        SetNextLegCurrent(s.currentRate, s.currentDirection);
    }
    if (s.flags & kNextLegAutoWind) {
        s.windSpeed = VariableValueOr(11, 0.0f);
        s.windDirection = VariableValueOr(10, 0.0f);
    }
}

NextLegResult ComputeNextLeg(const NextLegState& s, const SplineTable& polar) {
    NextLegResult r;
    TrueWindOverWater(s.windSpeed, s.windDirection, &r.tws, &r.twd);
    const float tws = r.tws, twd = r.twd;
    float betaU = 90, su = 0, betaD = 90, sd = 0;
    polar.OptimumAt(1, tws, &betaU, &su);
    polar.OptimumAt(0, tws, &betaD, &sd);

    const float brg = s.bearing;
    // The tack headings lie the optimum angle either side of the true wind; each is carried
    // through the current to its track.
    const float hS = Norm360(twd - betaU), hP = Norm360(twd + betaU);
    const float rS = Norm360(twd - betaD), rP = Norm360(twd + betaD);
    float gS = su, cS = hS, gP = su, cP = hP, hgS = sd, dS = rS, hgP = sd, dP = rP;
    ApplyCurrent(&gS, &cS);
    ApplyCurrent(&gP, &cP);
    ApplyCurrent(&hgS, &dS);
    ApplyCurrent(&hgP, &dP);

    auto table = [&](bool beat) {
        r.headingPort = beat ? hP : rP;
        r.headingStbd = beat ? hS : rS;
        r.trackPort = beat ? cP : dP;
        r.trackStbd = beat ? cS : dS;
        r.boatSpeed = beat ? su : sd;
        r.twa = beat ? betaU : betaD;
        ApparentWind(tws, r.boatSpeed, r.twa, &r.appSpeed, &r.appAngle);
    };
    // a1 belongs to the starboard leg, a2 to the port leg.
    auto legs = [&](float a1, float a2, float speedS, float speedP) {
        // Solves legStbd·sin a1 = legPort·sin a2 and legStbd·cos a1 + legPort·cos a2 = d, dividing
        // by the larger sine; a1 = a2 = 45° with d = 10 gives two legs of 7.07 NM.
        const float s1 = std::sin(a1 / kDegPerRad), c1 = std::cos(a1 / kDegPerRad);
        const float s2 = std::sin(a2 / kDegPerRad), c2 = std::cos(a2 / kDegPerRad);
        const float d = s.distance;
        if (std::max(s1, s2) <= 1e-6f) {
            // Both courses lie on the bearing: one leg, sailed on starboard.
            r.legStbd = d;
            r.legPort = 0;
        } else if (s1 > s2) {
            const float k = s2 / s1;
            r.legPort = d / (k * c1 + c2);
            r.legStbd = k * r.legPort;
        } else {
            const float k = s1 / s2;
            r.legStbd = d / (k * c2 + c1);
            r.legPort = k * r.legStbd;
        }
        r.timeStbd = LegSeconds(r.legStbd, speedS);
        r.timePort = LegSeconds(r.legPort, speedP);
        r.hoursFormat = r.timeStbd >= 3600 || r.timePort >= 3600;
    };

    // rr runs from the starboard track round to the port track; under 170° they form a sector, and
    // a bearing inside it is beaten to.
    const float rr = Norm180(cP - cS);
    if (rr > 0 && rr < 170) {
        if (Norm180(brg - cS) >= 0 && Norm180(cP - brg) > 0) {
            table(true);
            r.kind = NextLegKind::Beat;
            legs(Norm180(brg - cS), Norm180(cP - brg), gS, gP);
            return r;
        }
    } else if (Norm180(brg - cP) < 0 || Norm180(cS - brg) < 0) {
        // Otherwise, when a bearing test fails, the beat cannot fetch the mark: the table is
        // filled but no legs.
        table(true);
        r.kind = NextLegKind::BeatCannotMake;
        return r;
    }
    // The run uses the same tests on the downwind tracks, with the bearing allowed on either edge.
    const float r2 = Norm180(dS - dP);
    if (r2 >= 0 && r2 < 170) {
        if (Norm180(dS - brg) >= 0 && Norm180(brg - dP) >= 0) {
            table(false);
            r.kind = NextLegKind::Run;
            legs(Norm180(dS - brg), Norm180(brg - dP), hgS, hgP);
            return r;
        }
    } else if (Norm180(brg - dS) < 0 || Norm180(dP - brg) < 0) {
        table(false);
        r.kind = NextLegKind::RunCannotMake;
        return r;
    }

    // Reach: one leg, the heading corrected so that the course over ground is the bearing.
    r.kind = NextLegKind::Reach;
    // A reach: one leg, the heading being the bearing plus the current correction; the true wind
    // angle keeps its sign to give the tack.
    const float correction = CurrentCorrection(polar, brg, twd, tws, s.currentRate);
    float h = Norm360(brg + correction);
    r.reachHeading = h;
    r.twa = Norm180(twd - h);
    float speed = polar.ValueAt(std::fabs(r.twa), tws);
    r.boatSpeed = speed;
    ApplyCurrent(&speed, &h);
    r.reachCog = h;
    ApparentWind(tws, r.boatSpeed, r.twa, &r.appSpeed, &r.appAngle);
    r.reachStbd = r.twa >= 0;
    r.reachTime = LegSeconds(s.distance, speed);
    r.hoursFormat = r.reachTime >= 3600;
    return r;
}

std::string FormatScaled(float value, int width) {
    // The thresholds are doubles: a single-precision 0.9995 lies below the first.
    const double v = value;
    // Values that would round into the next decade take one decimal fewer: 9.996 shows 10.0, not
    // 10.00.
    const int decimals = v < 0.9995 ? 3 : v < 9.995 ? 2 : v < 99.95 ? 1 : 0;
    return FormatText("%*.*f", width, decimals, static_cast<double>(value));
}

std::string FormatDuration(int64_t seconds, bool hours) {
    if (hours || seconds >= 3600) {
        const int64_t m = seconds / 60;
        // 5400 s gives m = 90 and "01:30h"; below an hour, 754 s gives "12:34m".
        return FormatText("%02d:%02dh", static_cast<int>(std::min<int64_t>(m / 60, 99)),
                          static_cast<int>(m % 60));
    }
    return FormatText("%02d:%02dm", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}
