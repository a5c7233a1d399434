#include "MeshFiles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "GribGrid.h"
#include "MeshTriangulation.h"

namespace {

constexpr std::size_t kNodeBytes = 52;
constexpr int16_t kTerminator = 7777;

// The next grid point's longitude, a step east, and latitude, a step south. A step too large for
// the integer range (a huge resolution) wraps whole turns off first; a latitude that would fall
// below the range (nodes far past the poles in a node file) stops at its end.
int32_t StepEast(int32_t lon, double step) { return static_cast<int32_t>(std::fmod(lon + step, 129600000.0)); }
int32_t StepSouth(int32_t lat, double step) {
    return static_cast<int32_t>(std::max(lat - step, static_cast<double>(INT32_MIN)));
}

template <typename T>
void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the build targets little-endian machines
    out.append(bytes, sizeof(T));
}

template <typename T>
T Get(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

std::optional<long> ReadLong(std::string_view text) {
    long v = 0;
    if (CSscanf(std::string(text).c_str(), "%ld", &v) != 1) return std::nullopt;
    return v;
}

bool IsLeapYear(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::string FormatNodeFile(int32_t gridType, const std::vector<MeshNode>& nodes) {
    std::string out;
    Put<int16_t>(out, static_cast<int16_t>(nodes.size()));
    Put<int32_t>(out, gridType);
    for (const MeshNode& n : nodes) {
        Put(out, n.screenX);
        Put(out, n.screenY);
        Put(out, n.direction);
        Put(out, n.speed);
        Put(out, n.pos.Lat());
        Put(out, n.pos.Lon());
        // The position's texts as the program keeps them: longitude first, then latitude.
        position p = n.pos;
        char text[position::kTextSize * 2] = {};
        const char* lon = p.LongitudeText();
        const char* lat = p.LatitudeText();
        std::memcpy(text, lon, strnlen(lon, position::kTextSize));
        std::memcpy(text + position::kTextSize, lat, strnlen(lat, position::kTextSize));
        out.append(text, sizeof text);
        Put(out, n.serial);
    }
    Put<int16_t>(out, kTerminator);
    return out;
}

NodeFileContents ParseNodeFile(std::string_view bytes) {
    NodeFileContents c;
    if (bytes.size() < 6) {
        c.status = NodeFileContents::kBadFile;
        return c;
    }
    const int16_t count = Get<int16_t>(bytes.data());
    c.gridType = Get<int32_t>(bytes.data() + 2);
    if (count <= 0) return c;
    const std::size_t need = 6 + kNodeBytes * static_cast<std::size_t>(count) + 2;
    if (bytes.size() < need || Get<int16_t>(bytes.data() + need - 2) != kTerminator) {
        c.status = NodeFileContents::kBadFile;
        return c;
    }
    for (int i = 0; i < count; ++i) {
        const char* at = bytes.data() + 6 + kNodeBytes * static_cast<std::size_t>(i);
        MeshNode n;
        n.screenX = Get<int32_t>(at);
        n.screenY = Get<int32_t>(at + 4);
        n.direction = Get<float>(at + 8);
        n.speed = Get<float>(at + 12);
        n.pos.SetLat(Get<int32_t>(at + 16));
        n.pos.SetLon(Get<int32_t>(at + 20));
        n.serial = Get<int32_t>(at + 48);
        c.nodes.push_back(n);
    }
    return c;
}

bool MeshGrid::Build(const MeshTriangulation& mesh) {
    m_rows = m_columns = 0;
    m_values = {};
    m_points = {};
    // Without a triangle of area (fewer than three nodes, or all of them on one line) there is
    // no plane anywhere to read a value from.
    if (!mesh.HasArea()) return false;
    int32_t west, east, north, south;
    mesh.GetBounds(&west, &east, &north, &south);
    const float step = m_resolution * 360000.0f;
    if (!(step > 0.0f) || !std::isfinite(step)) return false;
    const double columns = std::ceil(static_cast<float>(WrapLongitude(east - west)) / step) + 1;
    const double rows = std::ceil(static_cast<float>(static_cast<int64_t>(north) - south) / step) + 1;
    // A record counts its rows and columns in 16 bits.
    if (!(columns >= 1 && rows >= 1) || columns > 32767 || rows > 32767 || columns * rows > kMostPoints) return false;
    m_columns = static_cast<int>(columns);
    m_rows = static_cast<int>(rows);
    m_values = Array2D<vec>(m_rows, m_columns);
    m_points = Array2D<position>(m_rows, m_columns);
    int32_t lat = north;
    for (int r = 0; r < m_rows; ++r) {
        position at;
        at.SetLat(lat);
        at.SetLon(west);
        for (int c = 0; c < m_columns; ++c) {
            if (c > 0) at.SetLon(StepEast(at.Lon(), step));
            m_points.Item(r, c) = at;
            // A point in a triangle without area has no value (Interpolate's no-data marker, -9999
            // in the file), and so has a value that overflows: never a vector of 0 knots.
            vec v;
            mesh.Interpolate(at.Lon(), at.Lat(), &v);
            m_values.Item(r, c) = HasData(v) ? v : NoDataValue();
        }
        if (r + 1 < m_rows) lat = StepSouth(lat, step);
    }
    m_west = west;
    m_north = north;
    m_east = m_points.Item(0, m_columns - 1).Lon();
    m_south = lat;
    return true;
}

CgfRecord MeshGrid::Record() const {
    CgfRecord r;
    r.validTime = time;
    r.rows = static_cast<int16_t>(m_rows);
    r.columns = static_cast<int16_t>(m_columns);
    r.west = m_west, r.north = m_north, r.east = m_east, r.south = m_south;
    r.cells = m_values.Cells();
    return r;
}

std::optional<int32_t> GridTimeFromText(std::string_view dateText, std::string_view timeText) {
    const auto date = ReadLong(dateText);
    const auto clock = ReadLong(timeText);
    if (!date || !clock) return std::nullopt;
    const long day = *date % 100, month = (*date / 100) % 100;
    long year = *date / 10000;
    if (year < 70) year += 100;
    year += 1900;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || year > 9999) return std::nullopt;
    if (day > kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0)) return std::nullopt;
    std::tm t{};
    t.tm_year = static_cast<int>(year - 1900);
    t.tm_mon = static_cast<int>(month - 1);
    t.tm_mday = static_cast<int>(day);
    t.tm_hour = static_cast<int>((*clock / 100) % 24);
    t.tm_min = static_cast<int>((*clock % 100) % 60);
    // The local clock reading made UTC with the offset in force now.
    const int64_t seconds = static_cast<int64_t>(timegm(&t)) + UtcOffsetSeconds();
    if (seconds <= 0 || seconds > 2147483647) return std::nullopt;
    return static_cast<int32_t>(seconds);
}

