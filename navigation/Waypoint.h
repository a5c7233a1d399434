#pragma once
// A waypoint: a position with its area name, waypoint name and code, and the indices it was
// read under (route step, waypoint store). WaypointRecord is its 36-byte record in the
// compiled waypoint file.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "Position.h"

/// The compiled waypoint file's record: texts terminated within their fields when shorter,
/// latitude and longitude in position units; little-endian, no padding.
struct WaypointRecord {
    char area[12];
    char name[12];
    char code[4];
    int32_t lat;
    int32_t lon;
};
static_assert(sizeof(WaypointRecord) == 36, "record layout of the compiled waypoint file");

class Waypoint : public position {
public:
    static constexpr std::size_t kAreaLength = 10;
    static constexpr std::size_t kNameLength = 10;
    static constexpr std::size_t kCodeLength = 3;

    /// Position 0, 0, three empty texts, both indices 0.
    Waypoint() = default;
    /// Every field: both indices, lat, lon and the three texts.
    Waypoint(const Waypoint& other);
    Waypoint& operator=(const Waypoint& other);

    /// Texts (the first 10, 10 and 3 characters of the record's fields), lat and lon from the
    /// record; the indices are left as they are.
    void FromRecord(const WaypointRecord& record);

    /// Both indices, lat and lon equal; the texts are not compared.
    bool operator==(const Waypoint& other) const;

    const char* Area() const { return m_area; }
    const char* Name() const { return m_name; }
    const char* Code() const { return m_code; }
    /// Texts longer than their field are cut to fit.
    void SetArea(std::string_view area);
    void SetName(std::string_view name);
    void SetCode(std::string_view code);

    /// The route step this waypoint was read as.
    int32_t GetRouteIndex() const { return m_routeIndex.load(std::memory_order_relaxed); }
    void SetRouteIndex(int32_t index) { m_routeIndex.store(index, std::memory_order_relaxed); }
    /// The waypoint's index in the waypoint store.
    int32_t GetWaypointIndex() const { return m_waypointIndex.load(std::memory_order_relaxed); }
    void SetWaypointIndex(int32_t index) {
        m_waypointIndex.store(index, std::memory_order_relaxed);
    }

    /// True when both have the same waypoint index.
    bool SameRecord(const Waypoint& other) const {
        return GetWaypointIndex() == other.GetWaypointIndex();
    }
    /// True when both were read as the same route step.
    bool IsSameStep(const Waypoint& other) const {
        return GetRouteIndex() == other.GetRouteIndex();
    }
    /// True when other is the route step right after this one (the last step is followed by
    /// step 0), counting steps of g_waypointStore.
    bool IsStepBefore(const Waypoint& other) const;
    /// The next or previous route step of g_waypointStore, wrapping; false without a route.
    bool LoadNext();
    bool LoadPrevious();

private:
    char m_area[kAreaLength + 1] = {};
    char m_name[kNameLength + 1] = {};
    char m_code[kCodeLength + 1] = {};
    std::atomic<int32_t> m_routeIndex{0};
    std::atomic<int32_t> m_waypointIndex{0};
};

/// The active waypoint (the mark): set by the route and waypoint operations and at start-up,
/// read once a second for range and bearing to the mark and by the publishing thread. Its
/// position and indices are atomic 32-bit values.
extern Waypoint g_navWaypoint;

/// g_navWaypoint back to a default waypoint (tests).
void ResetNavWaypoint();
