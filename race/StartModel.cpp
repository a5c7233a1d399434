/*
 * Computes, on each update pass, the start display's plan and figures: the line's frame and wind
 * direction, the boat point with its beam offset, the target vectors from the polar and the
 * current, and the distances and times to each end and to the line on each tack, written both as
 * text cells and as variables. DrawAll fixes the order: panels and countdown, then targets, then
 * PlaceBoat, whose vectors to the ends DrawPicture and the figure methods read, then the figures,
 * the manoeuvre requests and PlaceTexts last. UpdateLine must run after any end moves, because the
 * frame, halfLineLength and lineWindDirection are cached. Distances show as metres or boat lengths
 * according to kFlagMetres.
 */
#include "StartModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Clock.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "Position.h"
#include "ProcessingGlobals.h"
#include "Solvers.h"
#include "SplineTables.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"

namespace {

using geo::kDegreesPerRadian;
using geo::kMetresPerNm;
using geo::kFeetPerNm;
// Position units are 360000 to a degree, so 6000 to a minute of latitude, which is taken as one
// NM.
constexpr double kUnitsPerNm = 6000.0;
constexpr float kLeastCurrent = 0.1f;  // knots: below it the heading needs no correction
constexpr float kTideSpread = 170.0f;  // degrees between the two tacks' courses over the ground
constexpr float kAlongLine = 2.0f;     // degrees: a course this close to the line never meets it

float Rel(float deg) { return NormaliseRelAngle(deg); }
double SinDeg(double deg) { return std::sin(deg / kDegreesPerRadian); }

// A variable's value, 0 when it has none.
float Input(int n) {
    const float v = VariableValue(n);
    return v == kNoValue || !std::isfinite(v) ? 0.0f : v;
}

// The cells of each figure column: distance row, times row.
struct ColumnCells {
    int distance;
    int time;
};
constexpr ColumnCells kColumnCells[5] = {
    {kCellPortEndDistance, kCellPortEndTime},     {kCellStbdTackDistance, kCellStbdTackTime},
    {kCellLineDistance, kCellNone},               {kCellPortTackDistance, kCellPortTackTime},
    {kCellStbdEndDistance, kCellStbdEndTime},
};

}  // namespace

// 359.6 rounds to 360 and wraps to "000"; 5.2 gives "005".
std::string WholeDegreesText(float deg) {
    double d = std::round(static_cast<double>(deg));
    if (d >= 360.0) d -= 360.0;
    if (d < 0.0) d += 360.0;
    return FormatText("%03.0f", d);
}

void SetSpecialVariable(int n, float x) {
    if (n > 0) SetVariableValue(n, x);
}

// Adding 0.5 and then truncating rounds 12.5 up to 13, while -2.7 becomes -2; anything beyond 1e7
// seconds, or not finite, gives no time.
std::optional<long> WholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e7) return std::nullopt;
    return static_cast<long>(seconds + 0.5);
}

StartModel::StartModel()
    : rays{StartRay(StartRay::kCurrentPen), StartRay(StartRay::kGrey),
           StartRay(StartRay::kCurrentPen), StartRay(StartRay::kCurrentPen),
           StartRay(StartRay::kGrey),       StartRay(StartRay::kCurrentPen),
           StartRay(StartRay::kCurrentPen), StartRay(StartRay::kGrey)},
      m_timerEnding(NewTimerEnding()) {}

StartModel::~StartModel() {
    manoeuvres.reset();
    UseNormalTables();
}

void StartModel::WriteStartVariable(int index, float value) const {
    // Writes only when the oracle is loaded and the index is in range; a variable number of 0 or
    // less is skipped by SetSpecialVariable.
    if (!g_oracleLoaded || index < 0 || index >= kOracleVarCount) return;
    SetSpecialVariable(g_oracleVars[index], value);
}

// ---- the line ------------------------------------------------------------------------------

