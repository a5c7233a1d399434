#pragma once
// One GRIB edition 1 message (WMO FM 92 GRIB, edition 1) as the two GRIB tools read it: its
// section headers, scale factors and grid-point values unpacked into a grid of floats with an
// optional presence grid, plus the message's valid time.
//
// Wire format of the parts that are read (octets numbered from 1 within each section,
// multi-octet numbers big-endian):
//   indicator  8 octets: "GRIB", total length (3), edition (1)
//   PDS        first 28 octets kept: 1-3 length, 4 table version, 5 centre, 8 flags (0x80 GDS
//              follows, 0x40 BMS follows), 9 parameter, 10 level type, 11-12 level, 13 year of
//              century, 14 month, 15 day, 16 hour, 17 minute, 18 time unit, 19 P1, 20 P2,
//              21 time range indicator, 25 century, 27-28 decimal scale factor D
//   GDS        first 32 octets kept: 1-3 length, 6 grid type (0 lat/lon, 4 Gaussian), 7-8 Ni,
//              9-10 Nj, 11-13 La1, 14-16 Lo1, 17 resolution flags (0x80 increments given),
//              18-20 La2, 21-23 Lo2, 24-25 Di, 26-27 Dj, 28 scanning mode (0x80 east to west,
//              0x40 south to north, 0x20 columns are consecutive)
//   BMS        6-octet header (1-3 length, 4 unused bits at the end, 5-6 table reference) and
//              one bit per grid point
//   BDS        11-octet header (1-3 length, 4 flags high half / unused bits low half, 5-6
//              binary scale factor E, 7-10 reference value R as an IBM float, 11 bits per
//              value) and the packed values
//   end        "7777"
// D and E are 16-bit sign-and-magnitude numbers; latitudes and longitudes 24-bit
// sign-and-magnitude millidegrees; Di and Dj unsigned 16-bit millidegrees.
//
// Both tools share this class; the few places where they differ follow GribTool.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "GribBits.h"

/// Which of the two tools reads the message: gribtrim (the cutter) or grib (the viewer).
enum class GribTool {
    Trim,   ///< stops at a 255 byte between messages, checks the total length, skips nothing
    Viewer, ///< also reads edition 0, checks "7777", skips deep current fields, asks on a bad
            ///< data block
};

/// Results of GribMessage::Read and GribMessage::Unpack.
enum : int {
    kGribOk = 0,
    kGribBad = 2,         ///< bad or truncated message (Read), data does not fit (Unpack)
    kGribUnsupported = 4, ///< packing or grid the tools do not handle
    kGribSkipped = 5,     ///< viewer only: a current field below 3 m depth, dropped
};

/// The viewer's once-per-file questions, both on when a file is opened and off only when the
/// user answers OK; and whether a short data block is refused outright.
struct GribFileWarnings {
    bool askDataBlock = true; ///< "The size of the data block does not check..."
    bool askGrid = true;      ///< "Data does not appear to be in a lat/long grid..."
    /// A data block that holds fewer values than the points that need one is left packed
    /// without a question, as gribtrim leaves it: its values would fall on the wrong points
    /// and its last points would read the reference value. Off in the viewer, which asks.
    bool refuseShortData = false;
};

/// How the packed values of a message meet its grid (GribMessage::ValueCount).
struct GribValueCount {
    /// Points that need a value: those the bit map marks present, or every point without one.
    std::uint64_t points = 0;
    /// Whole values the data holds before its stated unused bits (points at 0 bits a value).
    std::uint64_t values = 0;
    /// The values end exactly at the stated unused bits: the data block checks.
    bool exact = true;
    /// Fewer values than points.
    bool Short() const { return values < points; }
};

/// The viewer's question when the packed data does not end where the message says.
inline constexpr const char* kDataBlockQuestion =
    "The size of the data block does not check. Click OK to continue; else CANCEL.";

/// A grid of values (or presence bytes), row 0 the northernmost, column 0 the westernmost,
/// row after row.
template <typename T>
struct GribValueGrid {
    int rows = 0;
    int columns = 0;
    GribBuffer<T> cells;
    T& At(int row, int column) { return cells[static_cast<std::size_t>(row) * columns + column]; }
    const T& At(int row, int column) const
    {
        return cells[static_cast<std::size_t>(row) * columns + column];
    }
};

