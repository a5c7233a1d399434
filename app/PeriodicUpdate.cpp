/*
 * Derives the once-a-second values from the instrument variables and the loaded tables, then runs
 * each other module's step in a fixed order. UpdateWindCorrections writes variables 7 to 11, and
 * UpdatePerformanceValues then reads 1, 8 and 9 from them, so the two must run in that order.
 * PeriodicUpdate keeps only the time of the last tidal update, and it uses a marker value to tell
 * the first call apart. Every variable is read through V, so a missing value counts as 0.
 */
#include "PeriodicUpdate.h"

#include <cmath>
#include <ctime>

#include "Clock.h"
#include "CurrentServer.h"
#include "DataLog.h"
#include "FloatValue.h"
#include "InstrumentCommands.h"
#include "LaserPlotData.h"
#include "LogDefinition.h"
#include "MagneticModel.h"
#include "Position.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "ShellLinks.h"
#include "SplineTables.h"
#include "TideTables.h"
#include "VariableAccess.h"
#include "Vec.h"

namespace {

// A variable without a value reads as 0, so the corrections below never see a missing value.
float V(int n) { return VariableValueOr(n, 0.0f); }
void Set(int n, float value) { SetVariableValue(n, value); }

using geo::kUnitsPerDegreeReal;

}  // namespace

void UpdateWindCorrections() {
    const int type = InstrumentSystemType();
    if (type >= 0 && type != kInstrumentKrx) {
        const float tws = V(12);
        const float shear = V(15);
        float a = NormaliseRelAngle(V(13) + shear);
        const float s = a > 0 ? 1.0f : -1.0f;  // exactly 0 counts as the negative side
        a = std::fabs(a);
        const bool start = g_useStartTables.load(std::memory_order_relaxed);
        // The start tables replace both adjustment tables together. For example, V(13) = -20 and
        // shear 5 give a = -15, so s = -1 and the lookup is at 15; the adjustment is then
        // subtracted.
        const SplineTable& angleTable = start ? static_cast<const SplineTable&>(g_startWindAngleAdjust)
                                              : g_windAngleAdjust;
        const SplineTable& speedTable = start ? static_cast<const SplineTable&>(g_startWindSpeedAdjust)
                                              : g_windSpeedAdjust;
        Set(7, V(14) + shear + s * angleTable.ValueAt(a, tws));
        // Variable 8 is the corrected direction that was just written to 7, less variable 5.
        Set(8, V(7) - V(5));
        const float w = tws + speedTable.ValueAt(a, tws);
        // The corrected true wind speed never falls below 0.1, even when the table's adjustment is
        // larger than the measured speed.
        Set(9, w > 0.1f ? w : 0.1f);
    }
    // Wind comes from its direction and the water goes to the current's, so the difference of
    // the two vectors is the wind over the ground.
    vec wind(V(9), V(7));
    wind.ToCartesian();
    vec current(V(g_currentRateVariable), V(g_currentDirectionVariable));
    current.ToCartesian();
    wind -= current;
    wind.ToPolar();
    Set(11, wind.Range());
    Set(10, wind.Bearing());
}

void UpdatePerformanceValues() {
    const float tws = V(9);
    float twa = V(8);
    const float bsp = V(1);
    // The side is kept in s1 and the lookups use the unsigned angle; an angle of exactly 0 gets s1
    // = -1.
    const float s1 = twa > 0 ? 1.0f : -1.0f;
    twa = std::fabs(twa);
    const int s2 = twa < 90 ? 1 : -1;  // 1 beat, otherwise run

    const float p = g_perfPolar.ValueAt(twa, tws);
    Set(25, p);
    // A percentage needs a polar speed above 1; below that it reads 100. For example, bsp 6
    // against a polar 7.5 gives 80.
    Set(26, p > 1.0f ? bsp * 100.0f / p : 100.0f);
    const float n = g_navPolar.ValueAt(twa, tws);
    Set(27, n);
    Set(28, n > 1.0f ? bsp * 100.0f / n : 100.0f);

    float angle = 0, speed = 0;
    // s2 selects the beat or run optimum; the angle comes back unsigned and gets the boat's side
    // again in variable 24.
    g_perfPolar.OptimumAt(s2, tws, &angle, &speed);
    Set(22, speed);
    Set(23, speed > 1.0f ? bsp * 100.0f / speed : 100.0f);
    Set(24, s1 * angle);

    // Apparent wind at the target: boat's own wind ahead plus the true wind at the target angle.
    vec apparent(speed, 0.0f);
    apparent.ToCartesian();
    vec trueWind(tws, angle);
    trueWind.ToCartesian();
    apparent += trueWind;
    apparent.ToPolar();
    const float b = apparent.Bearing();
    const float leeway = std::fabs(V(4));
    // The leeway is taken off the magnitude, and the result keeps the side's sign.
    Set(TargetApparentWindVariable(), s1 > 0 ? b - leeway : leeway - b);
}

