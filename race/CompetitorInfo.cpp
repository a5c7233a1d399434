/*
 * Keeps the fleet's competitors, keyed by code, from competitors.txt, reads a position report into
 * them, keeps each boat's track file in the data folder's "boats" folder and builds the race
 * table's rows. Open must run first: it sets the folder and the records that LoadFile looks boats
 * up in. LoadFile takes fleet report lines through the FP_ parser and typed-in lines split on ';'.
 * Typed-in reports are ranked by distance to the active waypoint. StoreFix then appends each fix
 * to its track, and FillRows works out run, speed, distance to the mark, lead, and bearing and
 * range from the own boat.
 */
#include "CompetitorInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "DataFolder.h"
#include "RaceTime.h"
#include "RingBytes.h"
#include "Tokenizers.h"
#include "VariableDescriptor.h"
#include "fleetpos.h"

namespace {

constexpr int kMaxReportFields = 20;
constexpr int kFixBytes = 12;
// The start value for the leader search, and the own distance when no own boat is listed.
constexpr float kNoOwnDistance = 20000.0f;

// A bearing that would round to 360.0 is shown as 000.0.
double ShownBearing(float b) { return b >= 359.95f ? 0.0 : b; }

// The report time in seconds since 1970: position reports give local time, positions typed in
// are kept in UTC (the time the enter-positions dialog starts from).
int32_t FixSeconds(const CompetitorRecord& r) {
    return static_cast<int32_t>(r.utcTime ? UtcSeconds(r.reportTime) : LocalSeconds(r.reportTime));
}

// "dd/mm/yy  hh:mm:ss": six parts, the year after 2000.
bool ParseManualTime(char* text, SystemTime& out) {
    char* parts[kMaxReportFields + 1] = {};
    // Splitting on '/', ' ' and ':' must give exactly six parts; otherwise out is left untouched.
    if (SplitFields(text, parts, "/ :", kMaxReportFields, kMaxReportFields + 1) != 6) return false;
    out.day = static_cast<uint16_t>(std::atoi(parts[0]));
    out.month = static_cast<uint16_t>(std::atoi(parts[1]));
    // Two-digit years are taken as after 2000, so 24 becomes 2024.
    out.year = static_cast<uint16_t>(2000 + std::atoi(parts[2]));
    out.hour = static_cast<uint16_t>(std::atoi(parts[3]));
    out.minute = static_cast<uint16_t>(std::atoi(parts[4]));
    out.second = static_cast<uint16_t>(std::atoi(parts[5]));
    out.milliseconds = 0;
    return true;
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
    // Keeps a listed file name inside the boats folder by refusing an empty name, ".", "..", any
    // slash or backslash and any "..", even inside "a..b".
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

bool ReadCompetitorList(const std::filesystem::path& file, std::vector<CompetitorListEntry>& out) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return false;
    char line[255];
    while (std::fgets(line, sizeof line, f)) {
        // Cuts at the first carriage return so that CRLF files give the same fields.
        if (char* cr = std::strchr(line, '\r')) *cr = '\0';
        char* fields[kMaxReportFields + 1] = {};
        const int count = SplitFields(line, fields, " ", kMaxReportFields, kMaxReportFields + 1);
        // Blank lines are skipped. The first line without nine fields ends the list, but the
        // entries before it are kept and the call still returns true.
        if (count == 0) continue;
        if (count != 9) break;
        CompetitorListEntry e;
        e.id = std::atoi(fields[0]);
        e.name = fields[1];
        std::replace(e.name.begin(), e.name.end(), '_', ' ');  // written with '_' for blanks
        e.file = fields[2];
        e.code = fields[3];
        // Only an own field of exactly 1 marks the own boat.
        e.own = std::atoi(fields[4]) == 1;
        // Values keep only their low byte, so 300 becomes 44.
        e.symbol = static_cast<uint8_t>(std::atoi(fields[5]) & 0xFF);
        e.red = static_cast<uint8_t>(std::atoi(fields[6]) & 0xFF);
        e.green = static_cast<uint8_t>(std::atoi(fields[7]) & 0xFF);
        e.blue = static_cast<uint8_t>(std::atoi(fields[8]) & 0xFF);
        out.push_back(std::move(e));
    }
    std::fclose(f);
    return true;
}

const CompetitorInfo::Row& CompetitorInfo::Titles() {
    // Fourteen titles, one for each column that FillRows fills.
    static const Row kTitles = {"Rnk",  "Boats", "day/time", "lat",  "long", "drun", "cse",
                                "speed", "wind", "dtoF",     "dtoM", "lead", "brg",  "rng"};
    return kTitles;
}

bool CompetitorInfo::Open(const std::filesystem::path& dataFolder) {
    // The folder is kept even when the list cannot be read; records and rows are emptied first
    // either way.
    m_folder = dataFolder;
    m_records.clear();
    m_rows.clear();
    std::vector<CompetitorListEntry> list;
    if (!ReadCompetitorList(ResolveIn(dataFolder, "competitors.txt"), list)) return false;
    for (auto& e : list) {
        CompetitorRecord r;
        r.entry = e;
        m_records.emplace(e.code, std::move(r));  // a repeated code keeps the first boat
    }
    return true;
}

std::vector<CompetitorInfo::Row> CompetitorInfo::ListRows() const {
    std::vector<Row> rows;
    for (const auto& [code, r] : m_records) {
        Row row;
        // ListRows fills only placing and name.
        row[0] = FormatText("%d", r.placing);
        row[1] = r.entry.name;
        rows.push_back(row);
    }
    return rows;
}

CompetitorInfo::LoadResult CompetitorInfo::LoadFile(const std::filesystem::path& report,
                                                    const position& activeWaypoint,
                                                    const position& mark) {
    std::FILE* f = std::fopen(report.c_str(), "r");
    // kNotRead leaves records and rows as they were.
    if (!f) return kNotRead;
    std::vector<CompetitorRecord*> listed;
    bool manual = false;
    char line[255];
    while (std::fgets(line, sizeof line, f)) {
        const int fields = FP_storestring(line);
        if (fields >= 6) {
            // A line with six or more fields is a fleet report; boats not listed in
            // competitors.txt are skipped.
            auto it = m_records.find(FP_getboatID());
            if (it == m_records.end()) continue;
            CompetitorRecord& r = it->second;
            // The record's time goes into a SYSTEMTIME for FP_getdata and is copied back from it
            // afterwards.
            SYSTEMTIME t{r.reportTime.year,   r.reportTime.month,  r.reportTime.dayOfWeek,
                         r.reportTime.day,    r.reportTime.hour,   r.reportTime.minute,
                         r.reportTime.second, r.reportTime.milliseconds};
            FP_getdata(&r.placing, &r.lat, &r.lon, &r.deadReckoned, &t, &r.windDirection,
                       &r.windSpeed, &r.distanceToFinish, &r.spare);
            r.reportTime = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay,
                            t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
            // Fleet report times are local; FixSeconds converts them that way.
            r.utcTime = false;
            listed.push_back(&r);
        } else if (fields == 4) {
            char copy[255];
            // Splitting works on a copy so that line is left as it was read.
            std::strcpy(copy, line);
            char* parts[kMaxReportFields + 1] = {};
            if (SplitFields(copy, parts, ";", kMaxReportFields, kMaxReportFields + 1) != 4) continue;
            // Any line that splits into four marks the whole file as typed in, even when its code
            // is unknown.
            manual = true;
            auto it = m_records.find(parts[0]);
            if (it == m_records.end()) continue;
            CompetitorRecord& r = it->second;
            position p;
            p.SetLatitudeText(parts[1]);
            p.SetLongitudeText(parts[2]);
            r.lat = p.Lat();
            r.lon = p.Lon();
            // A time that does not parse leaves reportTime and utcTime as they were.
            if (ParseManualTime(parts[3], r.reportTime)) r.utcTime = true;
            listed.push_back(&r);
        }
    }
    std::fclose(f);
    if (manual) {
        for (CompetitorRecord* r : listed)
            r->distanceToFinish = (activeWaypoint - position(r->lat, r->lon)).Range();
        // stable_sort keeps file order among equal distances, and placings then run 1, 2, 3 in the
        // sorted order.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const CompetitorRecord* a, const CompetitorRecord* b) {
                             return a->distanceToFinish < b->distanceToFinish;
                         });
        int16_t placing = 0;
        for (CompetitorRecord* r : listed) r->placing = ++placing;
    }
    std::error_code ec;
    const std::filesystem::path boats = ResolveIn(m_folder, "boats");
    std::filesystem::create_directories(boats, ec);
    // The error from create_directories is ignored; only whether the folder exists decides.
    // Without it, no fix is stored and no rows are rebuilt, although the records already hold the
    // new positions.
    if (!std::filesystem::is_directory(boats)) return kNoBoatsFolder;
    for (CompetitorRecord* r : listed) StoreFix(*r);
    // FillRows gets the boats in ranked order for typed-in reports and in file order otherwise.
    FillRows(listed, mark);
    return kLoaded;
}