void StartModel::ComputeLineFrame() {
    // Builds a flat frame at the port end, with east shrunk by the cosine of its latitude. The
    // normal (-dy, dx) is the port-to-starboard direction turned left, toward lineWindDirection: a
    // port end due west of the starboard end gives (0, 1), north. Ends within one unit of each
    // other give north by default.
    referenceLat = portEnd.Lat();
    referenceLon = portEnd.Lon();
    cosReference = std::cos(referenceLat / 360000.0 / kDegreesPerRadian);
    const double dx = WrapLongitude(starboardEnd.Lon() - portEnd.Lon()) * cosReference;
    const double dy = static_cast<double>(starboardEnd.Lat()) - portEnd.Lat();
    const double d = dx * dx + dy * dy;
    if (d >= 1.0) {
        const double r = std::sqrt(d);
        normalEast = -dy / r;
        normalNorth = dx / r;
    } else {
        normalEast = 0.0;
        normalNorth = 1.0;
    }
}

float StartModel::DistanceToLine() const {
    const double east = WrapLongitude(boatPoint.Lon() - referenceLon) * cosReference;
    const double north = static_cast<double>(boatPoint.Lat()) - referenceLat;
    // Positive on the downwind side: a boat 600 units south of an east-west line's port end gives
    // 600 / 6000 = 0.1 NM.
    return static_cast<float>(-(east * normalEast + north * normalNorth) / kUnitsPerNm);
}

void StartModel::UpdateLine() {
    // The line's wind direction is the port-to-starboard bearing less 90, so ends on bearing 90
    // give 0.
    ComputeLineFrame();
    const vec v = starboardEnd - portEnd;
    halfLineLength = v.Range() / 2.0;
    lineWindDirection = NormaliseBearing(v.Bearing() - 90.0f);
    FitAfterLineChange();
}

void StartModel::PlaceBoat() {
    // When g_currentPosition is null, boatPoint keeps its last value.
    if (const fineposition* p = g_currentPosition.load()) boatPoint = *p;
    const float h = MagneticToTrue(Input(6));
    const float d = Rel(lineWindDirection - h);
    // A multihull measures from the hull on the line's side.
    float offset, bearing;
    // d > 0 puts lineWindDirection to starboard of the heading. With a beam of 20 ft and the
    // antenna 2 ft to starboard, the point then moves 8 ft to starboard, and otherwise 12 ft to
    // port; a negative offset reverses the side.
    if (d > 0) {
        offset = static_cast<float>((beam / 2.0 - gpsToCentreline) / kFeetPerNm);
        bearing = offset >= 0 ? h + 90.0f : h - 90.0f;
    } else {
        offset = static_cast<float>((beam / 2.0 + gpsToCentreline) / kFeetPerNm);
        bearing = offset >= 0 ? h - 90.0f : h + 90.0f;
    }
    if (offset != 0.0f) boatPoint = boatPoint + vec(std::fabs(offset), NormaliseBearing(bearing));
    toStarboardEnd = starboardEnd - boatPoint;
    toPortEnd = portEnd - boatPoint;
    PlaceOnPicture();
}

// ---- targets -------------------------------------------------------------------------------

vec StartModel::GroundVector(const vec& water) const {
    vec v = water;
    v.ToCartesian();
    v += current;
    v.ToPolar();
    return v;
}

bool StartModel::InCurrent() const {
    // current is in Cartesian form after UpdateTargets; its two stored values are combined with
    // hypot and compared against kLeastCurrent.
    return std::hypot(current.Range(), current.Bearing()) >= kLeastCurrent;
}

void StartModel::UpdateTargets() {
    if (windHold) {
        windSpeed = heldWindSpeed;
        windDirection = MagneticToTrue(heldWindDirection);
    } else {
        windSpeed = Input(9);
        windDirection = MagneticToTrue(Input(7));
    }
    course = MagneticToTrue(Input(5));

    // A current of no value is no current.
    const float rate = Input(g_currentRateVariable.load());
    // Kept in Cartesian form so that GroundVector can add it to each water vector.
    current = vec(rate, MagneticToTrue(Input(g_currentDirectionVariable.load())));
    current.ToCartesian();

    float angle = 90.0f, speed = 0.0f;
    g_startPolar.OptimumAt(1, windSpeed, &angle, &speed);
    // With the wind from 0 and a 42° optimum, starboard heads 318 and port heads 42; OptimumAt
    // with 1 fills the beat vectors, and with 0 the run vectors.
    beatStarboard = vec(speed, NormaliseBearing(windDirection - angle));
    beatPort = vec(speed, NormaliseBearing(windDirection + angle));
    beatStarboardGround = GroundVector(beatStarboard);
    beatPortGround = GroundVector(beatPort);

    g_startPolar.OptimumAt(0, windSpeed, &angle, &speed);
    runStarboard = vec(speed, NormaliseBearing(windDirection - angle));
    runPort = vec(speed, NormaliseBearing(windDirection + angle));
    runStarboardGround = GroundVector(runStarboard);
    runPortGround = GroundVector(runPort);
}

