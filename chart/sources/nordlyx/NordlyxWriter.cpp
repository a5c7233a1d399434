/*
 * Builds Nordlyx chart, catalogue and folio files as bytes and writes them to disk.
 * MakeChartDescription derives a chart's origin, extent and aspect from its box. EncodeChart lays
 * out the header with its check word, an optional grid record and the layer records, then the data
 * block. The block holds each layer's items as made by the item builders; in drawable layers the
 * symbol texts are XORed with the chart's text key.
 */
#include "NordlyxWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace nordlyx {

ChartDescription MakeChartDescription(const std::string& name, int32_t west, int32_t south, int32_t east,
                        int32_t north, int32_t scale) {
    ChartDescription s;
    s.name = name;
    s.title = name;
    s.west = west;
    s.south = south;
    s.east = east;
    s.north = north;
    s.scale = scale;
    s.originLon = west;
    s.originLat = south;
    // The extent fields hold 32 bits: a box wider than about 214 degrees (a whole-world chart)
    // is stored modulo 2^32, as the field takes it, never by an overflowing subtraction.
    s.width = int32_t(int64_t(east) - west);
    s.height = int32_t(int64_t(north) - south);
    // At a mid-latitude of 60 degrees, cos is 0.5, so the aspect is round(50 / 1.5238) = 33; the
    // floor of 1 keeps it from reaching 0 near the poles.
    const double midLat = (double(south) + double(north)) / 2 * 1e-7;
    // The engine's aspect is aspect * width * 1.5238 / height chart-y units per 100 chart-x
    // units; square pixels want 100 * width * cos(latitude) / height.
    s.aspect = uint16_t(
        std::max<long>(1, std::lround(100.0 * std::cos(midLat * M_PI / 180.0) / 1.5238095238095237)));
    return s;
}

namespace {

void PutText(uint8_t* p, const std::string& s, size_t n) {
    // Copies at most n bytes with no terminator; callers pass zeroed buffers, so shorter text ends
    // in zero bytes.
    std::memcpy(p, s.data(), std::min(n, s.size()));
}

void Append(std::vector<uint8_t>& out, const std::vector<uint16_t>& words) {
    for (uint16_t w : words) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
}

// w1 becomes the total length including the three head words; w2 stays 0, so FieldsStart puts the
// fields right after it at item.at + 3.
std::vector<uint16_t> Finish(uint16_t kind, uint16_t flags, std::vector<uint16_t> fields) {
    std::vector<uint16_t> w{uint16_t(kind | flags), 0, 0};
    w.insert(w.end(), fields.begin(), fields.end());
    w[1] = uint16_t(w.size());
    return w;
}

}  // namespace