// Appends the report to the boat's track when it is newer than the track's last fix, and finds
// the fix before it.
void CompetitorInfo::StoreFix(CompetitorRecord& r) const {
    // previousTime 0 means no earlier fix, and FillRows then leaves the run, course and speed
    // columns empty.
    r.previousTime = 0;
    if (!IsPlainFileName(r.entry.file)) return;
    const std::filesystem::path path = ResolveIn(ResolveIn(m_folder, "boats"), r.entry.file);
    // A fix is 12 bytes: time, latitude and longitude as little-endian 32-bit values.
    const int32_t time = FixSeconds(r);
    unsigned char fix[kFixBytes];
    StoreInt32Le(fix, time);
    StoreInt32Le(fix + 4, r.lat);
    StoreInt32Le(fix + 8, r.lon);
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) {
        // With no track yet, a new file holds this fix alone, and there is no previous fix.
        if ((f = std::fopen(path.c_str(), "wb")) == nullptr) return;
        std::fwrite(fix, 1, kFixBytes, f);
        std::fclose(f);
        return;
    }
    std::fseek(f, 0, SEEK_END);
    // Only whole fixes are counted; an append at fixes x 12 writes over any partial tail.
    const long fixes = std::ftell(f) / kFixBytes;
    // Searches back for the newest fix older than this one. With fixes at 100, 200 and 300, a
    // report at 400 finds 300 and is appended. A report at 300 or 250 finds 200 and is not
    // written, so reading the same report twice adds nothing.
    for (long i = fixes - 1; i >= 0; --i) {
        unsigned char old[kFixBytes];
        std::fseek(f, i * kFixBytes, SEEK_SET);
        if (std::fread(old, 1, kFixBytes, f) != kFixBytes) break;
        r.previousTime = LoadInt32Le(old);
        r.previousLat = LoadInt32Le(old + 4);
        r.previousLon = LoadInt32Le(old + 8);
        if (r.previousTime < time) {
            if (i == fixes - 1) {
                std::fseek(f, fixes * kFixBytes, SEEK_SET);
                std::fwrite(fix, 1, kFixBytes, f);
            }
            std::fclose(f);
            return;
        }
    }
    // previousLat and previousLon may still hold the last fix read, but previousTime 0 marks them
    // as unused.
    r.previousTime = 0;  // no older fix
    std::fclose(f);
}