void UpdateTidalCurrent(int32_t now) {
    const std::time_t t = now;
    std::tm local{};
    // Local time, not UTC, is what is turned into the tide tables' minute count.
    localtime_r(&t, &local);
    const int32_t minutes = DateToMinutes(local.tm_year, local.tm_mon, local.tm_mday) +
                            local.tm_hour * 60 + local.tm_min;
    const int32_t lat = CurrentPositionLat();
    const int32_t lon = CurrentPositionLon();

    float stream[2] = {0, 0};
    // The stream is only written when the lookup returns 0; otherwise variables 36 and 37 keep
    // their last values.
    if (TidalStreamAt(minutes, lon, lat, stream) == 0) {
        vec v(stream[0], stream[1]);  // north, east
        v.ToPolar();
        Set(36, v.Range());
        Set(37, TrueToMagnetic(v.Bearing()));
        // The pair is sent only while the tidal diamonds are the current in use.
        if (g_currentRateVariable == 36) SendKrxPair(V(37), V(36));
    }

    // This check outside the lock skips the lock when there is no server. The entry is loaded
    // again under the lock because it can be cleared in between.
    if (g_currentServerEntry.load() != nullptr) {
        CurrentServerQuery in{now, lat / kUnitsPerDegreeReal, lon / kUnitsPerDegreeReal};
        CurrentServerAnswer out{0, 0, 0, {'n', 'o', 'v', 0, 0}, {}};
        std::lock_guard lock(g_currentServerLock);
        const CurrentServerEntry entry = g_currentServerEntry.load();
        if (entry != nullptr && entry(&in, &out) == 0) {
            Set(38, out.rate);
            Set(39, TrueToMagnetic(out.direction));
            if (g_currentRateVariable == 38) SendKrxPair(V(39), V(38));
        }
    }
}

void PeriodicUpdate::Run() {
    // The first call only records the time and computes nothing, so the first tidal update comes
    // at the earliest 31 s later.
    if (m_lastTidalUpdate == kFirstCall) {
        m_lastTidalUpdate = WallSeconds();
        return;
    }
    UpdateWindCorrections();
    UpdatePerformanceValues();
    UpdateNavigationStep();
    if (g_dataLog != nullptr) g_dataLog->Update();
    UpdateVariableAverages();

    // The time is read after the steps above, so the tidal and variation checks see the time at
    // the end of the update.
    const long long now = WallSeconds();
    // A clock set back (a GPS time sync) would otherwise hold the tide back until it caught up.
    if (g_tideAreaCount != 0 &&
        (now - m_lastTidalUpdate > kTidalIntervalSeconds || now < m_lastTidalUpdate)) {
        m_lastTidalUpdate = now;
        UpdateTidalCurrent(static_cast<int32_t>(now));
    }
    UpdateWindAveragesStep();
    if (g_logDefinition != nullptr) g_logDefinition->Tick();
    g_laserPlotData.UpdateWindAverage();

    // The test is for an exact multiple of 300, so a tick that skips that second waits for the
    // next multiple. A result of -1 keeps the old variation.
    if (now % kVariationPeriodSeconds == 0) {
        float variation = 0;
        if (MagneticModel::VariationAt(CurrentPositionLat(), CurrentPositionLon(), &variation) != -1)
            g_magVariation = variation;
    }
}

// The update is constructed on first use, and its tidal timer lasts for the program's run.
PeriodicUpdate& ProgramPeriodicUpdate() {
    static PeriodicUpdate update;
    return update;
}
