#pragma once
// A point on the earth in whole units of 1/360000 degree (one minute of arc, and one nautical
// mile of latitude, is 6000 units), with scratch buffers for its two display texts.
//
// Latitude and longitude are each a std::atomic<int32_t> (relaxed order): the global position
// records are written on one thread and read on others, one 32-bit value at a time.

#include <atomic>
#include <cstdint>

#include "Vec.h"

namespace geo {
constexpr int32_t kUnitsPerMinute = 6000;
constexpr int32_t kUnitsPerDegree = 360000;
constexpr double kUnitsPerDegreeReal = 360000.0;  ///< the same, for real-number arithmetic
constexpr int32_t kQuarterTurn = 32400000;  ///< 90 degrees
constexpr int32_t kHalfTurn = 64800000;     ///< 180 degrees
constexpr int32_t kFullTurn = 129600000;    ///< 360 degrees
constexpr double kDegreesPerRadian = 57.29578;
constexpr double kRadiansPerDegree = 1.0 / kDegreesPerRadian;
constexpr double kNmPerRadian = 3437.7468;  ///< nautical miles per radian of great-circle arc
constexpr double kFeetPerNm = 6076.0;
constexpr double kMetresPerNm = 1852.0;
}  // namespace geo

/// Folds a longitude in units by whole turns into [-64,799,999, 64,800,000] (180 degrees comes
/// out as +64,800,000, unlike position::SetLon).
int32_t WrapLongitude(int32_t lon);

class position {
public:
    position() = default;
    /// Latitude and longitude in units; the longitude is folded into
    /// [-64,800,000, 64,799,999].
    position(int32_t lat, int32_t lon);
    /// Copies latitude and longitude; the texts are not copied.
    position(const position& other);
    /// Copies latitude and longitude only; the texts belong to the object formatted into.
    position& operator=(const position& other);
    position& CopyLatLon(const position& other) { return *this = other; }

    int32_t Lat() const { return m_lat.load(std::memory_order_relaxed); }
    int32_t Lon() const { return m_lon.load(std::memory_order_relaxed); }
    void SetLat(int32_t lat) { m_lat.store(lat, std::memory_order_relaxed); }  ///< no check
    /// Folds into [-64,800,000, 64,799,999].
    void SetLon(int32_t lon);

    bool operator==(const position& other) const {
        return Lat() == other.Lat() && Lon() == other.Lon();
    }

    /// Range (NM) and bearing (degrees true) from other to this: plane sailing up to the
    /// build's switch distance, the great circle beyond it.
    vec operator-(const position& other) const;
    /// The position reached from this one along v (plane below 10 NM, great circle from 10 NM).
    position operator+(const vec& v) const;

    /// Reads "leading,ddmm.mmmm,N,dddmm.mmmm,E" (separated by commas, points or blanks).
    /// Returns 1 with lat and lon set, or 0 with nothing changed when the text does not parse
    /// or lies outside +-90 / +-180 degrees.
    int SetFromNmea(const char* text);
    /// Free text such as "5030.5N" or "00130.0000E": the digits before the point are degrees and
    /// whole minutes; a '-', 'S' or 'W' anywhere makes it negative; beyond 90 (180) degrees it
    /// reads as 0. An empty text changes nothing. This is the tolerant reading of the program's
    /// files; text a person types is read by ReadTypedAngle (TypedPosition.h).
    void SetLatitudeText(const char* text) { SetFromText(text, false); }
    void SetLongitudeText(const char* text) { SetFromText(text, true); }

    /// Formats into the latitude buffer, e.g. "5030.5000N", and returns it.
    char* LatitudeText();
    /// Formats into the longitude buffer, e.g. "00130.0000E", and returns it.
    char* LongitudeText();

    /// An angle in units from text whose first digitsBeforePoint digits are degrees and whole
    /// minutes (5: three degree digits, 4: two, 3: one, otherwise none); the rest is minutes.
    static int32_t ParseAngle(const char* text, int digitsBeforePoint);

    /// Grows the box (units) to take in this position, across the date line when that is
    /// the shorter way.
    void ExtendRect(int32_t& west, int32_t& north, int32_t& east, int32_t& south) const;
    /// Inclusive box test; east <= west means the box crosses the date line (east == west:
    /// every longitude).
    bool IsInRect(int32_t west, int32_t north, int32_t east, int32_t south) const;

    static constexpr int kTextSize = 12;

protected:
    /// Stores a longitude as it is, without folding.
    void StoreLon(int32_t lon) { m_lon.store(lon, std::memory_order_relaxed); }

private:
    void SetFromText(const char* text, bool isLongitude);
    char* Text(int32_t value, bool isLongitude);

    std::atomic<int32_t> m_lat{0};
    std::atomic<int32_t> m_lon{0};
    char m_lonText[kTextSize] = {};
    char m_latText[kTextSize] = {};
};

static_assert(sizeof(position) == 32, "position layout is shared with the chart libraries");
static_assert(sizeof(std::atomic<int32_t>) == 4 && std::atomic<int32_t>::is_always_lock_free);
