#pragma once
// One forecast time's area of the GRIB cutter: the edges of the part to keep, its thinning and
// whether it is saved at all. Longitudes are kept in [-180, 180); an east edge smaller than the
// west edge means the area crosses longitude 180.

#include <cstdint>
#include <string>

class CutArea {
public:
    /// An area for one valid time (seconds since 1970 UTC); the edges start at north 85,
    /// west 0, south -85, east 0 until the caller sets them from a grid.
    explicit CutArea(std::int64_t validTime = 0, std::int32_t forecastOffset = 0);

    std::int64_t validTime;
    std::int32_t forecastOffset; ///< P1 in seconds; kept for the record, nothing reads it
    float north = 85.0f;         ///< degrees
    float west = 0.0f;           ///< degrees, [-180, 180)
    float south = -85.0f;        ///< degrees
    float east = 0.0f;           ///< degrees, [-180, 180)
    bool save = true;
    int latStep = 0; ///< 0 to 3: every (latStep + 1)-th row is kept
    int lonStep = 0; ///< 0 to 3: every (lonStep + 1)-th column is kept

    /// The east edge, plus 360 when it is smaller than the west edge.
    float EastUnwrapped() const;

    /// "%7.3f%c": |centre latitude| and N or S.
    std::string CentreLatText() const;
    /// "%8.3f%c": |centre longitude| and E or W.
    std::string CentreLonText() const;
    /// "%7.3f": north - south, degrees.
    std::string LatRangeText() const;
    /// "%7.3f": east - west, degrees.
    std::string LonRangeText() const;

    // The four edits of the area. A text without a number leaves the area as it was (false).
    /// Centre latitude as typed, read by ReadTypedDegrees: decimal degrees as shown ("59.820N",
    /// "-59.82"), or degrees and minutes ("59 49.2N"); false, the area as it was, when the text
    /// is refused or blank.
    bool SetCentreLat(const std::string& text);
    /// Centre longitude as typed, read the same way with E or W.
    bool SetCentreLon(const std::string& text);
    /// Latitude extent in degrees about the same centre.
    bool SetLatRange(const std::string& text);
    /// Longitude extent in degrees about the same centre.
    bool SetLonRange(const std::string& text);

    /// Moves the centre to (lat, lon) degrees keeping both extents.
    void MoveCentre(float lat, float lon);
    /// The centre: latitude and (normalised) longitude, degrees.
    float CentreLat() const;
    float CentreLon() const;
};

/// A longitude in degrees brought into [-180, 180).
float NormaliseCutLongitude(float degrees);
