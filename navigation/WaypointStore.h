#pragma once
// The waypoint store: the marks of the race area ("j_way01.d", grouped under named areas) and the
// route through them ("selseq.d", one step a line), compiled into record files ("j_way.dc",
// 36 bytes a waypoint; "selseq.dc", 8 bytes a step) that stay open for reading. Every lookup by
// index is one seek and one read; only the two counts are held in memory.
//
// Readers learn of a compile through three flags that each reader reads and clears.
//
// Text file forms:
//   j_way01.d  an area line (one token) starts an area; a waypoint line holds five tokens:
//              sequence number, name, code, latitude text, longitude text; a one-token line
//              starting with '=' ends the list. Lines before the first area line, and lines of
//              other token counts, are skipped. A waypoint's index counts the waypoint lines
//              before it from 0, across all areas.
//   selseq.d   four tokens a step: rounding (1 starboard, 0 port), waypoint index, area, name.
//   waylog.d   (log folder) one line a change, appended only when the file exists.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Waypoint.h"

/// One compiled route step: little-endian, no padding.
struct RouteStepRecord {
    int32_t rounding;  ///< 1 starboard, 0 port
    int32_t waypoint;  ///< waypoint index as written in the route file (not reduced)
};
static_assert(sizeof(RouteStepRecord) == 8, "record layout of the compiled route file");

/// One line of a route file, as the store and the route dialogs read it.
struct RouteLine {
    int32_t rounding = 0;
    int32_t waypoint = 0;
    std::string area;
    std::string name;
};

class WaypointStore {
public:
    WaypointStore() = default;
    ~WaypointStore();
    WaypointStore(const WaypointStore&) = delete;
    WaypointStore& operator=(const WaypointStore&) = delete;

    /// Builds the file paths from the data folder and the log folder of the profile; called once
    /// before any other use.
    void SetPaths();
    /// The same with explicit folders.
    void SetPaths(const std::filesystem::path& dataFolder, const std::filesystem::path& logFolder);

    /// Compiles the waypoints, then the route (start-up). A missing waypoint file leaves an empty
    /// store without a message.
    void Load();
    /// Compiles "j_way01.d" into "j_way.dc" and reopens it; sets changedForChart and
    /// changedForNextLeg, clears activeWaypointAdvanced. When the text file cannot be read the
    /// message "cannot find <path>" is shown and everything stays as it was; false then.
    bool CompileWaypoints();
    /// Compiles "selseq.d" into "selseq.dc" and reopens it; sets the flags as above. A missing
    /// route file changes nothing (false, no message).
    bool CompileRoute();
    /// Brings the area and name of each step of "selseq.d" in line with the waypoint now at its
    /// index (the index reduced modulo the waypoint count). The new text replaces the old file
    /// in one rename, so the route is never lost (a failed write is told, with the file and the
    /// reason); "selseq.dc" is left to CompileRoute.
    bool RewriteRoute();

    /// Loads waypoint i (wrapped into range both ways) into w and sets its waypoint index; the
    /// route step index is left as it was. With no waypoints w is left as it is; false then.
    bool GetWaypoint(int32_t i, Waypoint& w);
    /// Loads route step s (wrapped both ways) into w: its route step index, then the waypoint of
    /// the step. Remembers the step's rounding. With no steps w is left as it is; false then.
    bool GetRouteStep(int32_t s, Waypoint& w);
    /// The next and the previous route step of w, wrapping.
    bool StepForward(Waypoint& w);
    bool StepBack(Waypoint& w);
    /// Rounding of the route step read last: 0 port, 1 starboard.
    int8_t GetRounding() const { return m_rounding; }

    /// Stores an edited waypoint under its waypoint index: its line in "j_way01.d" is replaced
    /// (the file rewritten through a temporary file), then its record patched, then the change
    /// appended to "waylog.d" when that file exists. The flags are not touched. False when the
    /// text could not be rewritten (nothing is changed then).
    bool UpdateWaypoint(const Waypoint& w);

    /// The index of the waypoint named name (in area, when area is not empty): an exact match of
    /// the name first, else the first whose name begins with it; -1 when none.
    int32_t FindWaypoint(std::string_view area, std::string_view name);

    int32_t WaypointCount() const { return m_waypointCount; }
    int32_t RouteStepCount() const { return m_routeStepCount; }

    const std::filesystem::path& WaypointTextPath() const { return m_waypointText; }
    const std::filesystem::path& WaypointRecordPath() const { return m_waypointRecords; }
    const std::filesystem::path& RouteTextPath() const { return m_routeText; }
    const std::filesystem::path& RouteRecordPath() const { return m_routeRecords; }
    const std::filesystem::path& WaypointLogPath() const { return m_waypointLog; }

    /// Closes both record files and sets both counts to 0 (program exit, tests).
    void Close();

    /// Set by every compile; the chart plot reads and clears it.
    std::atomic<int32_t> changedForChart{0};
    /// Set by every compile and by the chart plot's reset; the next-leg window reads and clears
    /// it.
    std::atomic<int32_t> changedForNextLeg{0};
    /// Set by the chart plot when it moved the active waypoint on; cleared by every compile.
    std::atomic<int32_t> activeWaypointAdvanced{0};

private:
    void SetCompiledFlags();

    int32_t m_waypointCount = 0;
    int32_t m_routeStepCount = 0;
    int8_t m_rounding = 0;
    std::FILE* m_waypointHandle = nullptr;
    std::FILE* m_routeHandle = nullptr;
    std::filesystem::path m_waypointText;
    std::filesystem::path m_waypointRecords;
    std::filesystem::path m_routeText;
    std::filesystem::path m_routeRecords;
    std::filesystem::path m_waypointLog;
};

extern WaypointStore g_waypointStore;

/// Reads the route lines of a route file ("selseq.d" or a ".rt" file): every line of exactly four
/// tokens. An unreadable file gives false.
bool ReadRouteFile(const std::filesystem::path& file, std::vector<RouteLine>& lines);
/// The text of route lines as the store and the route dialog write them ("%3d %3d %10s %10s").
std::string RouteFileText(const std::vector<RouteLine>& lines);
