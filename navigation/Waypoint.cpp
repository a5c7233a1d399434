/*
 * Copies waypoints, fills them from stored records and steps them along the route held by
 * g_waypointStore. Waypoint adds fixed-size area, name and code fields and two indices to
 * position. Copies carry all of them, while equality compares only the indices and the
 * coordinates.
 */
#include "Waypoint.h"

#include <cstring>

#include "TextUtil.h"
#include "WaypointStore.h"

Waypoint g_navWaypoint;

namespace {

// The text at the front of a record field, up to its first terminator and at most max
// characters (a full field need not be terminated).
std::string_view FieldText(const char* field, std::size_t fieldSize, std::size_t max) {
    // A field with no null is taken whole, then cut to max.
    const void* end = std::memchr(field, '\0', fieldSize);
    std::size_t length = end ? static_cast<const char*>(end) - field : fieldSize;
    return std::string_view(field, length < max ? length : max);
}

}  // namespace

// The base is built from other, then assignment copies everything, the base included.
Waypoint::Waypoint(const Waypoint& other) : position(other) { *this = other; }

Waypoint& Waypoint::operator=(const Waypoint& other) {
    if (this == &other) return *this;
    position::operator=(other);
    StoreLon(other.Lon());  // as it is, without folding
    std::memcpy(m_area, other.m_area, sizeof m_area);
    std::memcpy(m_name, other.m_name, sizeof m_name);
    std::memcpy(m_code, other.m_code, sizeof m_code);
    SetRouteIndex(other.GetRouteIndex());
    SetWaypointIndex(other.GetWaypointIndex());
    return *this;
}

void Waypoint::FromRecord(const WaypointRecord& record) {
    SetArea(FieldText(record.area, sizeof record.area, kAreaLength));
    SetName(FieldText(record.name, sizeof record.name, kNameLength));
    SetCode(FieldText(record.code, sizeof record.code, kCodeLength));
    SetLat(record.lat);
    StoreLon(record.lon);
}

// Texts take no part: waypoints with equal indices and coordinates compare equal whatever their
// names.
bool Waypoint::operator==(const Waypoint& other) const {
    return GetRouteIndex() == other.GetRouteIndex() &&
           GetWaypointIndex() == other.GetWaypointIndex() && Lat() == other.Lat() &&
           Lon() == other.Lon();
}

void Waypoint::SetArea(std::string_view area) { CopyField(m_area, sizeof m_area, area); }
void Waypoint::SetName(std::string_view name) { CopyField(m_name, sizeof m_name, name); }
void Waypoint::SetCode(std::string_view code) { CopyField(m_code, sizeof m_code, code); }

void ResetNavWaypoint() { g_navWaypoint = Waypoint(); }

bool Waypoint::IsStepBefore(const Waypoint& other) const {
    const int32_t count = g_waypointStore.RouteStepCount();
    if (count <= 0) return false;
    // The index is brought into 0 to count-1, and the last step is followed by step 0. With 4
    // steps, a route index of 7 or -1 gives step 3, which is before route index 0.
    int32_t step = GetRouteIndex() % count;
    if (step < 0) step += count;
    return step + 1 == other.GetRouteIndex() || (step + 1 == count && other.GetRouteIndex() == 0);
}

bool Waypoint::LoadNext() { return g_waypointStore.StepForward(*this); }
bool Waypoint::LoadPrevious() { return g_waypointStore.StepBack(*this); }