// Finds the heading offset from wanted's bearing at which polar speed plus current makes good
// along that bearing. It uses a secant search from 0 and 2 degrees, accepting a step when the
// offset changes by under 1%; no current, or a non-finite result, gives 0.
float StartModel::SolveHeadingOffset(const vec& wanted) const {
    if (!InCurrent()) return 0.0f;
    const float c = wanted.Bearing();
    const auto residual = [this, c](float x) {
        const float heading = NormaliseBearing(c + x);
        const float angle = std::fabs(Rel(windDirection - heading));
        const vec ground = GroundVector(vec(g_startPolar.ValueAt(angle, windSpeed), heading));
        return Rel(ground.Bearing() - c);
    };
    const auto accepted = [](float a, float b) {
        const float change = std::fabs(a) > 0.0001f ? std::fabs((b - a) / a) : std::fabs(b - a);
        return change < 0.01f;
    };
    float x = 0.0f, fx = 0.0f;
    int steps = 0, status = 0;
    SecantSolver(residual, accepted, 0.0f, 2.0f, 20, &x, &fx, &steps, &status);
    return std::isfinite(x) ? x : 0.0f;
}

// ---- figures -------------------------------------------------------------------------------

std::optional<float> StartModel::DistanceShown(float nm) const {
    // Metres are capped at 9999 and boat lengths at 99: 300 ft with a 30 ft boat gives 10.0. No
    // boat length gives no figure.
    if (!std::isfinite(nm)) return std::nullopt;
    if (flags & kFlagMetres) return std::min(static_cast<float>(nm * kMetresPerNm), 9999.0f);
    const float length = g_boatLength.load();
    if (!(length > 0)) return std::nullopt;
    return std::min(static_cast<float>(nm * kFeetPerNm / length), 99.0f);
}

// send also copies the value to g_newVars[17]. The text keeps to four characters, so -1500 m shows
// as -999.
void StartModel::ShowDistance(StartDrawList& list, int cell, float nm, bool send, int variable) {
    const std::optional<float> f = DistanceShown(nm);
    const float value = f.value_or(kNoValue);
    if (send) SetSpecialVariable(g_newVars[17], value);
    WriteStartVariable(variable, value);
    std::string text;
    if (f) {
        // Four characters at most: the text is held within them at both ends.
        text = (flags & kFlagMetres) ? FormatText("%4.0f", std::max<double>(*f, -999.0))
                                     : FormatText("%4.1f", std::max<double>(*f, -9.9));
    }
    list.SetText({kFontDistance, 0, 0, false, text, cell});
}

// Time to burn is what is left of the countdown after the time to reach: 120 s to the gun and 45 s
// to reach gives 75.
long StartModel::TimeShown(long s) const {
    if ((flags & kFlagRunning) && (flags & kFlagTimeToBurn))
        return static_cast<long>(countdownEnd - now - s);
    return s;
}

void StartModel::ShowTime(StartDrawList& list, int cell, std::optional<long> seconds, bool send,
                          int variable) {
    if (!seconds) {
        if (send) SetSpecialVariable(g_newVars[18], kNoValue);
        WriteStartVariable(variable, kNoValue);
        list.SetText({kFontTimes, 0, 0, false, "", cell});
        return;
    }
    const long t = TimeShown(*seconds);
    if (send) SetSpecialVariable(g_newVars[18], static_cast<float>(t));
    WriteStartVariable(variable, static_cast<float>(t));
    // Five characters: minutes capped at 99 ahead, at 9 behind, the seconds kept.
    const long a = std::labs(t);
    const std::string text = t < 0 ? FormatText("-%1ld:%02ld", std::min(a / 60, 9L), a % 60)
                                   : FormatText("%2ld:%02ld", std::min(a / 60, 99L), a % 60);
    list.SetText({kFontTimes, 0, 0, false, text, cell});
}