class GribMessage {
public:
    explicit GribMessage(GribTool tool = GribTool::Trim);
    virtual ~GribMessage() = default;
    GribMessage(const GribMessage&) = delete;
    GribMessage& operator=(const GribMessage&) = delete;

    /// Reads until "GRIB" has come in a row and leaves the file after it; false at the end of
    /// the file and, for gribtrim, at a byte of value 255.
    static bool FindNext(std::FILE* file, GribTool tool);

    /// Reads the rest of a message after "GRIB": kGribOk, kGribBad or (viewer) kGribSkipped.
    /// Every section length is checked against the message; nothing is read beyond it.
    int Read(std::FILE* file);

    /// Builds the value and presence grids: kGribOk, kGribBad (the data does not fit the
    /// message) or kGribUnsupported. A second call returns kGribOk at once. A data block that
    /// does not check is kGribBad for gribtrim; the viewer asks kDataBlockQuestion through the
    /// UI services while warnings->askDataBlock is on, except that a short one is kGribBad
    /// without a question while warnings->refuseShortData is on.
    int Unpack(GribFileWarnings* warnings = nullptr);
    /// The points and values Unpack counted, whether it went on to build the grids or not; no
    /// points and no values until Unpack has got as far as the data (it refuses a message for
    /// its grid or its scale factors first).
    const GribValueCount& ValueCount() const { return m_valueCount; }

    /// The message's place in its file, from 1, counting the messages the viewer skips as
    /// ecCodes counts them (grib_ls's "count"); 0 when it was not read by ReadGribFile.
    int Number() const { return m_number; }
    void SetNumber(int number) { m_number = number; }

    /// The valid time from the reference time and the forecast time (computed by Read).
    void ComputeValidTime();

    /// "dd/mm/yy hh:mm unit   P1   P2".
    std::string DateText() const;

    /// The grid's extent in degrees: longitudes normalised the tool's way.
    void GetBounds(float& west, float& north, float& east, float& south) const;

    /// Writes a cut of the unpacked grid as a new GRIB edition 1 message at the file's position:
    /// left/right west and east longitudes, top/bottom north and south latitudes (degrees),
    /// steps 0 to 3 (stride step + 1). False, with nothing written, when the message is not
    /// unpacked, the area misses the grid or the grid cannot be cut (see CutMessage).
    bool WriteCut(std::FILE* file, float left, float top, float right, float bottom, int latStep,
                  int lonStep) const;
    /// The cut message's octets; nullopt when it cannot be made.
    std::optional<std::vector<std::uint8_t>> CutMessage(float left, float top, float right,
                                                        float bottom, int latStep,
                                                        int lonStep) const;

    /// Appends this message's .cgf record (valid time, grid, speed and direction of each point
    /// with second's value at the same place) to out. False, with nothing appended, when either
    /// message is not unpacked or the two grids differ in size.
    bool WriteCgfRecord(std::string& out, const GribMessage& second) const;

    // --- Header fields -------------------------------------------------------------------
    GribTool Tool() const { return m_tool; }
    int Edition() const { return m_indicator[7]; }
    std::uint32_t TotalLength() const;
    int TableVersion() const { return m_pds[3]; }
    int Centre() const { return m_pds[4]; }
    int PdsFlags() const { return m_pds[7]; }
    bool HasGds() const { return (m_pds[7] & 0x80) != 0; }
    bool HasBitmap() const { return (m_pds[7] & 0x40) != 0; }
    int Parameter() const { return m_pds[8]; }
    int LevelType() const { return m_pds[9]; }
    int Level() const { return (m_pds[10] << 8) | m_pds[11]; }
    int YearOfCentury() const { return m_pds[12]; }
    int Month() const { return m_pds[13]; }
    int Day() const { return m_pds[14]; }
    int Hour() const { return m_pds[15]; }
    int Minute() const { return m_pds[16]; }
    int TimeUnit() const { return m_pds[17]; }
    int P1() const { return m_pds[18]; }
    int P2() const { return m_pds[19]; }
    int TimeRange() const { return m_pds[20]; }
    int Century() const { return m_pds[24]; }

