/*
 * Loads the tidal diamond areas from a packed little-endian file and answers stream queries from
 * them. A query picks the smallest area whose box holds the point. It walks that area's triangle
 * tree for a triangle of diamonds around the point and fits a plane through their three values;
 * outside every triangle it falls back to an edge or to the nearest diamond. Every diamond value
 * comes from LookupHighWater against its port, so with no tide ports loaded a query inside an area
 * returns 1.
 */
#include <cmath>

#include "DataFolder.h"
#include "TideTables.h"
#include "WholeFile.h"

// TidalStreamAt reads no more areas than this count, which is set only after g_tideAreas is filled
// and cleared before it is emptied.
std::atomic<int16_t> g_tideAreaCount{0};
std::vector<TideArea> g_tideAreas;

namespace {

// A diamond is 8 label bytes, an int16 port, two int32 coordinates and 13 four-byte entries: 8 + 2
// + 8 + 52 = 70. A node is three int16 corners, four int32 bounds and three int16 children: 6 + 16
// + 6 = 28.
constexpr std::size_t kAreaHeaderBytes = 16 + 4 * 4;
constexpr std::size_t kDiamondBytes = 70;
constexpr std::size_t kEdgeBytes = 4;
constexpr std::size_t kNodeBytes = 28;

// Little-endian reads from a byte block; every read checks what is left.
class ByteReader {
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // Has and Left assume m_at is still inside the block; U, Skip and Text do not check, so
    // ParseTidalDiamonds calls Has or Count before each group of reads.
    bool Has(std::size_t n) const { return m_bytes.size() - m_at >= n; }
    std::size_t Left() const { return m_bytes.size() - m_at; }
    uint32_t U(int size) {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i) v |= static_cast<uint32_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += static_cast<std::size_t>(size);
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U(2)); }
    int32_t I32() { return static_cast<int32_t>(U(4)); }
    int8_t I8() { return static_cast<int8_t>(U(1)); }
    void Skip(std::size_t n) { m_at += n; }
    std::string Text(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_at), n);
        m_at += n;
        return s.substr(0, s.find('\0'));
    }

private:
    const std::vector<uint8_t>& m_bytes;
    std::size_t m_at = 0;
};

// Reads a count and checks that the records it announces are there.
bool Count(ByteReader& r, std::size_t recordBytes, int16_t* count) {
    // A negative count fails in the same way as one whose records run past the end; for example, 3
    // diamonds need 210 bytes left.
    if (!r.Has(2)) return false;
    *count = r.I16();
    return *count >= 0 && r.Left() >= static_cast<std::size_t>(*count) * recordBytes;
}

// Edge ends and triangle corners must index a diamond; children need only be below the node count,
// since a negative child means none.
bool IndicesValid(const TideArea& a) {
    const int n = static_cast<int>(a.diamonds.size());
    const int nodes = static_cast<int>(a.nodes.size());
    auto diamondOk = [n](int16_t i) { return i >= 0 && i < n; };
    for (const auto& e : a.edges)
        if (!diamondOk(e.first) || !diamondOk(e.second)) return false;
    for (const auto& t : a.nodes) {
        for (int16_t d : t.diamond)
            if (!diamondOk(d)) return false;
        for (int16_t c : {t.low, t.middle, t.high})
            if (c >= nodes) return false;
    }
    return true;
}

struct Point {
    int32_t lon, lat;
};

// a - b as a float: the difference of two coordinates far apart does not fit 32 bits.
float Delta(int32_t a, int32_t b) { return static_cast<float>(int64_t{a} - int64_t{b}); }