std::vector<uint8_t> EncodeChart(const ChartDescription& desc) {
    std::vector<uint8_t> out(size_t(desc.headerWords) * 2, 0);
    uint8_t* h = out.data();
    h[0] = kKindHeader;
    PutLe16(h + hdr::kLength, uint16_t(desc.headerWords));
    h[hdr::kKind] = 16;
    PutText(h + hdr::kName, desc.name, 8);
    PutText(h + hdr::kName2, desc.name2, 8);
    PutLe32(h + hdr::kWest, desc.west);
    PutLe32(h + hdr::kSouth, desc.south);
    PutLe32(h + hdr::kEast, desc.east);
    PutLe32(h + hdr::kNorth, desc.north);
    PutLe32(h + hdr::kScale, desc.scale);
    PutLe16(h + hdr::kAspect, desc.aspect);
    h[hdr::kCrossing] = desc.crossing;
    for (int i = 0; i < 7; ++i) PutLe16(h + hdr::kThresholds + 2 * i, uint16_t(desc.thresholds[i]));
    PutLe32(h + hdr::kOriginLon, desc.originLon);
    PutLe32(h + hdr::kOriginLat, desc.originLat);
    PutLe32(h + hdr::kWidth, desc.width);
    PutLe32(h + hdr::kHeight, desc.height);
    PutLe32(h + hdr::kRange, desc.range);
    // Rounded up to whole words: a five-character title takes 3 words, its last byte left zero,
    // and at most 40 words are written.
    const size_t titleWords = std::min<size_t>((desc.title.size() + 1) / 2, kTitleMaxWords);
    h[hdr::kTitleWords] = uint8_t(titleWords);
    PutText(h + hdr::kTitle, desc.title, titleWords * 2);
    // Check block: the text key in its third word, the first word makes the sum.
    PutLe16(h + hdr::kTextKey, desc.textKey);
    // The key is written first because it lies inside the nine summed words; any later change to
    // header bytes 88-105 would break the check.
    uint16_t sum = 0;
    for (int i = 1; i < 9; ++i) sum = uint16_t(sum + Le16(h + hdr::kCheck + 2 * i));
    PutLe16(h + hdr::kCheck, uint16_t(kHeaderCheckValue - sum));

    if (desc.hasGrid) {
        uint8_t g[kGridBytes] = {};
        g[0] = kKindGrid;
        PutLe16(g + 2, kGridBytes / 2);
        g[grid::kFlags] = desc.gridFlags;
        PutLe32(g + grid::kMeridian, desc.firstMeridian);
        PutLe16(g + grid::kMeridianDeg, uint16_t(desc.meridianDeg));
        PutLe32(g + grid::kMeridianMin, desc.meridianMin);
        PutLe32(g + grid::kParallel, desc.firstParallel);
        PutLe16(g + grid::kParallelDeg, uint16_t(desc.parallelDeg));
        PutLe32(g + grid::kParallelMin, desc.parallelMin);
        out.insert(out.end(), g, g + kGridBytes);
    }

    // Layer records, then the data block with each layer's list closed by a kind-0 word.
    size_t layerBytes = 0;
    // The layer sizes are summed first so the data block's word offset is known before any layer
    // record is written.
    for (const auto& l : desc.layers) layerBytes += 28 + ((l.name.size() + 1) / 2) * 2;
    size_t dataWord = (out.size() + layerBytes) / 2;
    std::vector<uint16_t> block;
    for (const auto& l : desc.layers) {
        const size_t nameWords = std::min<size_t>((l.name.size() + 1) / 2, kLayerNameMaxWords);
        uint8_t r[28] = {};
        r[0] = kKindLayer;
        r[1] = uint8_t((l.minLevel & 7) << 4);
        // 14 words for the fixed 28 bytes, then the name's words.
        PutLe16(r + 2, uint16_t(14 + nameWords));
        PutLe16(r + layer::kCode, l.code);
        r[layer::kType] = l.type;
        r[layer::kFixed] = l.fixed ? 1 : 0;
        r[layer::kColour] = l.colour & 0x0F;
        // The word index in the file of this layer's first item.
        PutLe32(r + layer::kOffset, int32_t(dataWord + block.size()));
        r[layer::kNameWords] = uint8_t(nameWords);
        out.insert(out.end(), r, r + 28);
        std::vector<uint8_t> name(nameWords * 2, 0);
        std::memcpy(name.data(), l.name.data(), std::min(name.size(), l.name.size()));
        out.insert(out.end(), name.begin(), name.end());
        const size_t start = block.size();
        block.insert(block.end(), l.items.begin(), l.items.end());
        block.push_back(0);
        if (l.type != kLayerDrawable) continue;
        // Key the symbol texts as they are stored.
        ItemCursor cursor(block.data(), block.size(), start);
        Item item;
        // The cursor starts at this layer's first item and stops at the zero word just pushed; a
        // damaged list ends the keying early.
        while (cursor.Next(item) > 0) {
            SymbolFields s;
            if (item.Kind() != 64 || !ReadSymbol(block.data(), item, s)) continue;
            // textByte counts from the item's first byte, so each text word sits at item.at plus
            // half the byte offset; XOR with the same key restores it.
            for (size_t b = 0; b < s.textBytes; b += 2)
                block[item.at + (s.textByte + b) / 2] ^= desc.textKey;
        }
    }
    // With no layers the data block is still one zero word.
    if (block.empty()) block.push_back(0);
    Append(out, block);
    return out;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector writes nothing, but the file is still created or truncated.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, because buffered write errors can surface only at close.
    return std::fclose(f) == 0 && ok;
}

bool WriteChart(const std::filesystem::path& path, const ChartDescription& desc) {
    return WriteBytes(path, EncodeChart(desc));
}

std::vector<uint8_t> EncodeCatalogue(const std::vector<CatalogueEntry>& entries) {
    std::vector<uint8_t> out(kCatalogueHeaderBytes, 0);
    for (const auto& e : entries) {
        uint8_t r[kCatalogueFixedBytes] = {};
        PutText(r, e.name, 8);
        PutText(r + 8, e.name2, 8);
        PutLe32(r + 38, e.west);
        PutLe32(r + 42, e.south);
        PutLe32(r + 46, e.east);
        PutLe32(r + 50, e.north);
        PutLe32(r + 54, e.scale);
        r[58] = e.crossing;
        r[62] = e.kind;
        out.insert(out.end(), r, r + sizeof r);
    }
    return out;
}

CatalogueEntry CatalogueEntryOf(const ChartDescription& s) {
    return CatalogueEntry{s.name, s.name2, s.west, s.south, s.east, s.north, s.scale, s.crossing,
                          16};
}

