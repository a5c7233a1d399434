/*
 * Holds the six shared position records and the bow-position settings, and turns a GPS fix into
 * the bow position. The offsets are added in 64 bits, then the latitude is clamped and the
 * longitude folded. The point is then moved forward by the boat length along the true heading, but
 * only when variable 6 has a usable value.
 */
#include "NavPositions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "FloatValue.h"
#include "VariableTable.h"

fineposition g_navPositions[kNavPositionCount];
std::atomic<fineposition*> g_currentPosition{&g_gpsPosition};
std::atomic<int32_t> g_positionOffsetLat{0};
std::atomic<int32_t> g_positionOffsetLon{0};
std::atomic<float> g_boatLength{kInitialBoatLengthFt};

void ResetNavPositions() {
    for (auto& p : g_navPositions) p = fineposition();
    g_currentPosition = &g_gpsPosition;
    g_positionOffsetLat = 0;
    g_positionOffsetLon = 0;
    // Zero, not kInitialBoatLengthFt, so after a reset no fix is moved forward until a length is
    // set.
    g_boatLength = 0.0f;
}

namespace {

// The heading (variable 6, degrees magnetic); nullopt when there is none.
std::optional<float> Heading() {
    const VariableDescriptor* heading = g_variables.GetVariable(6);
    if (heading == nullptr) return std::nullopt;
    const float value = heading->Value();
    if (value == kNoValue || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

void BowPositionFrom(position& target, const position& fix) {
    const int64_t lat = static_cast<int64_t>(fix.Lat()) + g_positionOffsetLat.load();
    const int64_t lon = static_cast<int64_t>(fix.Lon()) + g_positionOffsetLon.load();
    position bow;
    bow.SetLat(static_cast<int32_t>(std::clamp<int64_t>(lat, INT32_MIN, INT32_MAX)));
    // The remainder keeps the sum within one turn either way, and SetLon then folds it into the
    // half-turn range.
    bow.SetLon(static_cast<int32_t>(lon % geo::kFullTurn));

    const float lengthFt = g_boatLength.load();
    const std::optional<float> heading = Heading();
    if (heading && std::isfinite(lengthFt) && lengthFt != 0.0f) {
        const vec forward(static_cast<float>(lengthFt / geo::kFeetPerNm), MagneticToTrue(*heading));
        target = bow + forward;
    } else {
        target = bow;
    }
}

int BowPositionFromNmea(position& target, const char* text) {
    position fix;
    if (fix.SetFromNmea(text) == 0) return 0;
    BowPositionFrom(target, fix);
    return 1;
}
