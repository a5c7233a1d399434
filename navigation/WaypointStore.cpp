/*
 * Compiles the waypoint and route text files into fixed-size record files and answers lookups from
 * them. Each compile parses the text, writes every record through WriteRecords, reopens the record
 * file unbuffered and only then sets the new count. GetWaypoint and GetRouteStep wrap any index
 * into the count and read one record at index times record size, a route step leading on to its
 * waypoint. UpdateWaypoint edits the text file first and then patches the record file, which the
 * unbuffered handle reads at once. SetPaths must run before Load or any compile, since every file
 * is reached through its paths.
 */
#include "WaypointStore.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>

#include "AtomicFile.h"
#include "Clock.h"
#include "DataFolder.h"
#include "TextLines.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

// Records are appended as their in-memory bytes, which matches the file layout only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little, "record files are little-endian");

WaypointStore g_waypointStore;

namespace {

constexpr std::size_t kWaypointLineChars = 79;
constexpr std::size_t kRouteLineChars = 79;

// Walks the lines of the waypoint file as the compile counts them: from the first area line on,
// each five-token line is a waypoint (its index counted from 0) under the latest area; a
// one-token line starting with '=' ends the list wherever it stands.
void WalkWaypointLines(const std::vector<TextLine>& lines,
                       const std::function<void(std::size_t line, const std::string& area,
                                                int32_t index)>& onWaypoint) {
    bool inArea = false;
    std::string area;
    int32_t index = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& t = lines[i].tokens;
        // Checked before the area case, so the terminator never becomes an area name.
        if (t.size() == 1 && t[0][0] == '=') return;
        if (t.size() == 1) {
            inArea = true;
            // Cut to the 10 characters a record's area field keeps, so FindWaypoint compares the
            // same text.
            area = t[0].substr(0, Waypoint::kAreaLength);
        } else if (inArea && t.size() == 5) {
            // The index counts waypoint lines only, across areas: with three marks under the first
            // area, the first mark of the second area is index 3.
            onWaypoint(i, area, index++);
        }
    }
}

WaypointRecord MakeRecord(std::string_view area, std::string_view name, std::string_view code,
                          int32_t lat, int32_t lon) {
    WaypointRecord r;
    // Zeroing first leaves every text terminated: at most 10, 10 and 3 characters go into fields
    // of 12, 12 and 4, so "Buoy" is followed by eight zero bytes.
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.area, area.data(), std::min(area.size(), Waypoint::kAreaLength));
    std::memcpy(r.name, name.data(), std::min(name.size(), Waypoint::kNameLength));
    std::memcpy(r.code, code.data(), std::min(code.size(), Waypoint::kCodeLength));
    r.lat = lat;
    r.lon = lon;
    return r;
}

void CloseHandle(std::FILE*& f) {
    if (f != nullptr) std::fclose(f);
    f = nullptr;
}

// Reads one record of size bytes at offset; false on a short read.
bool ReadAt(std::FILE* f, long offset, void* out, std::size_t size) {
    if (f == nullptr || std::fseek(f, offset, SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, f) == size;
}

// Replaces a record file with bytes and opens it for reading into handle (closed first); false
// when it could not be written (reported) or opened.
bool WriteRecords(const std::filesystem::path& file, const std::string& bytes, std::FILE*& handle) {
    CloseHandle(handle);
    std::string why;
    if (!WriteFileAtomically(file, bytes, &why)) {
        Ui().MessageBox("cannot write " + file.string() + ": " + why);
        return false;
    }
    handle = std::fopen(file.c_str(), "rb");
    if (handle == nullptr) return false;
    // Unbuffered: every lookup reads the file itself, so a record patched by UpdateWaypoint
    // through another handle is seen at once.
    std::setvbuf(handle, nullptr, _IONBF, 0);
    return true;
}

int32_t Wrap(int32_t i, int32_t count) {
    // The remainder takes the sign of i, so a negative one is moved up: Wrap(-1, 5) is 4 and
    // Wrap(7, 5) is 2. Callers check that count is above 0 first.
    const int32_t r = i % count;
    return r < 0 ? r + count : r;
}

}  // namespace

WaypointStore::~WaypointStore() { Close(); }

void WaypointStore::Close() {
    CloseHandle(m_waypointHandle);
    CloseHandle(m_routeHandle);
    m_waypointCount = 0;
    m_routeStepCount = 0;
}

void WaypointStore::SetPaths() { SetPaths(DataFolder(), LogFolder()); }