std::optional<uint8_t> CgfFileKind(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[2];
    if (!in || !in.read(head, 2)) return std::nullopt;
    return static_cast<uint8_t>(head[1]);
}

CgfSave SaveGridRecord(const std::filesystem::path& path, uint8_t kind, const CgfRecord& record,
                       bool append, std::string* why) {
    CgfFile single;
    single.version = 2;
    single.kind = kind;
    single.records.push_back(record);
    std::string image = FormatCgf(single);
    if (append) {
        std::string old;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            std::ifstream in(path, std::ios::binary);
            old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (old.size() < 4) return CgfSave::kNotVersion2;
        if (static_cast<uint8_t>(old[1]) != kind) return CgfSave::kOtherKind;
        // A version-3 file counts its records after its links; only version 2 can take one more.
        if (static_cast<uint8_t>(old[0]) != 2) return CgfSave::kNotVersion2;
        const int16_t count = Get<int16_t>(old.data() + 2);
        if (count < 0 || count == 32767) return CgfSave::kNotVersion2;
        const int16_t more = static_cast<int16_t>(count + 1);
        std::memcpy(old.data() + 2, &more, sizeof more);
        image = old + image.substr(4);
    }
    return WriteFileAtomically(path, image, why) ? CgfSave::kSaved : CgfSave::kCannotWrite;
}
