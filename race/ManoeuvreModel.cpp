/*
 * Simulates a tack or gybe onto a chosen tack and the run on to the start line, giving the time
 * taken and a track to draw. Load reads the rate-of-turn and time-to-speed tables, and
 * UpdateInputs takes speed, course and wind angle for the owning StartModel. ManoeuvreRequest::Run
 * calls Solve, which turns in 12 steps, then accelerates toward beat speed in at most 8 steps,
 * then runs along the ground track to the line. Any step that crosses the line between the ends
 * stops the run there. The result time is written to the request's special variable.
 */
#include "ManoeuvreModel.h"

#include <cmath>

#include "FloatValue.h"
#include "Position.h"
#include "SplineTables.h"
#include "StartModel.h"
#include "VariableAccess.h"

namespace {

using geo::kDegreesPerRadian;
// ln 20: with rate k, exp(-k t) falls to 0.05 at t = this / k, when 95% of a speed change is done.
const double kNinetyFivePercent = -std::log(0.05);
constexpr int kTurnSteps = 12;
constexpr int kAccelerationSteps = 8;
constexpr double kSecondsPerHour = 3600.0;

float Rel(float deg) { return NormaliseRelAngle(deg); }
double SinDeg(double deg) { return std::sin(deg / kDegreesPerRadian); }

// Distance and end speed of an exponential approach from speed v to speed b at rate k over dt
// seconds (speeds in NM per second). Without a rate the speed stays as it is.
struct Approach {
    double distance;
    double speed;
};
// Speed follows b - (b - v)e^(-kt), and the distance is its integral over dt; with b equal to v
// the distance is v * dt. A rate that is not above 1e-9 (NaN included) keeps the speed constant.
Approach ApproachSpeed(double b, double v, double k, double dt) {
    if (!(k > 1e-9)) return {v * dt, v};
    const double e = std::exp(-k * dt);
    return {b * dt + (e - 1.0) * (b - v) / k, b - (b - v) * e};
}

// The current is taken per hour and scaled by dt / 3600, then added in Cartesian form before the
// step returns to polar.
vec AddDrift(vec step, const vec& current, double dt) {
    step.ToCartesian();
    step += vec(static_cast<float>(current.Range() * dt / kSecondsPerHour),
                static_cast<float>(current.Bearing() * dt / kSecondsPerHour));
    step.ToPolar();
    return step;
}

bool Finite(double x) { return std::isfinite(x); }

}  // namespace

int ManoeuvreRequest::Run(StartDrawList& list) {
    // A gybe asked for while already on the target tack is not sailed; it reports 0 time.
    const bool onTarget = targetTack == kStarboardTack ? model->windAngle >= 0 : model->windAngle < 0;
    if (turnWay == kGybe && onTarget) {
        resultTime = 0.0f;
        SetSpecialVariable(resultVariable, 0.0f);
        return kSkipped;
    }
    const int code = model->Solve(targetTack, turnWay, *this, list);
    SetSpecialVariable(resultVariable, resultTime);
    return code;
}

// If either table fails, that table is released and false returned; Solve then answers
// kNotReachable.
bool ManoeuvreModel::Load() {
    rateTable = std::make_unique<ManoeuvreTable>();
    if (!rateTable->Load("\\RateofTurn.d")) {
        rateTable.reset();
        return false;
    }
    speedTable = std::make_unique<TimeToSpeedTable>();
    if (!speedTable->Load("\\TimetoSpeed.d")) {
        speedTable.reset();
        return false;
    }
    return true;
}

void ManoeuvreModel::UpdateInputs() {
    const float speed = VariableValue(1);
    // A missing boat speed counts as 0.
    boatSpeed = speed == kNoValue ? 0.0f : speed;
    course = m_owner.course;
    windAngle = Rel(m_owner.windDirection - course);
    rateOfTurn = rateTable ? rateTable->Lookup(boatSpeed) : 0.0f;
}