void WaypointStore::SetPaths(const std::filesystem::path& dataFolder,
                             const std::filesystem::path& logFolder) {
    m_waypointText = ResolveIn(dataFolder, "j_way01.d");
    m_waypointRecords = ResolveIn(dataFolder, "j_way.dc");
    m_routeText = ResolveIn(dataFolder, "selseq.d");
    m_routeRecords = ResolveIn(dataFolder, "selseq.dc");
    m_waypointLog = ResolveIn(logFolder, "waylog.d");
}

void WaypointStore::Load() {
    // The existence check avoids the "cannot find" message of CompileWaypoints for a missing file;
    // the route is compiled either way.
    if (std::filesystem::exists(m_waypointText)) CompileWaypoints();
    CompileRoute();
}

void WaypointStore::SetCompiledFlags() {
    changedForChart = 1;
    changedForNextLeg = 1;
    activeWaypointAdvanced = 0;
}

bool WaypointStore::CompileWaypoints() {
    std::vector<TextLine> lines;
    if (!ReadTextLines(m_waypointText, kWaypointLineChars, lines)) {
        Ui().MessageBox("cannot find " + m_waypointText.string());
        return false;
    }
    std::string bytes;
    int32_t count = 0;
    WalkWaypointLines(lines, [&](std::size_t i, const std::string& area, int32_t) {
        const auto& t = lines[i].tokens;
        position p;
        p.SetLatitudeText(t[3].c_str());
        p.SetLongitudeText(t[4].c_str());
        const WaypointRecord r = MakeRecord(area, t[1], t[2], p.Lat(), p.Lon());
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        ++count;
    });
    // Zeroed before WriteRecords closes the handle, so after a failed write every lookup returns
    // false instead of reading.
    m_waypointCount = 0;
    if (!WriteRecords(m_waypointRecords, bytes, m_waypointHandle)) return false;
    m_waypointCount = count;
    SetCompiledFlags();
    return true;
}

bool ReadRouteFile(const std::filesystem::path& file, std::vector<RouteLine>& out) {
    std::vector<TextLine> lines;
    if (!ReadTextLines(file, kRouteLineChars, lines)) return false;
    out.clear();
    for (const auto& l : lines) {
        if (l.tokens.size() != 4) continue;
        RouteLine r;
        // atoi gives 0 for a token that is not a number, so such a step reads as port rounding and
        // waypoint 0.
        r.rounding = std::atoi(l.tokens[0].c_str());
        r.waypoint = std::atoi(l.tokens[1].c_str());
        r.area = l.tokens[2];
        r.name = l.tokens[3];
        out.push_back(std::move(r));
    }
    return true;
}

std::string RouteFileText(const std::vector<RouteLine>& lines) {
    std::string text;
    // Area and name are right-aligned in 10 columns; longer ones are not cut.
    for (const auto& r : lines)
        text += FormatText("%3d %3d %10s %10s\n", r.rounding, r.waypoint, r.area.c_str(),
                       r.name.c_str());
    return text;
}

