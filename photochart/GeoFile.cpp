/*
 * Reads and writes the .geo file that goes with a chart image. The file holds a header whose first
 * 32-bit value is its type, reference points tying image pixels to positions, and an optional grid
 * block. Integers are little-endian whatever the host, floats are stored as their bit patterns,
 * and Write builds the whole file in memory before handing it to WriteFileAtomically. Each read
 * opens the file afresh and fails when it gets fewer bytes than it asked for.
 */
#include "GeoFile.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "AtomicFile.h"

namespace geofile {
namespace {

// Stores the two's-complement bytes, least significant first.
void PutInt(std::vector<char>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

int32_t GetInt(const char* p) {
    uint32_t u = 0;
    // Each byte passes through unsigned char, so a byte of 0x80 or more adds its bits without sign
    // extension.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<int32_t>(u);
}

void PutFloat(std::vector<char>& out, float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    PutInt(out, v);
}

float GetFloat(const char* p) {
    const int32_t v = GetInt(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

bool ReadBytes(const std::string& path, std::streamoff offset, size_t size, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(offset);
    out.resize(size);
    in.read(out.data(), static_cast<std::streamsize>(size));
    // A seek or read past the end leaves gcount short, so a truncated file gives false rather than
    // partial data.
    return static_cast<size_t>(in.gcount()) == size;
}

}  // namespace

// A dot counts as the extension only after the last slash or backslash: chart.png gives chart.geo,
// while maps.v2/chart gives maps.v2/chart.geo.
std::string PathFor(const std::string& imagePath) {
    const size_t slash = imagePath.find_last_of("/\\");
    const size_t dot = imagePath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return imagePath + ".geo";
    return imagePath.substr(0, dot) + ".geo";
}

int FindType(const std::string& path) {
    std::vector<char> header;
    // Returns 0 when the header cannot be read in full.
    if (!ReadBytes(path, 0, kHeaderSize, header)) return 0;
    return GetInt(header.data());
}

bool ReadPoints(const std::string& path, int count, GeoRefPoint* points) {
    std::vector<char> data;
    if (!ReadBytes(path, kHeaderSize, static_cast<size_t>(count) * kPointSize, data)) return false;
    for (int i = 0; i < count; ++i) {
        const char* r = data.data() + i * kPointSize;
        points[i].x = GetInt(r);
        points[i].y = GetInt(r + 4);
        points[i].pos = position(GetInt(r + 8), GetInt(r + 12));
    }
    return true;
}

bool ReadGrid(const std::string& path, GridOptions& grid) {
    std::vector<char> data;
    // The grid block is read from just after the header and two points.
    if (!ReadBytes(path, kHeaderSize + 2 * kPointSize, kGridSize, data)) return false;
    grid.gridType = GetInt(data.data());
    grid.meridianSpacing = GetFloat(data.data() + 4);
    grid.parallelSpacing = GetFloat(data.data() + 8);
    return true;
}

bool Write(const std::string& path, int type, const GeoRefPoint* points, int count,
           const GridOptions* grid, std::string* why) {
    std::vector<char> out;
    PutInt(out, type);
    // Sixteen zero values complete the header after the type.
    for (int i = 0; i < 16; ++i) PutInt(out, 0);
    for (int i = 0; i < count; ++i) {
        PutInt(out, points[i].x);
        PutInt(out, points[i].y);
        PutInt(out, points[i].pos.Lat());
        PutInt(out, points[i].pos.Lon());
        // The pixel and position of each point take 16 bytes and are followed by 24 zero bytes.
        out.insert(out.end(), 24, '\0');
    }
    if (grid) {
        PutInt(out, grid->gridType);
        PutFloat(out, grid->meridianSpacing);
        PutFloat(out, grid->parallelSpacing);
    }
    // When the atomic write fails, why receives the reason.
    return WriteFileAtomically(path, std::string_view(out.data(), out.size()), why);
}

}  // namespace geofile