void StartModel::ShowTwoLegTime(StartDrawList& list, int column, const vec& toPoint, const vec& a,
                                const vec& b, int timeVariable) {
    // Splits toPoint into legs along a and b by the law of sines; parallel legs give no time. With
    // a on 0, b on 90 and 1 NM on 45, each leg is 0.707 NM, giving 1018 s at 5 knots each.
    const double k = SinDeg(b.Bearing() - a.Bearing());
    std::optional<long> seconds;
    if (std::fabs(k) > 1e-9) {
        const double onA = toPoint.Range() * SinDeg(b.Bearing() - toPoint.Bearing()) / k;
        const double onB = toPoint.Range() * SinDeg(toPoint.Bearing() - a.Bearing()) / k;
        seconds = WholeSeconds((onB / b.Range() + onA / a.Range()) * 3600.0);
    }
    ShowTime(list, kColumnCells[column].time, seconds, false, timeVariable);
}

void StartModel::ShowDirectTime(StartDrawList& list, int column, const vec& toPoint,
                                int timeVariable) {
    // The heading is corrected for current, then the time is the range over the resulting ground
    // speed.
    const float heading = NormaliseBearing(toPoint.Bearing() + SolveHeadingOffset(toPoint));
    const float angle = std::fabs(Rel(windDirection - heading));
    const vec ground = GroundVector(vec(g_startPolar.ValueAt(angle, windSpeed), heading));
    ShowTime(list, kColumnCells[column].time,
             WholeSeconds(toPoint.Range() / static_cast<double>(ground.Range()) * 3600.0), false,
             timeVariable);
}

void StartModel::ShowEndFigures(StartDrawList& list, int column, const vec& toEnd,
                                int timeVariable, int distanceVariable) {
    const int distanceCell = kColumnCells[column].distance;
    ShowDistance(list, distanceCell, toEnd.Range(), false, distanceVariable);
    const auto tide = [&] { list.SetText({kFontDistance, 0, 0, false, "tide", distanceCell}); };
    const float end = toEnd.Bearing();

    // Shows "tide" when the two beat ground tracks are not between 0 and 170 degrees apart; this
    // returns before the run tracks are tried.
    float r = Rel(beatPortGround.Bearing() - beatStarboardGround.Bearing());
    if (r <= 0 || r >= kTideSpread) return tide();
    // An end between the two beating tracks is reached in two legs, and one between the run tracks
    // likewise; any other end is reached directly.
    if (Rel(beatPortGround.Bearing() - end) > 0 && Rel(end - beatStarboardGround.Bearing()) > 0)
        return ShowTwoLegTime(list, column, toEnd, beatStarboardGround, beatPortGround, timeVariable);

    r = Rel(runStarboardGround.Bearing() - runPortGround.Bearing());
    if (r <= 0 || r >= kTideSpread) return tide();
    if (Rel(runStarboardGround.Bearing() - end) > 0 && Rel(end - runPortGround.Bearing()) > 0)
        return ShowTwoLegTime(list, column, toEnd, runPortGround, runStarboardGround, timeVariable);

    ShowDirectTime(list, column, toEnd, timeVariable);
}

bool StartModel::ShowCrossingFigures(StartDrawList& list, int column, const vec& v,
                                     bool starboardTriangle, bool send, int timeVariable,
                                     int distanceVariable) {
    // q is the course's angle from the line's direction, and within kAlongLine of it no crossing
    // is shown. The distance comes from the triangle of boat, end and crossing point by the law of
    // sines: side × sin a / sin q.
    const float q = starboardTriangle ? Rel(v.Bearing() - (lineWindDirection - 90.0f))
                                      : Rel(v.Bearing() - (lineWindDirection + 90.0f));
    if (std::fabs(q) < kAlongLine) return false;
    const float a = starboardTriangle ? Rel(lineWindDirection + 90.0f - toStarboardEnd.Bearing())
                                      : Rel(lineWindDirection - 90.0f - toPortEnd.Bearing());
    const double side = starboardTriangle ? toStarboardEnd.Range() : toPortEnd.Range();
    const double distance = side * SinDeg(a) / SinDeg(q);
    ShowDistance(list, kColumnCells[column].distance, static_cast<float>(distance), send,
                 distanceVariable);
    ShowTime(list, kColumnCells[column].time, WholeSeconds(distance / v.Range() * 3600.0), send,
             timeVariable);
    return true;
}