// Law of sines in the triangle formed by the boat, the port end and the crossing point. k is the
// angle at the port end and a the angle at the boat, so the far angle is 180 - k - a. When that
// sine is near zero (a step along the line) or d is not finite, step is left unchanged and false
// returned.
bool ManoeuvreModel::DistanceToLine(vec& step, const vec& toPort, const vec&) const {
    const double k = Rel(toPort.Bearing() + 180.0f - m_owner.lineWindDirection) - 90.0;
    const double a = step.Bearing() - toPort.Bearing();
    const double s = SinDeg(180.0 - k - a);
    const double d = toPort.Range() * SinDeg(k) / s;
    if (std::fabs(s) < 1e-9 || !Finite(d)) return false;
    step.SetRange(static_cast<float>(d));
    return true;
}

int ManoeuvreModel::Solve(int targetTack, int turnWay, ManoeuvreRequest& request,
                          StartDrawList& list) {
    StartModel& o = m_owner;
    const bool port = targetTack == ManoeuvreRequest::kPortTack;
    request.resultTime = 0.0f;
    track.clear();

    // The starboard end already lies on the wrong side of the line direction, so the boat is over
    // the line.
    if (Rel(o.lineWindDirection + 90.0f - o.toStarboardEnd.Bearing()) < 0)
        return ManoeuvreRequest::kOverTheLine;
    if (!rateTable || !speedTable) return ManoeuvreRequest::kNotReachable;

    trackPoint = fineposition(o.boatPoint);
    track.push_back(trackPoint);
    // Speeds are in NM per second from here, as ApproachSpeed expects.
    double v = boatSpeed / kSecondsPerHour;
    float h = course;
    float a = Rel(o.windDirection - h);
    double rate = rateOfTurn;

    const vec& beat = port ? o.beatPort : o.beatStarboard;
    const float targetHeading = beat.Bearing();
    float e = Rel(targetHeading - h);
    const bool tack = turnWay == ManoeuvreRequest::kTack;
    // These force the turn the required way round. For example, a port-tack tack from a >= 0 with
    // e = -80 becomes 280, then 23.3 degrees per step.
    if (port && tack && a >= 0 && e < 0) e += 360.0f;
    if (port && !tack && a >= 0 && e > 0) e -= 360.0f;
    if (!port && tack && a < 0 && e > 0) e -= 360.0f;
    if (!port && !tack && a < 0 && e < 0) e += 360.0f;
    e /= kTurnSteps;

    vec toPort = o.portEnd - trackPoint;
    vec toStbd = o.starboardEnd - trackPoint;
    double total = 0.0;
    bool crossed = false;

    // One step of the simulated boat: drift, move, and the test whether it crossed the line
    // between the ends (then the step is cut short at the line).
    const auto move = [&](vec step, double& dt) {
        step = AddDrift(step, o.current, dt);
        const fineposition before = trackPoint;
        trackPoint += step;
        const vec newPort = o.portEnd - trackPoint;
        const vec newStbd = o.starboardEnd - trackPoint;
        // The ends swap order as seen from the boat, and the step's bearing lay between them
        // before it, so the line was crossed between the ends.
        if (Rel(newStbd.Bearing() - newPort.Bearing()) < 0 &&
            Rel(toStbd.Bearing() - toPort.Bearing()) > 0 &&
            Rel(step.Bearing() - toPort.Bearing()) > 0 &&
            Rel(toStbd.Bearing() - step.Bearing()) > 0) {
            const float oldLength = step.Range();
            // The step is cut back to the line and dt scaled to match: a 10 ft step cut to 4 ft
            // keeps 0.4 of dt. If the cut fails, the whole step stands but still ends the run.
            if (DistanceToLine(step, toPort, toStbd) && oldLength > 0) {
                trackPoint = before;
                trackPoint += step;
                dt *= step.Range() / oldLength;
            }
            track.push_back(trackPoint);
            total += dt;
            crossed = true;
            return;
        }
        toPort = newPort;
        toStbd = newStbd;
        track.push_back(trackPoint);
        total += dt;
    };

    const auto polarSpeed = [&](float angle) {
        return g_startPolar.ValueAt(std::fabs(Rel(angle)), o.windSpeed) / kSecondsPerHour;
    };

    for (int step = 0; step < kTurnSteps && !crossed; ++step) {
        // Each step turns by e at the current rate, so a failed or zero rate cannot give a time.
        double dt = std::fabs(e) / rate;
        if (!(rate > 0) || !Finite(dt)) return ManoeuvreRequest::kNotReachable;
        const double b0 = polarSpeed(a);
        const double b1 = polarSpeed(a + e);
        const Approach s0 = ApproachSpeed(b0, v, speedTable->Lookup(std::fabs(a)), dt);
        const Approach s1 = ApproachSpeed(b1, v, speedTable->Lookup(std::fabs(Rel(a + e))), dt);
        // Speed is approached toward the polar speeds at both the step's start and end angles,
        // then averaged; the distance is averaged the same way.
        v = (s0.speed + s1.speed) / 2.0;
        // v * 3600 looks the rate up in the per-hour units boatSpeed used.
        rate = rateTable->Lookup(static_cast<float>(v * kSecondsPerHour));
        vec l(static_cast<float>((s0.distance + s1.distance) / 2.0), h + e / 2.0f);
        // For steps over 2 degrees, the chord of an arc of radius r (arc length / angle in
        // radians) replaces the straight mid-heading step.
        if (std::fabs(e) > 2.0f) {
            // The step is an arc: from the start to the turn's centre and on to the end.
            const double r = l.Range() / std::fabs(e / kDegreesPerRadian);
            vec c(static_cast<float>(r), e >= 0 ? h + 90.0f : h - 90.0f);
            vec d(static_cast<float>(r), c.Bearing() + 180.0f + e);
            c.ToCartesian();
            d.ToCartesian();
            c += d;
            c.ToPolar();
            l = c;
        }
        move(l, dt);
        if (crossed) break;
        h = NormaliseBearing(h + e);
        a = Rel(o.windDirection - h);
    }

    if (!crossed) {
        // After the turn the ends are seen in swapped order, so the line is already behind.
        if (Rel(toStbd.Bearing() - toPort.Bearing()) < 0) {
            return ManoeuvreRequest::kNotReachable;
        }
        const vec& ground = port ? o.beatPortGround : o.beatStarboardGround;
        // A ground track within 2 degrees of either end would miss the line between the ends.
        if (Rel(ground.Bearing() - toPort.Bearing()) < 2.0f ||
            Rel(toStbd.Bearing() - ground.Bearing()) < 2.0f) {
            return ManoeuvreRequest::kNotReachable;
        }

        const double target = beat.Range() / kSecondsPerHour;
        if (!(target > 0)) {
            return ManoeuvreRequest::kNotReachable;
        }
        // Accept speeds within 5% of beat speed: for a target of 6 kn, that is 5.7 to 6.3.
        const auto outsideBand = [&] { return v < 0.95 * target || v > 1.05 * target; };
        if (outsideBand()) {
            h = targetHeading;
            a = Rel(o.windDirection - h);
            const double k = speedTable->Lookup(std::fabs(a));
            if (!(k > 0)) {
                return ManoeuvreRequest::kNotReachable;
            }
            // Seven steps of dt cover the 95% approach time; the eighth only runs if still outside
            // the band.
            double dt = kNinetyFivePercent / k / 7.0;
            for (int step = 0; step < kAccelerationSteps && !crossed; ++step) {
                const Approach s = ApproachSpeed(target, v, k, dt);
                v = s.speed;
                move(vec(static_cast<float>(s.distance), h), dt);
                if (!outsideBand()) break;
            }
        }

        if (!crossed) {
            // The same law-of-sines distance along the ground track, converted to time at ground
            // speed.
            const double k = Rel(toPort.Bearing() + 180.0f - o.lineWindDirection) - 90.0;
            const double b = 180.0 - k - (ground.Bearing() - toPort.Bearing());
            const double distance = toPort.Range() * SinDeg(k) / SinDeg(b);
            const double time = distance * kSecondsPerHour / ground.Range();
            if (!Finite(distance) || !Finite(time) || std::fabs(SinDeg(b)) < 1e-9) {
                return ManoeuvreRequest::kNotReachable;
            }
            total += time;
            trackPoint += vec(static_cast<float>(distance), ground.Bearing());
            track.push_back(trackPoint);
        }
    }

    // Bounding the total keeps the conversion to long in range.
    if (!Finite(total) || std::fabs(total) > 1e7) return ManoeuvreRequest::kNotReachable;
    request.resultTime = static_cast<float>(o.TimeShown(static_cast<long>(total)));
    StartTrack drawn;
    for (const position& p : track) drawn.points.push_back(o.ToScreen(p));
    list.tracks.push_back(std::move(drawn));
    return ManoeuvreRequest::kDone;
}