// After the box test, each corner is taken relative to p and the cross products of consecutive
// corners are compared. p is inside when all three share a sign, whichever way the corners wind; a
// zero counts with the negative ones.
bool PointInTriangle(const TideArea& a, Point p, const TriangleNode& t) {
    if (p.lon < t.lonMin || p.lon > t.lonMax || p.lat < t.latMin || p.lat > t.latMax) return false;
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        const TidalDiamond& d = a.diamonds[static_cast<std::size_t>(t.diamond[i])];
        x[i] = Delta(d.lon, p.lon);
        y[i] = Delta(d.lat, p.lat);
    }
    const float c01 = x[0] * y[1] - x[1] * y[0];
    const float c12 = x[1] * y[2] - x[2] * y[1];
    const float c20 = x[2] * y[0] - x[0] * y[2];
    return (c01 > 0 && c12 > 0 && c20 > 0) || (c01 <= 0 && c12 <= 0 && c20 <= 0);
}

// Searches the tree from node; depth bounds the walk so that a damaged tree whose children
// lead back up cannot recurse without end.
const TriangleNode* FindTriangle(const TideArea& a, Point p, int16_t node, bool lonLevel,
                                 std::size_t depth) {
    // A walk deeper than the node count must have revisited a node, so it gives up there.
    if (node < 0 || depth > a.nodes.size()) return nullptr;
    const TriangleNode& t = a.nodes[static_cast<std::size_t>(node)];
    if (PointInTriangle(a, p, t)) return &t;
    const int32_t v = lonLevel ? p.lon : p.lat;
    const int32_t max = lonLevel ? t.lonMax : t.latMax;
    const int32_t min = lonLevel ? t.lonMin : t.latMin;
    // Within this level's range of the box only the middle child is searched. Above it, the high
    // child is tried and then the middle; below it, the low child and then the middle. The axis
    // switches at each level.
    int16_t first = t.middle;
    int16_t second = -1;
    if (v > max) {
        first = t.high;
        second = t.middle;
    } else if (v < min) {
        first = t.low;
        second = t.middle;
    }
    if (const TriangleNode* found = FindTriangle(a, p, first, !lonLevel, depth + 1)) return found;
    return FindTriangle(a, p, second, !lonLevel, depth + 1);
}

float Dist2(const TidalDiamond& d, Point p) {
    const float dx = Delta(d.lon, p.lon);
    const float dy = Delta(d.lat, p.lat);
    return dx * dx + dy * dy;
}

// -1 at or before A, 1 at or beyond B, 0 strictly between.
int ProjectOnEdge(Point p, const TidalDiamond& a, const TidalDiamond& b) {
    const float ex = Delta(b.lon, a.lon), ey = Delta(b.lat, a.lat);
    const float d = Delta(p.lon, a.lon) * ex + Delta(p.lat, a.lat) * ey;
    if (d <= 0) return -1;
    if (ex * ex + ey * ey <= d) return 1;
    return 0;
}

// Value of a diamond in tenths of a knot (north, east) at hour index h and fraction f, scaled
// between neaps and springs by g.
void DiamondHourValue(const TidalDiamond& d, int32_t h, float f, float g, float v[2]) {
    // g mixes neap and spring values, then f moves toward the next hour, which wraps from 12 to 0.
    // Neap 4, spring 10 and g 0.5 give 7; with the next hour at 11 and f 0.25 the value is 8.
    auto at = [&](int32_t i, float out[2]) {
        const auto& e = d.hours[i];
        out[0] = e.northNeap + (e.northSpring - e.northNeap) * g;
        out[1] = e.eastNeap + (e.eastSpring - e.eastNeap) * g;
    };
    float a[2], b[2];
    at(h, a);
    at((h + 1) % 13, b);
    v[0] = a[0] + (b[0] - a[0]) * f;
    v[1] = a[1] + (b[1] - a[1]) * f;
}

// The diamond's value at time t in tenths of a knot; a non-zero code when its port fails.
int ValueAt(const TidalDiamond& d, int32_t t, float v[2]) {
    int32_t h = 0;
    float f = 0, g = 0;
    const int code = LookupHighWater(d.port, t, &h, &f, &g);
    if (code != 0) return code;
    DiamondHourValue(d, h, f, g, v);
    return 0;
}