    int GridType() const { return m_gds[5]; }
    int Ni() const { return (m_gds[6] << 8) | m_gds[7]; }
    int Nj() const { return (m_gds[8] << 8) | m_gds[9]; }
    int La1() const; ///< millidegrees
    int Lo1() const; ///< millidegrees
    int La2() const; ///< millidegrees
    int Lo2() const; ///< millidegrees
    int ResolutionFlags() const { return m_gds[16]; }
    int Di() const { return (m_gds[23] << 8) | m_gds[24]; } ///< millidegrees, 65535 none
    int Dj() const { return (m_gds[25] << 8) | m_gds[26]; } ///< millidegrees, 65535 none
    int ScanningMode() const { return m_gds[27]; }

    int BdsFlags() const { return m_bdsHeader[3]; } ///< flags high half, unused bits low half
    int BitsPerValue() const { return m_bdsHeader[10]; }
    int DecimalScale() const { return m_d; }  ///< D
    int BinaryScale() const { return m_e; }   ///< E
    double Reference() const { return m_r; }  ///< R
    double DecimalFactor() const { return m_tenD; } ///< 10^D
    double BinaryFactor() const { return m_twoE; }  ///< 2^E

    /// Seconds since 1970 UTC.
    std::int64_t ValidTime() const { return m_validTime; }

    /// A longitude in degrees brought into the tool's half-open turn: gribtrim [-180, 180),
    /// grib (-180, 180].
    double NormaliseLon(double degrees) const;

    // --- Unpacked grid (empty until Unpack succeeds) --------------------------------------
    bool IsUnpacked() const { return m_unpacked; }
    int Rows() const { return m_values.rows; }
    int Columns() const { return m_values.columns; }
    const GribValueGrid<float>& Values() const { return m_values; }
    float Value(int row, int column) const { return m_values.At(row, column); }
    /// True when the point has a value (always without a bit map).
    bool Present(int row, int column) const
    {
        return m_presence.cells.empty() || m_presence.At(row, column) != 0;
    }

    const std::array<std::uint8_t, 28>& Pds() const { return m_pds; }
    const std::array<std::uint8_t, 32>& Gds() const { return m_gds; }
    const std::array<std::uint8_t, 6>& BmsHeader() const { return m_bmsHeader; }
    const std::array<std::uint8_t, 11>& BdsHeader() const { return m_bdsHeader; }

private:
    GribTool m_tool;
    std::int64_t m_validTime = 0;
    std::array<std::uint8_t, 8> m_indicator{};
    std::array<std::uint8_t, 28> m_pds{};
    std::uint32_t m_pdsLength = 0;
    std::array<std::uint8_t, 32> m_gds{};
    std::uint32_t m_gdsLength = 0;
    std::array<std::uint8_t, 6> m_bmsHeader{};
    GribBuffer<std::uint8_t> m_bitmap;
    std::array<std::uint8_t, 11> m_bdsHeader{};
    GribBuffer<std::uint8_t> m_data;
    std::uint32_t m_bdsLength = 0; ///< 0 when the message has no data section
    int m_d = 0;
    int m_e = 0;
    double m_r = 0;
    double m_tenD = 1;
    double m_twoE = 1;
    GribValueGrid<float> m_values;
    GribValueGrid<std::uint8_t> m_presence;
    GribValueCount m_valueCount;
    int m_number = 0;
    bool m_unpacked = false;
};

// Encodings shared by the reader and the cut writer.
/// R = ±m × 16^(e − 70) from the four octets of an IBM single-precision float.
double IbmFloat(const std::uint8_t* octets);
/// 16-bit sign-and-magnitude number (bit 0x8000 is the sign).
int SignMagnitude16(const std::uint8_t* octets);
/// 24-bit sign-and-magnitude number (bit 0x800000 is the sign).
int SignMagnitude24(const std::uint8_t* octets);
/// Writes a 24-bit sign-and-magnitude number (magnitude cut to 23 bits).
void PutSignMagnitude24(std::uint8_t* octets, int value);
/// Unsigned big-endian number of n octets.
std::uint32_t Unsigned(const std::uint8_t* octets, int n);
void PutUnsigned(std::uint8_t* octets, int n, std::uint32_t value);
