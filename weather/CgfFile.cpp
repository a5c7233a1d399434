/*
 * Reads and writes the .cgf grid file image laid out in CgfFile.h. ParseCgf walks the bytes with a
 * bounds-checked Reader, filling the header, the version-3 links and then each record with its
 * cells. It refuses the whole image on the first short or invalid field. FormatCgf emits the same
 * layout field for field through Put, and ReadCgf and WriteCgf only add the file step around these
 * two. GridLink::Move shifts one end of a link in place.
 */
#include "CgfFile.h"

#include <cstdio>
#include <cstring>

#include "AtomicFile.h"
#include "Position.h"
#include "WholeFile.h"

// Both sums are taken in 64 bits. The longitude sum is reduced by the remainder of a full turn so
// that it fits int32 before it is wrapped, while latitude is only shifted.
void GridLink::Move(int end, int32_t dLat, int32_t dLon) {
    int32_t& lat = end == 0 ? lat0 : lat1;
    int32_t& lon = end == 0 ? lon0 : lon1;
    lat = static_cast<int32_t>(static_cast<int64_t>(lat) + dLat);
    lon = WrapLongitude(static_cast<int32_t>(
        (static_cast<int64_t>(lon) + dLon) % static_cast<int64_t>(geo::kFullTurn)));
}

namespace {

// A little-endian cursor that never reads past the end.
class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // m_at never passes m_size, because Get advances only after checking Left, so this subtraction
    // cannot wrap.
    std::size_t Left() const { return m_size - m_at; }
    template <typename T>
    bool Get(T* out) {
        if (Left() < sizeof(T)) return false;
        std::memcpy(out, m_data + m_at, sizeof(T));  // the build targets little-endian machines
        m_at += sizeof(T);
        return true;
    }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

template <typename T>
void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

}  // namespace

std::optional<CgfFile> ParseCgf(const uint8_t* data, std::size_t size) {
    Reader in(data, size);
    CgfFile file;
    if (!in.Get(&file.version) || !in.Get(&file.kind)) return std::nullopt;
    if (file.version != 2 && file.version != 3) return std::nullopt;
    if (file.version == 3) {
        int16_t count = 0;
        if (!in.Get(&file.linkMode) || !in.Get(&count)) return std::nullopt;
        if (count < 0) count = 0;
        // The links are checked against the bytes that are left before the vector grows: a count
        // of 3 needs 48 bytes.
        if (in.Left() < static_cast<std::size_t>(count) * sizeof(GridLink)) return std::nullopt;
        file.links.resize(static_cast<std::size_t>(count));
        for (GridLink& l : file.links)
            if (!in.Get(&l.lat0) || !in.Get(&l.lon0) || !in.Get(&l.lat1) || !in.Get(&l.lon1))
                return std::nullopt;
    }
    int16_t recordCount = 0;
    if (!in.Get(&recordCount) || recordCount <= 0) return std::nullopt;
    const std::size_t cellBytes = IsVectorKind(file.kind) ? 8 : 4;
    constexpr std::size_t kRecordHead = 4 + 2 + 2 + 16;
    // Every record needs its head and marker: a count the file cannot hold is refused before
    // anything is allocated for it.
    if (in.Left() / (kRecordHead + 4) < static_cast<std::size_t>(recordCount)) return std::nullopt;
    file.records.resize(static_cast<std::size_t>(recordCount));
    for (CgfRecord& r : file.records) {
        if (!in.Get(&r.validTime) || !in.Get(&r.rows) || !in.Get(&r.columns) ||
            !in.Get(&r.west) || !in.Get(&r.north) || !in.Get(&r.east) || !in.Get(&r.south))
            return std::nullopt;
        if (r.rows <= 0 || r.columns <= 0 || r.north == r.south) return std::nullopt;
        const std::size_t count = static_cast<std::size_t>(r.rows) * static_cast<std::size_t>(r.columns);
        // Checking the cells and the marker together lets the cell reads below ignore their
        // results: a 3 x 4 wind record needs 12 x 8 + 4 = 100 bytes here.
        if (in.Left() < count * cellBytes + 4) return std::nullopt;
        r.cells.resize(count);
        for (vec& c : r.cells) {
            float first = 0, second = 0;
            in.Get(&first);
            // For scalar kinds second stays 0, so the bearing is 0. A stored -9999 is kept exactly
            // as read.
            if (cellBytes == 8) in.Get(&second);
            c = vec(first, second);
        }
        int32_t marker = 0;
        if (!in.Get(&marker) || marker != 7777) return std::nullopt;
    }
    return file;
}

std::optional<CgfFile> ReadCgf(const std::filesystem::path& path) {
    // A file that cannot be read (a folder in its place) is no grid.
    const auto bytes = ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    return ParseCgf(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

std::string FormatCgf(const CgfFile& file) {
    std::string out;
    // Any version other than 3 is written as 2, and then no links are written.
    const uint8_t version = file.version == 3 ? 3 : 2;
    Put<uint8_t>(out, version);
    Put<uint8_t>(out, file.kind);
    if (version == 3) {
        Put<int16_t>(out, file.linkMode);
        Put<int16_t>(out, static_cast<int16_t>(file.links.size()));
        for (const GridLink& l : file.links) {
            Put(out, l.lat0);
            Put(out, l.lon0);
            Put(out, l.lat1);
            Put(out, l.lon1);
        }
    }
    Put<int16_t>(out, static_cast<int16_t>(file.records.size()));
    const bool vector = IsVectorKind(file.kind);
    for (const CgfRecord& r : file.records) {
        Put(out, r.validTime);
        Put(out, r.rows);
        Put(out, r.columns);
        Put(out, r.west);
        Put(out, r.north);
        Put(out, r.east);
        Put(out, r.south);
        // A cell without data is written as -9999, so reading the image back gives -9999 rather
        // than the NaN marker, and StoredCellHasData is what tells such a cell apart.
        for (const vec& c : r.cells) {
            const bool value = HasData(c);
            Put(out, value ? c.Range() : kCgfMissing);
            if (vector) Put(out, value ? c.Bearing() : kCgfMissing);
        }
        Put<int32_t>(out, 7777);
    }
    return out;
}

bool WriteCgf(const std::filesystem::path& path, const CgfFile& file, std::string* why) {
    return WriteFileAtomically(path, FormatCgf(file), why);
}