void CompetitorInfo::FillRows(const std::vector<CompetitorRecord*>& listed, const position& mark) {
    m_rows.assign(listed.size(), Row{});
    const CompetitorRecord* own = nullptr;
    // Only the first own boat in the listed order counts.
    for (const CompetitorRecord* r : listed)
        if (r->entry.own) {
            own = r;
            break;
        }
    const position ownAt = own != nullptr ? position(own->lat, own->lon) : position();
    const float ownDistance = own != nullptr ? (mark - ownAt).Range() : kNoOwnDistance;
    float leader = kNoOwnDistance;
    std::vector<float> toMark(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const CompetitorRecord& r = *listed[i];
        Row& row = m_rows[i];
        position at(r.lat, r.lon);
        row[0] = FormatText("%d", r.placing);
        row[1] = r.entry.name;
        row[2] = FormatText("%02d/%02d %02d:%02d", r.reportTime.day, r.reportTime.month,
                            r.reportTime.hour, r.reportTime.minute);
        row[3] = at.LatitudeText();
        row[4] = at.LongitudeText();
        if (r.previousTime != 0) {
            // The previous fix is strictly older than this report, so seconds below is positive.
            const vec run = at - position(r.previousLat, r.previousLon);
            row[5] = FormatText("%6.2f", run.Range());
            // A run bearing of 359.97 prints as 000.0 rather than 360.0.
            row[6] = FormatText("%05.1f", ShownBearing(run.Bearing()));
            const double seconds = static_cast<double>(FixSeconds(r)) - r.previousTime;
            // The run per hour: range x 3600 / seconds.
            row[7] = FormatText("%5.2f", run.Range() * 3600.0 / seconds);
        }
        row[8] = FormatText("%03.0f\xC2\xB0 %4.1f", static_cast<double>(r.windDirection),
                            static_cast<double>(r.windSpeed));
        row[9] = FormatText("%6.1f", r.distanceToFinish);
        toMark[i] = (mark - at).Range();
        row[10] = FormatText("%6.1f", toMark[i]);
        if (own != nullptr) {
            // The lead against the own boat is negative when a boat is nearer the mark than the
            // own boat. The own boat's row shows 0.00 and no bearing or range.
            row[11] = FormatText("%6.2f", toMark[i] - ownDistance);
            if (&r != own) {
                const vec from = at - ownAt;
                row[12] = FormatText("%05.1f", ShownBearing(from.Bearing()));
                row[13] = FormatText("%7.2f", from.Range());
            }
        } else {
            // Without an own boat, the lead is measured from the boat nearest the mark.
            leader = std::min(leader, toMark[i]);
        }
    }
    if (own == nullptr)
        for (std::size_t i = 0; i < listed.size(); ++i)
            m_rows[i][11] = FormatText("%6.2f", toMark[i] - leader);
}

std::string ManualPositionFileName(int year, int month, int day, int hour, int minute) {
    // 2024-03-05 at 14:30 gives "p2403051430.txt".
    return FormatText("p%02d%02d%02d%02d%02d.txt", year % 100, month, day, hour, minute);
}

std::string FormatManualPositions(const std::vector<ManualPosition>& rows, int year, int month,
                                  int day, int hour, int minute) {
    const std::string when =
        FormatText("%02d/%02d/%02d  %02d:%02d:00\n", day, month, year % 100, hour, minute);
    std::string out;
    for (const ManualPosition& r : rows)
        out += r.code + ";" + r.latitude + ";" + r.longitude + ";" + when;
    return out;
}
