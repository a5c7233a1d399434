#pragma once
// The competitors' placings from position reports: the boats of "competitors.txt", a report
// file loaded into them (position-report lines, or manual lines "code;lat;lon;dd/mm/yy  hh:mm:ss"),
// each boat's track in its file in the folder "boats", and the fourteen columns of the
// information grid.
//
// Track files: 12-byte fixes in rising time order, int32 seconds since 1970, latitude and
// longitude (1/360000 degree), little-endian; a track file name must be a plain name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Position.h"
#include "RaceGlobals.h"

/// One boat of "competitors.txt". The name is read with its '_' shown as blanks, as the list
/// dialog wrote the blanks of a name.
struct CompetitorListEntry {
    int id = 0;
    std::string name, file, code;
    bool own = false;
    uint8_t symbol = 0, red = 0, green = 0, blue = 0;
};

/// A track file name must name a file in the folder "boats": one holding a folder separator or
/// "..", or an empty one, is refused.
bool IsPlainFileName(const std::string& name);

/// Reads the list (lines of nine fields; empty lines are passed over, any other line ends the
/// list). False when the file does not open.
bool ReadCompetitorList(const std::filesystem::path& file, std::vector<CompetitorListEntry>& out);

struct CompetitorRecord {
    CompetitorListEntry entry;
    int16_t placing = -1;
    SystemTime reportTime;
    bool utcTime = false;  ///< the report time is UTC (typed in), not local
    int32_t lat = 0, lon = 0;
    int32_t previousTime = 0;  ///< 0: no previous fix
    int32_t previousLat = 0, previousLon = 0;
    int16_t deadReckoned = 0;
    float distanceToFinish = 0, spare = 0, windDirection = 0, windSpeed = 0;
};

class CompetitorInfo {
public:
    static constexpr int kColumns = 14;
    using Row = std::array<std::string, kColumns>;
    static const Row& Titles();

    enum LoadResult { kNotRead, kNoBoatsFolder, kLoaded };

    /// Reads "competitors.txt" of dataFolder into the records (placing -1); false when missing.
    bool Open(const std::filesystem::path& dataFolder);
    /// The rows before any report: placing and name of each boat, in code order.
    std::vector<Row> ListRows() const;
    /// Loads a report file: the reported boats get their reports, their tracks grow, and the
    /// rows are made in report order (a manual file ranks the boats by their distance to the
    /// active waypoint).
    LoadResult LoadFile(const std::filesystem::path& report, const position& activeWaypoint,
                        const position& mark);
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::map<std::string, CompetitorRecord>& Records() const { return m_records; }

private:
    void StoreFix(CompetitorRecord& r) const;
    void FillRows(const std::vector<CompetitorRecord*>& listed, const position& mark);

    std::filesystem::path m_folder;
    std::map<std::string, CompetitorRecord> m_records;
    std::vector<Row> m_rows;
};

/// One typed row of the "Enter positions" dialog.
struct ManualPosition {
    std::string code, latitude, longitude;  ///< the texts as position formats them, or empty
};
/// The manual position file's name for the entered date and time ("pYYMMDDhhmm.txt").
std::string ManualPositionFileName(int year, int month, int day, int hour, int minute);
/// Its text: "code;lat;lon;dd/mm/yy  hh:mm:00" a line.
std::string FormatManualPositions(const std::vector<ManualPosition>& rows, int year, int month,
                                  int day, int hour, int minute);