bool WaypointStore::CompileRoute() {
    std::vector<RouteLine> route;
    if (!ReadRouteFile(m_routeText, route)) return false;
    std::string bytes;
    for (const auto& r : route) {
        // The waypoint index is stored unreduced; GetWaypoint wraps it when the step is read.
        const RouteStepRecord rec{r.rounding, r.waypoint};
        bytes.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    m_routeStepCount = 0;
    if (!WriteRecords(m_routeRecords, bytes, m_routeHandle)) return false;
    m_routeStepCount = static_cast<int32_t>(route.size());
    SetCompiledFlags();
    return true;
}

bool WaypointStore::RewriteRoute() {
    if (m_routeText.extension() != ".d") return false;
    std::vector<RouteLine> route;
    if (!ReadRouteFile(m_routeText, route)) return false;
    for (auto& r : route) {
        // Without waypoints each line is written back as read, only reformatted; otherwise an
        // index of 12 among 10 waypoints is written as 2, with that waypoint's area and name.
        if (m_waypointCount > 0) {
            r.waypoint = Wrap(r.waypoint, m_waypointCount);
            Waypoint w;
            GetWaypoint(r.waypoint, w);
            r.area = w.Area();
            r.name = w.Name();
        }
    }
    return WriteFileOrTell(m_routeText, RouteFileText(route));
}

bool WaypointStore::GetWaypoint(int32_t i, Waypoint& w) {
    if (m_waypointCount <= 0) return false;
    const int32_t j = Wrap(i, m_waypointCount);
    WaypointRecord r;
    // 36 is the record size, so waypoint 3 starts at byte 108; on a short read w is left
    // untouched.
    if (!ReadAt(m_waypointHandle, static_cast<long>(j) * 36, &r, sizeof r)) return false;
    w.SetWaypointIndex(j);
    w.FromRecord(r);
    return true;
}

bool WaypointStore::GetRouteStep(int32_t s, Waypoint& w) {
    if (m_routeStepCount <= 0) return false;
    const int32_t t = Wrap(s, m_routeStepCount);
    RouteStepRecord r;
    // 8 is the step record size, so step 2 starts at byte 16. Only the low byte of rounding is
    // kept.
    if (!ReadAt(m_routeHandle, static_cast<long>(t) * 8, &r, sizeof r)) return false;
    w.SetRouteIndex(t);
    m_rounding = static_cast<int8_t>(r.rounding & 0xff);
    GetWaypoint(r.waypoint, w);
    return true;
}

// The step past the last wraps in GetRouteStep: with 5 steps, step 4 goes on to 0.
bool WaypointStore::StepForward(Waypoint& w) { return GetRouteStep(w.GetRouteIndex() + 1, w); }

bool WaypointStore::StepBack(Waypoint& w) {
    if (m_routeStepCount <= 0) return false;
    // Wrapping first keeps the sum in range and non-negative: with 5 steps, step 0 gives 0 + 4, so
    // step 4; step 3 gives 7, wrapped to 2.
    return GetRouteStep(Wrap(w.GetRouteIndex(), m_routeStepCount) + m_routeStepCount - 1, w);
}

bool WaypointStore::UpdateWaypoint(const Waypoint& w) {
    std::vector<TextLine> lines;
    if (!ReadTextLines(m_waypointText, kWaypointLineChars, lines)) {
        Ui().MessageBox("cannot find " + m_waypointText.string());
        return false;
    }
    position texts(w);  // the texts are formatted into a copy; w stays read-only
    const std::string lat = texts.LatitudeText();
    const std::string lon = texts.LongitudeText();
    const int32_t target = w.GetWaypointIndex();
    WalkWaypointLines(lines, [&](std::size_t i, const std::string&, int32_t index) {
        // The line keeps its place and gets the number index + 1, as Text writes it; lines are
        // joined unchanged, so the new one carries its own newline.
        if (index == target)
            lines[i].raw = FormatText("%3d %-10s %-3s  %s  %s\n", index + 1, w.Name(), w.Code(),
                                  lat.c_str(), lon.c_str());
    });
    std::string text;
    for (const auto& l : lines) text += l.raw;
    std::string why;
    if (!WriteFileAtomically(m_waypointText, text, &why)) {
        Ui().MessageBox("cannot write " + m_waypointText.string() + ": " + why);
        return false;
    }

    // The record follows the text, so the two never disagree after a failed rewrite.
    if (target >= 0 && target < m_waypointCount) {
        // A second handle opened for update writes the one record; the store's own handle reads
        // unbuffered, so the next lookup sees it.
        if (std::FILE* f = std::fopen(m_waypointRecords.c_str(), "r+b")) {
            const WaypointRecord r = MakeRecord(w.Area(), w.Name(), w.Code(), w.Lat(), w.Lon());
            if (std::fseek(f, static_cast<long>(target) * 36, SEEK_SET) == 0)
                std::fwrite(&r, sizeof r, 1, f);
            std::fclose(f);
        }
    }

    if (std::filesystem::exists(m_waypointLog)) {
        const std::time_t now = std::chrono::system_clock::to_time_t(GetClock().WallNow());
        std::tm local{};
        localtime_r(&now, &local);
        char when[32];
        // The log line starts with day of year and local time, as "005 14:03:22", then the two
        // position texts and the name.
        std::strftime(when, sizeof when, "%j %H:%M:%S", &local);
        std::ofstream log(m_waypointLog, std::ios::app | std::ios::binary);
        log << when << ' ' << lat << ' ' << lon << ' ' << w.Name() << '\n';
    }
    return true;
}

int32_t WaypointStore::FindWaypoint(std::string_view area, std::string_view name) {
    if (name.empty()) return -1;
    int32_t prefix = -1;
    Waypoint w;
    for (int32_t i = 0; i < m_waypointCount; ++i) {
        if (!GetWaypoint(i, w)) break;
        // Only the first 10 characters of area are compared, as a record's area field keeps no
        // more.
        if (!area.empty() && area.substr(0, Waypoint::kAreaLength) != w.Area()) continue;
        const std::string_view n = w.Name();
        if (n == name.substr(0, Waypoint::kNameLength)) return i;
        // An exact match returns at once wherever it stands, and only the first longer name that
        // begins with the query is kept: with "Bellbuoy" and "Bell", "Bel" finds "Bellbuoy" and
        // "Bell" finds "Bell".
        if (prefix < 0 && n.size() > name.size() && n.substr(0, name.size()) == name) prefix = i;
    }
    return prefix;
}
