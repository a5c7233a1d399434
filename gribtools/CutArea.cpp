/*
 * Edits and displays the area a CutArea keeps from a grid. Every edit of longitudes takes the east
 * edge from EastUnwrapped, so an area across longitude 180 keeps its width. The result then goes
 * through NormaliseCutLongitude. Each setter reads typed text and returns false, changing nothing,
 * when no number comes out. Otherwise it rebuilds two edges from a centre and a half extent,
 * keeping the other of the two.
 */
#include "CutArea.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "CNumbers.h"
#include "TypedNumber.h"
#include "TypedPosition.h"

namespace {

// A typed range in degrees, with a point or a comma before its decimals.
std::optional<float> NumberIn(const std::string& text) { return ReadTypedFloat(text); }

// A typed centre in degrees, south and west negative (TypedPosition.h says what is taken).
std::optional<float> TypedCentre(const std::string& text, bool isLongitude)
{
    const auto degrees = ReadTypedDegrees(text, isLongitude);
    if (!degrees)
        return std::nullopt;
    return static_cast<float>(*degrees);
}

std::string Format(const char* format, float value)
{
    char text[64];
    CSnprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

std::string Format(const char* format, float value, char hemisphere)
{
    char text[64];
    CSnprintf(text, sizeof text, format, static_cast<double>(value), hemisphere);
    return text;
}

} // namespace

float NormaliseCutLongitude(float degrees)
{
    // fmod keeps the sign of its first argument, so negatives are lifted by 360. Example: -190
    // gives fmod(-10, 360) = -10, then 350, then 170. 180 gives 0, then -180.
    double x = std::fmod(static_cast<double>(degrees) + 180.0, 360.0);
    if (x < 0)
        x += 360.0;
    float result = static_cast<float>(x - 180.0);
    // For inputs just under 180, x - 180.0 can round up to 180.0f when narrowed to float. This
    // step keeps the result below 180.
    if (result >= 180.0f)
        result -= 360.0f;
    return result;
}

CutArea::CutArea(std::int64_t validTime_, std::int32_t forecastOffset_)
    : validTime(validTime_), forecastOffset(forecastOffset_)
{
}

// Example: west 170, east -170 gives 190, so the extent is 20 degrees rather than -340.
float CutArea::EastUnwrapped() const { return east < west ? east + 360.0f : east; }

float CutArea::CentreLat() const { return (north + south) / 2; }

// Example: (170 + 190) / 2 = 180, normalised to -180.
float CutArea::CentreLon() const { return NormaliseCutLongitude((west + EastUnwrapped()) / 2); }

std::string CutArea::CentreLatText() const
{
    const float c = CentreLat();
    // Only c > 0 gives N, so a centre of exactly 0 shows as 0.000S.
    return Format("%7.3f%c", std::fabs(c), c > 0 ? 'N' : 'S');
}

std::string CutArea::CentreLonText() const
{
    const float c = CentreLon();
    return Format("%8.3f%c", std::fabs(c), c > 0 ? 'E' : 'W');
}

std::string CutArea::LatRangeText() const { return Format("%7.3f", north - south); }

std::string CutArea::LonRangeText() const { return Format("%7.3f", EastUnwrapped() - west); }

bool CutArea::SetCentreLat(const std::string& text)
{
    const auto v = TypedCentre(text, false);
    if (!v)
        return false;
    // The half extent comes from the current edges, so the area keeps its height and only moves.
    const float half = (north - south) / 2;
    south = *v - half;
    north = *v + half;
    return true;
}

bool CutArea::SetCentreLon(const std::string& text)
{
    const auto v = TypedCentre(text, true);
    if (!v)
        return false;
    const float half = (EastUnwrapped() - west) / 2;
    west = NormaliseCutLongitude(*v - half);
    east = NormaliseCutLongitude(*v + half);
    return true;
}

bool CutArea::SetLatRange(const std::string& text)
{
    const auto v = NumberIn(text);
    if (!v)
        return false;
    const float c = (north + south) / 2;
    // fabs makes a typed -10 act as 10. The centre is kept from the edges before the change.
    const float half = std::fabs(*v) / 2;
    south = c - half;
    north = c + half;
    return true;
}

bool CutArea::SetLonRange(const std::string& text)
{
    const auto v = NumberIn(text);
    if (!v)
        return false;
    const float half = std::fabs(*v) / 2;
    const float c = (west + EastUnwrapped()) / 2;
    west = NormaliseCutLongitude(c - half);
    east = NormaliseCutLongitude(c + half);
    return true;
}

void CutArea::MoveCentre(float lat, float lon)
{
    const float halfLat = (north - south) / 2;
    const float halfLon = (EastUnwrapped() - west) / 2;
    south = lat - halfLat;
    north = lat + halfLat;
    west = NormaliseCutLongitude(lon - halfLon);
    east = NormaliseCutLongitude(lon + halfLon);
}