int StreamInArea(const TideArea& a, int32_t t, Point p, float out[2]) {
    if (const TriangleNode* node = FindTriangle(a, p, 0, true, 0)) {
        const TidalDiamond* d[3];
        float s[3][2];
        for (int i = 0; i < 3; ++i) {
            d[i] = &a.diamonds[static_cast<std::size_t>(node->diamond[i])];
            if (const int code = ValueAt(*d[i], t, s[i])) return code;
        }
        // The plane through the three values is solved with d[2] as origin. (ka, kb) and (kc, kd)
        // are the other corners relative to it, det is their determinant, and the two quotients
        // are a component's slopes along longitude and latitude. Collinear corners leave det near
        // zero, which gives code 4. Values are in tenths of a knot, hence the division by 10.
        const float ka = Delta(d[0]->lon, d[2]->lon);
        const float kb = Delta(d[0]->lat, d[2]->lat);
        const float kc = Delta(d[1]->lon, d[2]->lon);
        const float kd = Delta(d[1]->lat, d[2]->lat);
        const float det = ka * kd - kc * kb;
        if (std::fabs(det) <= 1e-7f) return 4;
        const float px = Delta(p.lon, d[2]->lon);
        const float py = Delta(p.lat, d[2]->lat);
        for (int c = 0; c < 2; ++c) {
            const float w0 = s[0][c] - s[2][c], w1 = s[1][c] - s[2][c];
            out[c] = (s[2][c] + ((kd * w0 - kb * w1) / det) * px + ((ka * w1 - kc * w0) / det) * py) /
                     10.0f;
        }
        return 0;
    }

    // No triangle holds the point: along the edge from the nearest diamond, else that diamond.
    const DiamondEdge* best = nullptr;
    float bestD = 0;
    for (const auto& e : a.edges) {
        const float dd = Dist2(a.diamonds[static_cast<std::size_t>(e.first)], p);
        if (best == nullptr || dd < bestD) {
            best = &e;
            bestD = dd;
        }
    }
    int16_t nearest = 0;
    const DiamondEdge* edge = nullptr;
    if (best != nullptr) {
        nearest = best->first;
        auto diamond = [&](int16_t i) -> const TidalDiamond& {
            return a.diamonds[static_cast<std::size_t>(i)];
        };
        // That edge is used when p projects strictly inside it. Otherwise only the first other
        // edge touching the nearest diamond is tested, and the search stops there either way.
        if (ProjectOnEdge(p, diamond(best->first), diamond(best->second)) == 0) {
            edge = best;
        } else {
            for (const auto& e : a.edges) {
                if (&e == best || (e.first != nearest && e.second != nearest)) continue;
                if (ProjectOnEdge(p, diamond(e.first), diamond(e.second)) == 0) edge = &e;
                break;
            }
        }
    } else {
        // An area without edges: its nearest diamond.
        for (std::size_t i = 0; i < a.diamonds.size(); ++i)
            if (Dist2(a.diamonds[i], p) < Dist2(a.diamonds[static_cast<std::size_t>(nearest)], p))
                nearest = static_cast<int16_t>(i);
    }
    if (edge != nullptr) {
        const TidalDiamond& da = a.diamonds[static_cast<std::size_t>(edge->first)];
        const TidalDiamond& db = a.diamonds[static_cast<std::size_t>(edge->second)];
        float sa[2], sb[2];
        if (const int code = ValueAt(da, t, sa)) return code;
        if (const int code = ValueAt(db, t, sb)) return code;
        const float ex = Delta(db.lon, da.lon), ey = Delta(db.lat, da.lat);
        // u runs from 0 at da to 1 at db; only an edge that p projects strictly inside reaches
        // here, so u stays between 0 and 1.
        const float u = (Delta(p.lon, da.lon) * ex + Delta(p.lat, da.lat) * ey) /
                        (ex * ex + ey * ey);
        for (int c = 0; c < 2; ++c) out[c] = (sa[c] + (sb[c] - sa[c]) * u) / 10.0f;
        return 0;
    }
    float s[2];
    if (const int code = ValueAt(a.diamonds[static_cast<std::size_t>(nearest)], t, s)) return code;
    out[0] = s[0] / 10.0f;
    out[1] = s[1] / 10.0f;
    return 0;
}

}  // namespace

