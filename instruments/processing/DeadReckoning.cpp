/*
 * Each call moves three positions (dead-reckoned, estimated, man-overboard dead-reckoned) by the
 * time since the last call, passes that move and any GPS fix to the current tracker, and publishes
 * the current and man-overboard values. All the state it reads and keeps lives in process globals.
 */
#include "DeadReckoning.h"

#include <optional>

#include "Clock.h"
#include "CurrentTracker.h"
#include "FloatValue.h"
#include "InstrumentCommands.h"
#include "NavPositions.h"
#include "NavigationInputs.h"
#include "NavValues.h"
#include "ProcessingGlobals.h"
#include "VariableAccess.h"

void DeadReckoningUpdate() {
    const long long now = WallSeconds();
    if (g_lastDrTime == 0) {
        g_lastDrTime = now;
        return;
    }
    if (now == g_lastDrTime) return;
    // Elapsed wall time in hours; for example, 2 s since the last call gives 2/3600, about 0.00056
    // h.
    const float hours = static_cast<float>(now - g_lastDrTime) / 3600.0f;

    // Motion through the water; a speed or course of no value moves nothing.
    const float speed = VariableValueOr(1, kNoValue);
    const float course = VariableValueOr(5, kNoValue);
    // d keeps its default value when speed or course has no value, and the three positions still
    // have it added.
    vec d;
    if (!IsNoValue(speed) && !IsNoValue(course)) d = vec(speed * hours, MagneticToTrue(course));
    g_drPosition += d;
    g_estimatedPosition += d;
    g_mobDrPosition += d;

    const bool gpsInUse = GpsFixInUse();
    std::optional<MeasuredCurrent> measured;
    const position fix = g_gpsPosition;
    // The fix is copied to a local first, so the tracker gets a pointer to a stable value; without
    // a fix in use it gets nullptr.
    g_currentTracker.Update(d, now, gpsInUse ? &fix : nullptr, g_currentUpdateMinutes.load(),
                            &measured);
    if (measured) {
        const float direction = TrueToMagnetic(measured->directionTrue);
        SetVariableValue(34, measured->rateKn);
        SetVariableValue(35, direction);
        if (g_currentRateVariable.load() == 34) SendKrxPair(direction, measured->rateKn);
    }

    // Bearing and range run from the man-overboard dead-reckoned position to the stored
    // man-overboard position.
    const vec m = g_mobPosition - g_mobDrPosition;
    SetVariableValue(40, TrueToMagnetic(m.Bearing()));
    SetVariableValue(41, m.Range());

    // The current in use; no value means no current.
    const float rate = VariableValueOr(g_currentRateVariable.load(), kNoValue);
    const float set = VariableValueOr(g_currentDirectionVariable.load(), kNoValue);
    if (!IsNoValue(rate) && !IsNoValue(set) && rate > 0.0f)
        g_estimatedPosition += vec(rate * hours, MagneticToTrue(set));

    g_lastDrTime = now;

    // The reset comes after the current has moved the estimated position, so the fix replaces that
    // step's result.
    if (gpsInUse && now - g_lastFixResetTime > 60.0 * g_currentUpdateMinutes.load()) {
        g_estimatedPosition = g_gpsPosition;
        g_drPosition = g_estimatedPosition;
        g_lastFixResetTime = now;
    }
}
