#pragma once
// A weather grid in memory: one field at a series of forecast times, read from a .cgf file
// (CgfFile.h). Each GridRecord is one forecast time with its own bounds, size and cells, plus the
// user's edits (latitude and longitude offsets, a rotation of the directions, a speed scale and a
// time offset) that every read applies. The GridLinks say how a weather feature moves from one
// forecast time to the next; in link mode the interpolation between two times follows them.
//
// Positions are 1/360000 degree (longitudes in [-64,800,000, 64,800,000)), speeds knots,
// directions degrees as stored (where the wind comes from, where the current goes), times
// seconds since 1970. Record times are compared with planning times through EffectiveTime,
// which turns the UTC valid time into the local clock reading that planning counts in. All time
// sums are 64-bit.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Array2D.h"
#include "CgfFile.h"
#include "Position.h"
#include "Vec.h"

/// Seconds of UTC minus local time, set by every GribGrid construction.
extern int32_t g_utcOffset;
/// UTC minus local time now, in seconds (east of Greenwich negative).
int32_t UtcOffsetSeconds();

/// The edit values exchanged with the forecast editor.
struct GridEdit {
    int32_t rotation = 0;     ///< whole degrees
    int32_t scale = 0;        ///< whole percent
    int32_t timeOffset = 0;   ///< whole hours
    float latOffset = 0.0f;   ///< degrees
    float lonOffset = 0.0f;   ///< degrees
};

/// Edit flags of GridRecord::SetEdit and GribGrid::ApplyEdit.
enum GridEditFlags : int {
    kEditLatitude = 0x1,
    kEditLongitude = 0x2,
    kEditRotation = 0x4,
    kEditScale = 0x8,
    kEditTime = 0x10,
    kEditTimeAll = 0x100,
    kEditOffsetsAll = 0x200,
    kEditTurnScaleAll = 0x400,
};

/// How the caller draws vectors: the window point of (centre longitude, centre latitude) and
/// the scale.
struct GridProjection {
    int32_t originX = 0, originY = 0;  ///< pixels
    float centreLon = 0, centreLat = 0;  ///< degrees
    float lonFactor = 1;                 ///< cosine of the latitude
    float pixelsPerDegree = 1;
};

/// One line of GridRecord::VectorLines, window pixels.
struct GridLine {
    int32_t x1, y1, x2, y2;
};

/// Status of the value lookups.
enum GridStatus : int {
    kGridOk = 0,
    kGridBeforeFirst = 2,
    kGridAfterLast = 3,
    kGridOutside = 4,
    kGridNoData = 5,  ///< inside, but no point that bears on the position holds data
};

// Points without data. A cell that the file stores as -9999 (in either float), or as a NaN or
// an infinity, holds no data: the record keeps it as NoDataValue(), and no value that the grid
// hands on is made from it as if it were a number. Interpolation in space and in time weights
// only the points that hold data and scales their weights back up to one:
// - a value stays within those of the points it is made from, and equals plain bilinear (or
//   linear) interpolation wherever every point that bears on the position holds data, so a
//   complete field reads exactly as before;
// - a single missing point is bridged by its neighbours instead of blanking the four cells
//   around it (on a 1-degree wind grid that would stop a route dead in a 2-degree square);
//   weights on a cell edge come from that edge's two points only, so the value runs on
//   continuously from cell to cell;
// - a position has no value (kGridNoData) only where every point with a weight there lacks
//   data: on a missing point itself, or within a block of them, such as the land of a coastal
//   current grid; and where the interpolation overflows (cells near the float's limits of
//   opposite sign), since a value that is not a finite number is none.
// A grid point without data reads as NoDataValue() (GetPoint), and draws no vector.
class GridRecord {
public:
    GridRecord() = default;
    /// A record as stored, with zero edits; cells without data become NoDataValue().
    explicit GridRecord(const CgfRecord& stored);

