/*
 * Writes a chart as one byte buffer in a single pass. Write checks the chart, then builds the text
 * header, then adds 0x1A, 0x00 and the bit depth. Each row follows as its 1-based row number, its
 * runs and a 0 byte, and the start offset of each row is recorded. The offsets then follow as
 * big-endian 32-bit values, ended by the offset of that index itself. WriteHeader writes only the
 * header text, with a looser palette limit. Both hand the buffer to WriteBytes.
 */
#include "KapWriter.h"

#include <cstdio>
#include <fstream>

#include "CNumbers.h"

namespace kap {
namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A number in 7-bit groups, most significant first, the high bit set on all but the last.
void PutRowNumber(std::vector<uint8_t>& out, uint32_t n) {
    // For example, 200 needs two groups (200 >> 7 is 1), giving 0x81 then 0x48.
    int groups = 1;
    while (groups < 5 && (n >> (7 * groups)) != 0) ++groups;
    for (int g = groups - 1; g >= 0; --g)
        out.push_back(static_cast<uint8_t>(((n >> (7 * g)) & 0x7f) | (g > 0 ? 0x80 : 0)));
}

void PutRun(std::vector<uint8_t>& out, int depth, uint32_t value, uint32_t length) {
    // A run byte holds the palette index in the depth bits below bit 7 and the top of length-1 in
    // the low countBits bits. Further 7-bit groups follow while bit 7 is set. For depth 3, a run
    // of 20 of colour 5 has count 19, needs one more group, and is written as 0xD0 then 0x13.
    const int countBits = 7 - depth;
    const uint32_t count = length - 1;
    int more = 0;
    while (count >> (countBits + 7 * more)) ++more;
    const uint32_t head = (count >> (7 * more)) & ((1u << countBits) - 1);
    out.push_back(static_cast<uint8_t>((value << countBits) | head | (more ? 0x80 : 0)));
    for (int g = more - 1; g >= 0; --g)
        out.push_back(static_cast<uint8_t>(((count >> (7 * g)) & 0x7f) | (g > 0 ? 0x80 : 0)));
}

std::string Num(double v) {
    char buf[32];
    // Coordinates always get eight decimals.
    CSnprintf(buf, sizeof buf, "%.8f", v);
    return buf;
}

std::string HeaderText(const Chart& c) {
    const int colours = static_cast<int>(c.palette.size());
    std::string header = "! Chart written by Veltrane\r\nVER/3.0\r\n";
    header += "BSB/NA=" + c.name + ",NU=1,RA=" + std::to_string(c.width) + "," +
              std::to_string(c.height) + ",DU=254\r\n";
    header += "KNP/SC=" + std::to_string(c.scale) +
              ",GD=WGS84,PR=MERCATOR,PP=0.0,PI=UNKNOWN,SP=UNKNOWN,SK=0.0,TA=90.0,UN=METERS,SD=UNKNOWN\r\n";
    if (c.updatesOutdated) header += "UPD/OUTDATED\r\n";
    for (int i = 0; i < colours; ++i)
        header += "RGB/" + std::to_string(i + 1) + "," + std::to_string(c.palette[i].r) + "," +
                  std::to_string(c.palette[i].g) + "," + std::to_string(c.palette[i].b) + "\r\n";
    for (size_t i = 0; i < c.refs.size(); ++i)
        header += "REF/" + std::to_string(i + 1) + "," + std::to_string(c.refs[i].x) + "," +
                  std::to_string(c.refs[i].y) + "," + Num(c.refs[i].lat) + "," + Num(c.refs[i].lon) + "\r\n";
    for (size_t i = 0; i < c.border.size(); ++i)
        header += "PLY/" + std::to_string(i + 1) + "," + Num(c.border[i].first) + "," +
                  Num(c.border[i].second) + "\r\n";
    return header;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& out, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool WriteHeader(const std::string& path, const Chart& c, std::string& error) {
    // Without a raster, the only limit is the 1-based RGB/ numbering, so up to 255 colours are
    // accepted.
    if (c.width <= 0 || c.height <= 0 || c.palette.empty() || c.palette.size() > 255) {
        error = "inconsistent chart header";
        return false;
    }
    const std::string header = HeaderText(c);
    return WriteBytes(path, std::vector<uint8_t>(header.begin(), header.end()), error);
}

bool Write(const std::string& path, const Chart& c, std::string& error) {
    const int colours = static_cast<int>(c.palette.size());
    // At most 127 colours keeps depth at 7 or below, so the index and the continuation bit share
    // one byte.
    if (c.width <= 0 || c.height <= 0 || colours < 1 || colours > 127 ||
        c.pixels.size() != static_cast<size_t>(c.width) * c.height) {
        error = "inconsistent chart raster";
        return false;
    }
    // Index 0 is not a colour, so every pixel must be in 1..colours.
    for (uint8_t p : c.pixels)
        if (p < 1 || p > colours) {
            error = "pixel outside the palette";
            return false;
        }
    // depth is the smallest with 2^depth > colours, so the index colours itself fits: 4 colours
    // give depth 3.
    int depth = 1;
    while ((1 << depth) <= colours) ++depth;

    const std::string header = HeaderText(c);
    std::vector<uint8_t> out(header.begin(), header.end());
    out.push_back(0x1A);
    out.push_back(0x00);
    out.push_back(static_cast<uint8_t>(depth));
    std::vector<uint32_t> rowOffsets;
    for (int y = 0; y < c.height; ++y) {
        // Each row's offset points at its row number, not at its first run.
        rowOffsets.push_back(static_cast<uint32_t>(out.size()));
        PutRowNumber(out, static_cast<uint32_t>(y + 1));
        const uint8_t* row = c.pixels.data() + static_cast<size_t>(y) * c.width;
        for (int x = 0; x < c.width;) {
            int run = 1;
            while (x + run < c.width && row[x + run] == row[x]) ++run;
            PutRun(out, depth, row[x], static_cast<uint32_t>(run));
            x += run;
        }
        out.push_back(0x00);
    }
    // The index's own offset goes last, so a reader can find the index from the end of the file.
    const uint32_t indexOffset = static_cast<uint32_t>(out.size());
    for (uint32_t offset : rowOffsets) PutBigEndian(out, offset);
    PutBigEndian(out, indexOffset);

    return WriteBytes(path, out, error);
}

}  // namespace kap