bool WriteFolio(const std::filesystem::path& path, const std::vector<FolioRecord>& records) {
    std::vector<uint8_t> bytes(records.size() * sizeof(FolioRecord));
    // Copies the records' in-memory bytes, so multi-byte fields go out in host byte order.
    if (!bytes.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return WriteBytes(path, bytes);
}

// The first point is two absolute words; repeated points are skipped. For (100, 100), (103, 98),
// (400, 98) the words are 100, 100, then 0xFE03 for the step of 3 and -2, then 0, 400, 98, since
// the last point is absolute.
std::vector<uint16_t> EncodePoints(const std::vector<ChartPoint>& points) {
    std::vector<uint16_t> w;
    if (points.empty()) return w;
    w.push_back(uint16_t(points[0].x));
    w.push_back(uint16_t(points[0].y));
    for (size_t i = 1; i < points.size(); ++i) {
        const int dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        if (dx == 0 && dy == 0) continue;
        // A list is read while two words remain, so the last point is always absolute.
        const bool last = i + 1 == points.size();
        if (!last && dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127) {
            w.push_back(uint16_t(uint8_t(int8_t(dx)) | uint16_t(uint8_t(int8_t(dy))) << 8));
        } else {
            w.push_back(0);
            w.push_back(uint16_t(points[i].x));
            w.push_back(uint16_t(points[i].y));
        }
    }
    return w;
}

std::vector<uint16_t> LineItem(const std::vector<ChartPoint>& points) {
    return Finish(32, 0, EncodePoints(points));
}

std::vector<uint16_t> StyledLineItem(uint16_t flags, uint16_t style,
                                     const std::vector<ChartPoint>& points) {
    std::vector<uint16_t> f{style};
    const auto p = EncodePoints(points);
    f.insert(f.end(), p.begin(), p.end());
    return Finish(33, flags, f);
}

std::vector<uint16_t> AreaItem(uint16_t flags, uint16_t style,
                               const std::vector<ChartPoint>& points) {
    std::vector<uint16_t> f{style};
    const auto p = EncodePoints(points);
    f.insert(f.end(), p.begin(), p.end());
    return Finish(49, flags, f);
}

std::vector<uint16_t> PolygonItem(const std::vector<ChartPoint>& points) {
    return Finish(48, 0, EncodePoints(points));
}

// The layout matches ReadSymbol: f, x, y, one zero word, then the byte tail of colour, mark,
// flare, pad, count and text. Flags 0x01, 0x02, 0x04 and 0x80 are never set.
std::vector<uint16_t> SymbolItem(int symbol, uint16_t x, uint16_t y, int colour,
                                 const std::string& text, int level, int mark, int flare) {
    uint16_t f = uint16_t((symbol & 0xFF) << 8);
    std::vector<uint8_t> bytes;
    if (colour >= 0) {
        f |= 0x20;
        bytes.push_back(uint8_t(colour & 0x0F));
    }
    if (mark >= 0) {
        f |= 0x08;
        bytes.push_back(uint8_t(mark & 0x3F));
    }
    if (flare >= 0) {
        f |= 0x10;
        // Bits 4-6, where ReadSymbol takes the flare index.
        bytes.push_back(uint8_t((flare & 7) << 4));
    }
    if (!text.empty()) {
        f |= 0x40;
        // The same parity rule as ReadSymbol, so the text starts on a word boundary.
        if (bytes.size() % 2 == 0) bytes.push_back(0);
        // Longer text is cut to 150 words, 300 bytes.
        const size_t n = std::min<size_t>((text.size() + 1) / 2, 150);
        bytes.push_back(uint8_t(n));
        std::vector<uint8_t> t(n * 2, 0);
        std::memcpy(t.data(), text.data(), std::min(t.size(), text.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    // Odd tails get a zero byte so the bytes pack into whole words.
    if (bytes.size() % 2) bytes.push_back(0);
    std::vector<uint16_t> fields{f, x, y, 0};
    for (size_t i = 0; i < bytes.size(); i += 2)
        fields.push_back(uint16_t(bytes[i] | bytes[i + 1] << 8));
    // The level goes in flag bits 12-14.
    return Finish(64, uint16_t((level & 7) << 12), fields);
}

std::vector<uint16_t> SoundingsItem(uint16_t h, const std::vector<Sounding>& soundings) {
    std::vector<uint16_t> f{h};
    for (const auto& s : soundings) f.insert(f.end(), {s.value, s.x, s.y});
    return Finish(72, 0, f);
}

std::vector<uint16_t> BoxItem(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax,
                              int32_t skipWords) {
    // skipWords is split into a low and a high 16-bit word.
    return Finish(6, 0, {xmin, ymin, xmax, ymax, uint16_t(uint32_t(skipWords) & 0xFFFF),
                         uint16_t(uint32_t(skipWords) >> 16)});
}

std::vector<uint16_t> NoticeItem(const std::string& text) {
    // This item has no w2 header word; the text starts at word 2. It is NUL-terminated and padded
    // to even, so "ab" becomes four bytes and the item is 4 words long.
    std::vector<uint16_t> w{100, 0};
    std::string t = text;
    t.push_back('\0');
    if (t.size() % 2) t.push_back('\0');
    for (size_t i = 0; i < t.size(); i += 2)
        w.push_back(uint16_t(uint8_t(t[i]) | uint8_t(t[i + 1]) << 8));
    w[1] = uint16_t(w.size());
    return w;
}

}  // namespace nordlyx