    /// The value at a position (edits applied): kGridOk with out set, kGridNoData with out =
    /// NoDataValue(), or kGridOutside.
    int ValueAt(int32_t longitude, int32_t latitude, vec* out) const;
    /// Grid point n (row n / columns, column n mod columns): its position and its value with the
    /// edits (NoDataValue() for a point without data); false when n lies past the last row.
    bool GetPoint(int n, position* at, vec* value) const;
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    /// West, north, east, south plus the offsets, not wrapped.
    void GetBounds(int32_t bounds[4]) const;
    /// Valid time + time offset - g_utcOffset: the local clock reading of the record.
    int64_t EffectiveTime() const;
    /// The valid time (without its offset) as local time, "%y/%m/%d %H:%M:%S".
    std::string TimeText() const;
    GridEdit GetEdit() const;
    void SetEdit(int flags, const GridEdit& edit);
    /// The record as it is written: edits applied to the time, the bounds and every cell.
    CgfRecord Edited() const;
    /// The edited vectors as lines from every (columns / 80 + 1)-th column and
    /// (rows / 80 + 1)-th row point, length speed / 1.5 x (1 + scale / 100) pixels.
    std::vector<GridLine> VectorLines(const GridProjection& projection) const;

    int32_t validTime = 0;
    int32_t timeOffset = 0;
    int16_t rows = 0, columns = 0;
    int32_t west = 0, north = 0, east = 0, south = 0;
    int32_t latOffset = 0, lonOffset = 0;
    float rotation = 0.0f;
    float scale = 0.0f;
    Array2D<vec> cells;

private:
    vec EditedCell(int row, int column) const;
};

class GribGrid {
public:
    /// An empty grid; sets g_utcOffset.
    GribGrid();

    /// Reads a .cgf file into a fresh grid: 1 when read, 0 otherwise (nothing kept). A file
    /// whose link count is not the record count - 1 gets default links: from the centre of each
    /// record's bounds to the centre of the next one's.
    int Load(const std::filesystem::path& path);
    /// The same from a parsed file.
    int Load(const CgfFile& file);

    /// The value at a time (local clock seconds since 1970) and place: kGridOk, or
    /// kGridBeforeFirst, kGridAfterLast, kGridOutside, kGridNoData (out = NoDataValue()). A
    /// one-record grid answers every time. Between two records a record without data at the
    /// place is left out and the other one's value taken (when its weight is not 0).
    int ValueAt(int64_t time, int32_t longitude, int32_t latitude, vec* out) const;
    /// Record index's value; (0, 0) outside or for an index the grid does not have;
    /// NoDataValue() where the record has no data.
    vec ValueAtRecord(int index, const position& at) const;
    /// 1 with the value when the position lies in record index (an index the grid has), else 0;
    /// the value is NoDataValue() where the record has no data.
    int IsInsideRecord(int index, const position& at, vec* out) const;
    bool GetPoint(int record, int n, position* at, vec* value) const;
    /// (columns, rows) of a record; (0, 0) for an index the grid does not have.
    void GetSize(int record, int* columns, int* rows) const;

    /// "%2d %s": record number from 1 and its time text, one per record.
    std::vector<std::string> TimeList() const;
    /// "%2d %s - %s": one per pair of successive records.
    std::vector<std::string> IntervalList() const;
    /// The edited bounds of every record.
    std::vector<std::array<int32_t, 4>> GetBoundsList() const;
    /// Applies an edit to record index (and others, by the flags).
    void ApplyEdit(int index, int flags, const GridEdit& edit);
    /// The grid as saved: version 3, kind 0, the links, every record edited.
    CgfFile ToCgf() const;
    /// Writes ToCgf(); false when the file cannot be written (it is then left as it was), with
    /// the system's reason in *why when given.
    bool Save(const std::filesystem::path& path, std::string* why = nullptr) const;

    int RecordCount() const { return static_cast<int>(records.size()); }
    const GridRecord& Record(int i) const { return records[static_cast<std::size_t>(i)]; }
    bool HasRecord(int i) const { return i >= 0 && i < RecordCount(); }
    /// The first record whose effective time is time (local clock seconds since 1970); -1 when
    /// no record is of that time.
    int RecordAtTime(int64_t time) const;

    int16_t linkMode = 0;
    int16_t kind = 0;
    std::vector<GridRecord> records;
    std::vector<GridLink> links;

private:
    void MakeDefaultLinks();
};

/// Bilinear interpolation of four corners A (r, c), B (r, c+1), C (r+1, c), D (r+1, c+1).
float Bilinear(float a, float b, float c, float d, float fc, float fr);
