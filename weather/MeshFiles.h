#pragma once
// The mesh's files: node files ("*.nod") and the grid made from a mesh, written as one record of
// a version-2 ".cgf" file (CgfFile.h), new or appended to one of the same kind.
//
// A node file, binary, little-endian, written and read whole:
//   int16 node count N; int32 grid type (0 wind, 1 current); N MeshNode records of 52 bytes:
//   int32 screen x, int32 screen y, float direction (degrees true), float speed (knots),
//   int32 latitude, int32 longitude (1/360000 degree), 12 characters of longitude text and 12 of
//   latitude text (no reader uses them), int32 serial; then the int16 terminator 7777.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Array2D.h"
#include "CgfFile.h"
#include "MeshNode.h"

class MeshTriangulation;

/// The file image of a mesh.
std::string FormatNodeFile(int32_t gridType, const std::vector<MeshNode>& nodes);

struct NodeFileContents {
    enum Status : int { kRead = 0, kBadFile = 1 };
    Status status = kRead;
    std::optional<int32_t> gridType;  ///< set whenever the header was read
    std::vector<MeshNode> nodes;      ///< the file's nodes (none when the count is 0 or less)
};
/// Reads a node file's bytes. kBadFile when the file ends before its header, its nodes or its
/// terminator, or the terminator is not 7777.
NodeFileContents ParseNodeFile(std::string_view bytes);

/// The grid a mesh is interpolated onto: rows from the nodes' north bound down and columns from
/// their west bound east, resolution degrees apart, and the triangulation's vector at each point.
class MeshGrid {
public:
    /// Grids of more rows or columns than a record can hold, or of more points than this, are
    /// not made.
    static constexpr long kMostPoints = 1L << 22;

    explicit MeshGrid(float resolutionDegrees = 1.0f) : m_resolution(resolutionDegrees) {}
    /// The grid over the triangulation's node bounds; false (and no grid) when the mesh has no
    /// triangle of area, the resolution is not above 0 or the grid would be too large. A point
    /// whose triangle has no area holds no data (NoDataValue()).
    bool Build(const MeshTriangulation& mesh);
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    float Resolution() const { return m_resolution; }
    void SetResolution(float degrees) { m_resolution = degrees; }
    const vec& Value(int row, int column) const { return m_values.Item(row, column); }
    const position& Point(int row, int column) const { return m_points.Item(row, column); }
    int32_t West() const { return m_west; }
    int32_t North() const { return m_north; }
    /// The longitude of the last column and the latitude of the last row.
    int32_t East() const { return m_east; }
    int32_t South() const { return m_south; }

    int32_t time = 0;   ///< valid time, seconds since 1970 UTC
    uint8_t kind = 0;   ///< kCgfKindWind or kCgfKindCurrent

    /// The grid as a ".cgf" record.
    CgfRecord Record() const;

private:
    float m_resolution;
    int m_rows = 0, m_columns = 0;
    int32_t m_west = 0, m_north = 0, m_east = 0, m_south = 0;
    Array2D<vec> m_values;
    Array2D<position> m_points;
};

/// The valid time of a grid from "yymmdd" (00 to 69: 2000 to 2069) and "hhmm" (hours modulo 24,
/// minutes modulo 60) taken as local time and turned into UTC with the present local-time
/// offset; nullopt when the texts do not read, the day or month is no calendar date, or the
/// time is not after 1970.
std::optional<int32_t> GridTimeFromText(std::string_view date, std::string_view time);

/// The kind byte of an existing file, nullopt when there is no such file (or it is shorter).
std::optional<uint8_t> CgfFileKind(const std::filesystem::path& path);

enum class CgfSave : int {
    kSaved = 0,
    kOtherKind = 1,     ///< the file holds the other kind of data
    kNotVersion2 = 2,   ///< appending needs a version-2 file
    kCannotWrite = 3,
};
/// Writes the record as a new version-2 file of the kind, or appends it to one: the record count
/// at offset 2 goes up by one and the record follows the file's last byte. The file is rewritten
/// through a temporary file, so a failed write leaves it as it was (kCannotWrite, with the
/// system's reason in *why when given).
CgfSave SaveGridRecord(const std::filesystem::path& path, uint8_t kind, const CgfRecord& record,
                       bool append, std::string* why = nullptr);
