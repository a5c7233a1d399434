/*
 * Tests Waypoint on its own. FromRecord copies a fixed-layout WaypointRecord into a waypoint, and
 * both it and the setters cut area and name to 10 characters and code to 3. Copying keeps every
 * field, while equality compares position and indices only. The last test uses the global
 * g_navWaypoint and resets it before and after, so the mark does not stay set for later tests.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "Waypoint.h"

namespace {

// The record is handled as raw bytes, so a moved field fails to compile here instead of misreading
// files.
static_assert(offsetof(WaypointRecord, name) == 12 && offsetof(WaypointRecord, code) == 24 &&
              offsetof(WaypointRecord, lat) == 28 && offsetof(WaypointRecord, lon) == 32);

WaypointRecord Record(const char* area, const char* name, const char* code, int32_t lat,
                      int32_t lon) {
    WaypointRecord r;
    // Zeroing first means short texts end in zero bytes, while a full 12-byte text has no
    // terminator at all, which the second FromRecord case relies on.
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.area, area, std::min(std::strlen(area), sizeof r.area));
    std::memcpy(r.name, name, std::min(std::strlen(name), sizeof r.name));
    std::memcpy(r.code, code, std::min(std::strlen(code), sizeof r.code));
    r.lat = lat;
    r.lon = lon;
    return r;
}

TEST(Waypoint, FromRecordTakesAtMostTheFieldLengths) {
    struct Case {
        WaypointRecord record;
        const char* area;
        const char* name;
        const char* code;
    };
    const Case kCases[] = {
        {Record("Solent", "Bramble", "B", 18183000, -540000), "Solent", "Bramble", "B"},
        // Full 12-byte fields with no terminator: cut at 10, 10 and 3.
        {Record("ABCDEFGHIJKL", "abcdefghijkl", "WXYZ", 1, 2), "ABCDEFGHIJ", "abcdefghij", "WXY"},
        {Record("", "", "", -1, -64800000), "", "", ""},
    };
    for (const auto& c : kCases) {
        Waypoint w;
        // Indices set beforehand show that FromRecord changes only the texts and the position.
        w.SetRouteIndex(4);
        w.SetWaypointIndex(9);
        w.FromRecord(c.record);
        EXPECT_STREQ(w.Area(), c.area);
        EXPECT_STREQ(w.Name(), c.name);
        EXPECT_STREQ(w.Code(), c.code);
        EXPECT_EQ(w.Lat(), c.record.lat);
        EXPECT_EQ(w.Lon(), c.record.lon);
        EXPECT_EQ(w.GetRouteIndex(), 4);  // indices untouched
        EXPECT_EQ(w.GetWaypointIndex(), 9);
    }
}

TEST(Waypoint, CopyTakesEveryFieldAndEqualityIgnoresTexts) {
    Waypoint a;
    a.FromRecord(Record("Area", "Mark", "M1", 100, 200));
    a.SetRouteIndex(3);
    a.SetWaypointIndex(7);

    Waypoint b(a);
    EXPECT_STREQ(b.Name(), "Mark");
    EXPECT_STREQ(b.Code(), "M1");
    EXPECT_EQ(b.GetRouteIndex(), 3);
    EXPECT_TRUE(b == a);

    Waypoint c;
    c = a;
    c.SetName("Other");
    EXPECT_TRUE(c == a);  // texts are not compared
    c.SetRouteIndex(4);
    EXPECT_FALSE(c == a);
    c = a;
    c.SetLat(101);
    EXPECT_FALSE(c == a);

    const Waypoint empty;
    EXPECT_EQ(empty.Lat(), 0);
    EXPECT_STREQ(empty.Area(), "");
}

TEST(Waypoint, SettersCutLongTexts) {
    Waypoint w;
    w.SetArea("A very long area name");
    w.SetName("0123456789ABC");
    w.SetCode("LONG");
    EXPECT_STREQ(w.Area(), "A very lon");
    EXPECT_STREQ(w.Name(), "0123456789");
    EXPECT_STREQ(w.Code(), "LON");
}

TEST(Waypoint, RangeAndBearingToTheActiveMark) {
    ResetNavWaypoint();
    // 60000 units north of (0, 0) is 10 minutes of latitude at 6000 units a minute, so the range
    // is 10 and the bearing is due north.
    g_navWaypoint.FromRecord(Record("", "Mark", "", 60000, 0));  // 10' north
    const vec toMark = g_navWaypoint - position(0, 0);
    EXPECT_FLOAT_EQ(toMark.Range(), 10.0f);
    EXPECT_FLOAT_EQ(toMark.Bearing(), 0.0f);
    ResetNavWaypoint();
    EXPECT_EQ(g_navWaypoint.Lat(), 0);
    EXPECT_STREQ(g_navWaypoint.Name(), "");
}

}  // namespace
