/*
 * Turns the fields of one NMEA sentence into variable values and GPS positions, each passed
 * through a per-field gate. A value field reads its number and applies its kind's correction. It
 * stores the value when the change from the variable's current value is within its maximum. A
 * position field parses the whole sentence and consults the GPS source selector. It stores the
 * position when the jump from the stored one is within bounds. Both gates clear m_first with one
 * atomic exchange, so exactly one call passes unchecked after each reopening.
 */
#include "NmeaField.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CommsGlobals.h"
#include "GpsSentences.h"
#include "GpsSourceSelector.h"
#include "NavPositions.h"
#include "VariableTable.h"
#include "NmeaFields.h"
#include "NmeaInput.h"
#include "VariableAccess.h"

bool PositionWithinJump(int32_t newLat, int32_t newLon, int32_t oldLat, int32_t oldLon,
                        int32_t maxJump) {
    const int64_t dLat = static_cast<int64_t>(newLat) - oldLat;
    int64_t dLon = static_cast<int64_t>(newLon) - oldLon;
    // Position units are 360,000 per degree, so 129,600,000 is a full turn. A fix at 179.6°E after
    // one at 179.6°W gives a longitude difference of −288,000 (0.8 degree), not nearly a full
    // turn.
    if (dLon < -64800000) dLon += 129600000;
    if (dLon > 64800000) dLon -= 129600000;
    return std::llabs(dLat) <= maxJump && std::llabs(dLon) < maxJump;
}

bool NmeaField::Gate(float difference, bool inclusive) {
    if (m_first.exchange(false, std::memory_order_relaxed)) return true;
    const float d = std::fabs(difference);
    return inclusive ? d <= MaxChange() : d < MaxChange();
}

bool NmeaField::ParseValue(const NmeaFields& f, const NmeaInput& driver) {
    const int c = f.Count();
    float value = 0;
    FloatValue* target = VariableObject(m_variable);
    if (!target) return false;
    switch (m_kind) {
    case kPlain: {
        if (m_index >= c || !ParseNmeaNumber(f[m_index], value)) return false;
        if (m_flag && m_index + 1 < c && f[m_index + 1][0] == 'L') value = -value;
        if (!Gate(target->Difference(value), false)) return false;
        target->Set(value);
        return true;
    }
    case kBoatSpeed: {
        if (m_index >= c || !ParseNmeaNumber(f[m_index], value)) return false;
        float factor = 1.0f;
        const float heelMax = driver.HeelMaximum();
        if (heelMax > 1) {
            // Variable 0 is the heel and variable 2 the apparent wind angle, as DeriveValues uses
            // them. With heel maximum 30, heel 15 and a side factor of 0.9, the factor is 1 − 0.1
            // × 0.5 = 0.95.
            const float share = std::fabs(VariableValue(0)) / heelMax;
            const float side = VariableValue(2) > 0 ? driver.StbdFactor() : driver.PortFactor();
            factor = 1 - (1 - side) * share;
        }
        value *= factor;
        if (!Gate(target->Difference(value), true)) return false;
        target->Set(value);
        return true;
    }
    case kWindAngle: {
        if (m_index + 1 >= c || !ParseNmeaNumber(f[m_index], value)) return false;
        const char next = f[m_index + 1][0];
        if (m_flag == 2) {
            if (next != 'R') return false;
            // Relative mode accepts only 'R' readings and moves 0–360 into −180–180: 270 becomes
            // −90.
            if (value > 180) value -= 360;
        } else if (next == 'L') {
            value = -value;
        }
        value += driver.WindAngleOffset();
        if (!Gate(target->Difference(value), true)) return false;
        target->Set(value);
        return true;
    }
    default:
        return false;
    }
}

bool NmeaField::GatePosition(int32_t lat, int32_t lon) {
    if (m_first.exchange(false, std::memory_order_relaxed)) return true;
    // The new position is compared with the stored GPS position, whichever source put it there.
    return PositionWithinJump(lat, lon, g_gpsPosition.Lat(), g_gpsPosition.Lon(), MaxJump());
}

void NmeaField::ParsePosition(const char* text, NmeaInput& driver) {
    // A GPS port that delivers fixes has precedence over positions in the instrument stream.
    if (g_gpsPortActive.load(std::memory_order_relaxed) == 1) return;
    const int64_t now = driver.PollTime();
    GpsSourceSelector selector(driver.GpsState(), driver.LastFix());
    const NmeaFields f(text);
    std::string positionText;
    switch (m_kind) {
    case kGga: {
        if (std::strlen(text) < 31) return;
        const GgaSentence gga = GgaSentence::Parse(f);
        if (!gga.inRange || gga.NoFix()) return;
        selector.AcceptGga();
        positionText = gga.positionText;
        break;
    }
    case kGll: {
        if (!selector.AcceptGll(now) || std::strlen(text) < 24) return;
        const GllSentence gll = GllSentence::Parse(f);
        if (gll.invalid) return;
        positionText = gll.positionText;
        break;
    }
    case kRmc: {
        if (!selector.AcceptRmc(now) || std::strlen(text) < 24) return;
        const RmcSentence rmc = RmcSentence::Parse(f);
        // A void RMC clears the fix variable and stores no position.
        if (rmc.status == 'V') {
            SetVariableValue(g_gpsFixVariable, 0.0f);
            return;
        }
        SetVariableValue(g_gpsFixVariable, 1000.0f);
        if (rmc.speedKn) {
            SetVariableValue(17, *rmc.speedKn);
            SetVariableValue(18, TrueToMagnetic(*rmc.courseTrue));
        }
        positionText = rmc.positionText;
        break;
    }
    default:
        return;
    }
    position p;
    if (!BowPositionFromNmea(p, positionText.c_str())) return;
    // The selector is told of the fix even when the gate holds the position back.
    if (GatePosition(p.Lat(), p.Lon())) g_gpsPosition = fineposition(p);
    selector.Fixed(now);
}
