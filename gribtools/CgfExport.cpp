/*
 * Builds the .cgf grid file from pairs of unpacked GRIB grids and writes it out. BuildCgf picks
 * the wind or the current pairs and asks the first grid of each pair to append one record through
 * WriteCgfRecord, which reads cells from both grids. It counts the records that succeed and puts
 * the four-byte header in front. ExportCgf builds the contents and hands them to
 * WriteFileAtomically. Multi-byte values go out through PutLittle, which copies the host's bytes
 * as they are.
 */
#include "CgfExport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "AtomicFile.h"

namespace {

template <typename T>
void PutLittle(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T)); // the build targets little-endian machines only
}

// Millidegrees of longitude into (-180000, 180000], then 1/360000 degree.
std::int32_t CgfLongitude(int millidegrees)
{
    // The % keeps the sign, so the two corrections are needed. Example: 190000 stays 190000, is
    // above 180000, becomes -170000, and times 360 gives -61200000. -180000 becomes 180000.
    int m = millidegrees % 360000;
    if (m > 180000)
        m -= 360000;
    if (m <= -180000)
        m += 360000;
    return static_cast<std::int32_t>(m) * 360;
}

} // namespace

bool GribMessage::WriteCgfRecord(std::string& out, const GribMessage& second) const
{
    // Cells are read at the same (r, c) from both grids. Any mismatch returns false before
    // anything is appended, so BuildCgf leaves the pair out of its count.
    if (!m_unpacked || !second.m_unpacked || second.Rows() != Rows() ||
        second.Columns() != Columns())
        return false;
    // The record counts rows and columns in 16 bits and holds latitudes as 1/360000 degree;
    // a grid beyond either is not written (the reader refuses such corners already).
    const bool eastToWest = (ScanningMode() & 0x80) != 0;
    // Bit 0x80 means columns run east to west and bit 0x40 that rows run south to north. The
    // corners are swapped to match, so the record always gives the west and north edges first.
    const bool southToNorth = (ScanningMode() & 0x40) != 0;
    const int north = southToNorth ? La2() : La1();
    const int south = southToNorth ? La1() : La2();
    if (Rows() > INT16_MAX || Columns() > INT16_MAX || std::abs(north) > 90000 ||
        std::abs(south) > 90000)
        return false;
    PutLittle<std::int32_t>(out, static_cast<std::int32_t>(m_validTime));
    PutLittle<std::int16_t>(out, static_cast<std::int16_t>(Rows()));
    PutLittle<std::int16_t>(out, static_cast<std::int16_t>(Columns()));
    PutLittle<std::int32_t>(out, CgfLongitude(eastToWest ? Lo2() : Lo1()));
    PutLittle<std::int32_t>(out, north * 360);
    PutLittle<std::int32_t>(out, CgfLongitude(eastToWest ? Lo1() : Lo2()));
    PutLittle<std::int32_t>(out, south * 360);

    const int p = Parameter();
    // For parameters 31 and 47 the first grid already holds a direction and the second a speed in
    // m/s. For the rest both are east and north components. k is positive only for parameter 49,
    // so for other parameters the components are negated and the direction is that of the opposite
    // vector.
    const bool polar = p == 31 || p == 47;
    const double k = p == 49 ? kKnotsPerMetreSecond : -kKnotsPerMetreSecond;
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Columns(); ++c) {
            const float f = Value(r, c);
            const float g = second.Value(r, c);
            float speed = kCgfMissing;
            float direction = kCgfMissing;
            if (f < -9990.0f || !Present(r, c) || !second.Present(r, c)) {
                // no value at this point
            } else if (polar) {
                direction = f;
                speed = static_cast<float>(g * kKnotsPerMetreSecond);
            } else {
                const double east = f * k;
                const double north = g * k;
                const double s = std::sqrt(east * east + north * north);
                // A near-zero vector has no usable atan2 angle, so the cell gets a tiny positive
                // speed and direction 0.
                if (s < 1e-6) {
                    speed = 1e-6f;
                    direction = 0.0f;
                } else {
                    // atan2(east, north) is measured clockwise from north in (-180, 180]. Example:
                    // east 1, north 0 gives 90. Adding 360 to a tiny negative angle can round to
                    // exactly 360.0, hence the second check.
                    double d = std::atan2(east, north) * 180.0 / std::numbers::pi;
                    if (d < 0)
                        d += 360.0;
                    if (d >= 360.0)
                        d -= 360.0;
                    speed = static_cast<float>(s);
                    direction = static_cast<float>(d);
                }
            }
            PutLittle<float>(out, speed);
            PutLittle<float>(out, direction);
        }
    }
    PutLittle<std::int32_t>(out, 7777);
    return true;
}

std::filesystem::path CgfFileName(const std::filesystem::path& gribPath)
{
    std::filesystem::path name = gribPath;
    name.replace_extension(".cgf");
    return name;
}

std::optional<std::string> BuildCgf(int dataType, const std::vector<GribPair>& windPairs,
                                    const std::vector<GribPair>& currentPairs)
{
    if (dataType != kCgfWind && dataType != kCgfCurrent)
        return std::nullopt;
    const auto& pairs = dataType == kCgfWind ? windPairs : currentPairs;
    std::string records;
    // The header holds the count in 16 bits, so pairs beyond INT16_MAX records are ignored.
    std::int16_t count = 0;
    for (const GribPair& pair : pairs) {
        if (count == INT16_MAX)
            break;
        if (pair.first->WriteCgfRecord(records, *pair.second))
            ++count;
    }
    // The records are built first because the count precedes them in the file.
    std::string out;
    out.push_back(2);
    out.push_back(static_cast<char>(dataType == kCgfCurrent ? 255 : 0));
    PutLittle<std::int16_t>(out, count);
    return out + records;
}

bool ExportCgf(const std::filesystem::path& path, int dataType,
               const std::vector<GribPair>& windPairs, const std::vector<GribPair>& currentPairs,
               std::string* why)
{
    // Cleared first so that a refused choice returns with *why empty. The && below then skips the
    // write entirely.
    if (why != nullptr)
        why->clear();
    const auto contents = BuildCgf(dataType, windPairs, currentPairs);
    return contents && WriteFileAtomically(path, *contents, why);
}