// A short header, or a count whose records run past the end, stops the reading and keeps the areas
// before it. An area read in full but failing the final checks is passed over.
std::vector<TideArea> ParseTidalDiamonds(const std::vector<uint8_t>& bytes) {
    std::vector<TideArea> areas;
    ByteReader r(bytes);
    if (!r.Has(2)) return areas;
    const int16_t count = r.I16();
    for (int16_t k = 0; k < count; ++k) {
        if (!r.Has(kAreaHeaderBytes)) break;
        TideArea a;
        a.name = r.Text(16);
        a.lonMin = r.I32();
        a.lonMax = r.I32();
        a.latMin = r.I32();
        a.latMax = r.I32();
        int16_t n = 0;
        if (!Count(r, kDiamondBytes, &n)) break;
        a.diamonds.resize(static_cast<std::size_t>(n));
        for (auto& d : a.diamonds) {
            r.Skip(8);  // label
            d.port = r.I16();
            d.lon = r.I32();
            d.lat = r.I32();
            for (auto& e : d.hours) {
                e.northSpring = r.I8();
                e.northNeap = r.I8();
                e.eastSpring = r.I8();
                e.eastNeap = r.I8();
            }
        }
        if (!Count(r, kEdgeBytes, &n)) break;
        a.edges.resize(static_cast<std::size_t>(n));
        for (auto& e : a.edges) {
            e.first = r.I16();
            e.second = r.I16();
        }
        if (!Count(r, kNodeBytes, &n)) break;
        a.nodes.resize(static_cast<std::size_t>(n));
        for (auto& t : a.nodes) {
            for (auto& d : t.diamond) d = r.I16();
            t.lonMin = r.I32();
            t.lonMax = r.I32();
            t.latMax = r.I32();
            t.latMin = r.I32();
            t.low = r.I16();
            t.middle = r.I16();
            t.high = r.I16();
        }
        if (a.diamonds.empty() || a.nodes.empty() || !IndicesValid(a)) continue;
        areas.push_back(std::move(a));
    }
    return areas;
}

// FreeTidalDiamonds first sets the count to 0, and the count is raised again only once the new
// list is in place.
void LoadTidalDiamonds() {
    FreeTidalDiamonds();
    // A file that cannot be read (a folder in its place) is no diamonds.
    const auto text = ReadWholeFile(DataFile("diamonds.d"));
    if (!text) return;
    g_tideAreas = ParseTidalDiamonds(std::vector<uint8_t>(text->begin(), text->end()));
    g_tideAreaCount = static_cast<int16_t>(g_tideAreas.size());
}

void FreeTidalDiamonds() {
    g_tideAreaCount = 0;
    g_tideAreas.clear();
}

int TidalStreamAt(int32_t minutes, int32_t longitude, int32_t latitude, float out[2]) {
    out[0] = 0;
    out[1] = 0;
    const TideArea* best = nullptr;
    float bestSize = 0;
    const int16_t count = g_tideAreaCount;
    // A count of 0 skips every area, so each query returns 5.
    for (std::size_t i = 0; i < g_tideAreas.size() && i < static_cast<std::size_t>(count); ++i) {
        const TideArea& a = g_tideAreas[i];
        if (!(a.lonMin < longitude && longitude < a.lonMax && a.latMin < latitude &&
              latitude < a.latMax))
            continue;
        // Among boxes that strictly hold the point, the smallest squared diagonal wins: boxes of
        // 10 by 10 and 6 by 6 give 200 and 72, so the second is chosen.
        const float w = Delta(a.lonMax, a.lonMin);
        const float h = Delta(a.latMax, a.latMin);
        const float size = w * w + h * h;
        if (best == nullptr || size < bestSize) {
            best = &a;
            bestSize = size;
        }
    }
    if (best == nullptr) return 5;
    float v[2] = {0, 0};
    const int code = StreamInArea(*best, minutes, {longitude, latitude}, v);
    if (code == 0) {
        out[0] = v[0];
        out[1] = v[1];
    }
    return code;
}