void StartModel::ShowTackFigures(StartDrawList& list, int column, const vec& upwind,
                                 const vec& downwind, bool send, int timeVariable,
                                 int distanceVariable) {
    const float toStbd = toStarboardEnd.Bearing();
    const float toPort = toPortEnd.Bearing();
    // The side of the line the boat is on decides the order of the end bearings that a course must
    // lie between to cross the line.
    const bool leeward = Rel(lineWindDirection + 90.0f - toStbd) >= 0;
    // Whether a course meets the line between its ends from this side.
    const auto meets = [&](const vec& v) {
        const float c = v.Bearing();
        return leeward ? Rel(toStbd - c) > 0 && Rel(c - toPort) > 0
                       : Rel(c - toStbd) > 0 && Rel(toPort - c) > 0;
    };
    if (meets(upwind)) {
        ShowCrossingFigures(list, column, upwind, leeward, send, timeVariable, distanceVariable);
    } else if (meets(downwind)) {
        ShowCrossingFigures(list, column, downwind, leeward, send, timeVariable, distanceVariable);
    } else {
        // A course that meets the line on neither the beat nor the run sets the variables to 0 and
        // leaves the column's text unset for this pass.
        if (send) {
            SetSpecialVariable(g_newVars[17], 0.0f);
            SetSpecialVariable(g_newVars[18], 0.0f);
        }
        WriteStartVariable(timeVariable, 0.0f);
        WriteStartVariable(distanceVariable, 0.0f);
    }
}

void StartModel::ToggleUnits() {
    flags ^= kFlagMetres;
    SaveStartFiles();
}

void StartModel::ToggleTimeMode() {
    flags ^= kFlagTimeToBurn;
    SaveStartFiles();
}

// ---- the update pass -----------------------------------------------------------------------

void StartModel::DrawAll(StartDrawList& list) {
    // now is refreshed here for TimeShown. Only the tack the boat is on, given by the sign of
    // variable 8, sends to g_newVars 17 and 18.
    list.Clear();
    list.width = clientWidth;
    list.height = clientHeight;
    now = WallSeconds();

    DrawPanels(list);
    WriteStartVariable(start_vars::kLineWind, TrueToMagnetic(lineWindDirection));
    DrawCountdown(list);

    UpdateTargets();
    const float stbdCog = TrueToMagnetic(beatStarboardGround.Bearing());
    const float portCog = TrueToMagnetic(beatPortGround.Bearing());
    list.SetText({kFontBias, 0, 0, false, WholeDegreesText(stbdCog), kCellStbdUpwindCourse});
    list.SetText({kFontBias, 0, 0, false, WholeDegreesText(portCog), kCellPortUpwindCourse});
    WriteStartVariable(start_vars::kStbdUpwindCog, stbdCog);
    WriteStartVariable(start_vars::kPortUpwindCog, portCog);

    PlaceBoat();
    starboardTack = VariableValue(8) >= 0;
    DrawPicture(list);

    ShowEndFigures(list, kPortEndColumn, toPortEnd, start_vars::kPortEndTime,
                   start_vars::kPortEndDistance);
    ShowEndFigures(list, kStbdEndColumn, toStarboardEnd, start_vars::kStbdEndTime,
                   start_vars::kStbdEndDistance);
    ShowTackFigures(list, kStbdTackColumn, beatStarboardGround, runStarboardGround, starboardTack,
                    start_vars::kStbdTackTime, start_vars::kStbdTackDistance);
    ShowTackFigures(list, kPortTackColumn, beatPortGround, runPortGround, !starboardTack,
                    start_vars::kPortTackTime, start_vars::kPortTackDistance);

    if (manoeuvres) {
        manoeuvres->UpdateInputs();
        for (ManoeuvreRequest& r : requests) r.Run(list);
    }

    ShowDistance(list, kCellLineDistance, DistanceToLine(), false, start_vars::kBoatToLine);
    // Runs last, so that every text of the pass gets its place.
    PlaceTexts(list);
}
