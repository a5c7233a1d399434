// The cut writer: a rectangular, optionally thinned part of an unpacked message written as a new
// GRIB edition 1 message. The cut keeps the source's product definition, packing (reference
// value, scale factors, bits per value) and bit-map use; it gets a new grid description
// (corners, increments, point counts, scanning west to east and north to south) and re-packed
// values.

#include <algorithm>
#include <cmath>

#include "GribMessage.h"

namespace {

// Longitudes of a cut are written in [-180, 180).
double NormaliseCutLon(double degrees)
{
    double x = std::fmod(degrees + 180.0, 360.0);
    if (x < 0)
        x += 360.0;
    return x - 180.0;
}

// Millidegrees as the grid description stores them: round(x * 1000), brought into the 23 bits
// of magnitude a 24-bit field holds while still a double (not-a-number gives 0).
int Millidegrees(double degrees)
{
    const double m = std::floor(degrees * 1000.0 + 0.5);
    if (!(m == m))
        return 0;
    return static_cast<int>(std::clamp(m, -8388607.0, 8388607.0));
}

// Grid lattice comparisons allow for the rounding of millidegree increments.
constexpr double kEps = 1e-6;

// floor() or ceil() of an index brought into [lo, hi] while still a double, so that no area,
// however absurd, converts an out-of-range number to int.
int ClampedIndex(double x, int lo, int hi)
{
    if (!(x >= lo))
        return lo; // also NaN
    if (x > hi)
        return hi;
    return static_cast<int>(x);
}

// Columns and rows beyond what a grid description can count are refused; indices are kept
// below this while they are worked out.
constexpr int kIndexLimit = 1 << 24;

struct Span {
    int first = 0; // index on the thinned lattice
    int last = 0;
};

} // namespace

std::optional<std::vector<std::uint8_t>> GribMessage::CutMessage(float left, float top,
                                                                 float right, float bottom,
                                                                 int latStep, int lonStep) const
{
    if (!m_unpacked || latStep < 0 || latStep > 3 || lonStep < 0 || lonStep > 3)
        return std::nullopt;
    if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) &&
          std::isfinite(bottom)))
        return std::nullopt;
    const int sLat = latStep + 1;
    const int sLon = lonStep + 1;
    const int ni = Ni();
    const int nj = Nj();
    const int scan = ScanningMode();
    const bool iForward = (scan & 0x80) == 0;
    const bool jForward = (scan & 0x40) == 0;

    std::array<std::uint8_t, 32> gds = m_gds;
    PutUnsigned(&gds[0], 3, 32);
    // Only the 32 octets of the grid description travel; lists that followed them do not.
    gds[3] = 0;
    gds[4] = 255;
    gds[27] = 0;

    // --- Longitudes --------------------------------------------------------------------
    double dLon = 0;       // degrees between cut columns
    double sourceStep = 0; // degrees between source columns
    if (m_gds[23] == 255 && m_gds[24] == 255) {
        // No increment given: the span in the scanning direction over the point count.
        double span = std::fmod(static_cast<double>(iForward ? Lo2() - Lo1() : Lo1() - Lo2()),
                                360000.0);
        if (span < 0)
            span += 360000.0;
        sourceStep = ni > 1 ? span / 1000.0 / (ni - 1) : 0;
        dLon = sourceStep * sLon;
    } else {
        const int qDi = Di() * sLon;
        if (qDi >= 65535)
            return std::nullopt;
        PutUnsigned(&gds[23], 2, static_cast<std::uint32_t>(qDi));
        dLon = qDi / 1000.0;
        sourceStep = Di() / 1000.0;
    }
    if (ni > 1 && !(dLon > 0))
        return std::nullopt; // a zero increment gives no lattice to walk

    const double w0 = NormaliseCutLon((iForward ? Lo1() : Lo2()) / 1000.0);
    const bool global = ni > 1 && ni * sourceStep >= 360.0 - sourceStep / 2;
    // The area's west edge is folded into the turn that starts at the grid's west edge, by as
    // many turns as it takes; the east edge moves with it, and lies at most one turn east of it.
    double a = left;
    double b = right;
    const double turns = std::floor((a - w0) / 360.0);
    a -= turns * 360.0;
    b -= turns * 360.0;
    if (a >= w0 + 360.0) { // rounding of a value just below a whole turn
        a -= 360.0;
        b -= 360.0;
    }
    if (b < a)
        b += 360.0;
    b = std::min(b, a + 360.0);
    Span cols;
    if (global) {
        // Round the globe the columns continue across the seam.
        cols.first = ClampedIndex(std::floor((a - w0) / dLon + kEps), 0, kIndexLimit);
        cols.last = ClampedIndex(std::ceil((b - w0) / dLon - kEps), cols.first, kIndexLimit);
    } else {
        // A grid with edges: the area is limited to it, and one that misses it is refused.
        const double e0 = w0 + (ni - 1) * sourceStep;
        double best = -1e9;
        double shift = 0;
        for (double s : {0.0, -360.0}) {
            const double overlap = std::min(b + s, e0) - std::max(a + s, w0);
            if (overlap > best) {
                best = overlap;
                shift = s;
            }
        }
        if (best < -kEps)
            return std::nullopt;
        const int lastK = (ni - 1) / sLon;
        const double aa = std::max(a + shift, w0);
        const double bb = std::min(b + shift, e0);
        if (ni == 1) {
            cols = {0, 0};
        } else {
            cols.first = ClampedIndex(std::floor((aa - w0) / dLon + kEps), 0, lastK);
            cols.last = ClampedIndex(std::ceil((bb - w0) / dLon - kEps), cols.first, lastK);
        }
    }
    // However wide the area, a cut spans at most one turn: more columns would repeat meridians,
    // and a grid whose columns span more than a turn is not read back.
    if (dLon > 0) {
        const double turnSteps = std::floor(360.0 / dLon + kEps);
        if (cols.last - cols.first > turnSteps)
            cols.last = cols.first + static_cast<int>(turnSteps);
    }
    const int qNi = cols.last - cols.first + 1;
    // Columns repeat every turn of the globe: after Ni columns, or after Ni - 1 when the grid
    // gives the seam twice (first and last column at the same longitude).
    int period = ni;
    if (global) {
        const long turn = std::lround(360.0 / sourceStep);
        if (turn >= 1 && turn <= ni)
            period = static_cast<int>(turn);
    }
    const int i0 = (cols.first * sLon) % period;

    // --- Latitudes ---------------------------------------------------------------------
    double dLat = 0;
    const double latSpan = std::abs(La1() - La2()) / 1000.0;
    if (GridType() == 4) {
        const int qDj = nj > 1 ? Millidegrees(latSpan / (nj - 1) * sLat) : 0;
        if (qDj >= 65535)
            return std::nullopt;
        PutUnsigned(&gds[25], 2, static_cast<std::uint32_t>(qDj));
        dLat = qDj / 1000.0;
    } else if (m_gds[25] == 255 && m_gds[26] == 255) {
        dLat = nj > 1 ? latSpan / (nj - 1) * sLat : 0;
    } else {
        const int qDj = Dj() * sLat;
        if (qDj >= 65535)
            return std::nullopt;
        PutUnsigned(&gds[25], 2, static_cast<std::uint32_t>(qDj));
        dLat = qDj / 1000.0;
    }
    if (nj > 1 && !(dLat > 0))
        return std::nullopt;
    const double n0 = (jForward ? La1() : La2()) / 1000.0;
    const double s0 = n0 - (nj - 1) * (dLat / sLat);
    if (top < s0 - kEps || bottom > n0 + kEps)
        return std::nullopt; // the area lies wholly north or south of the grid
    Span rows;
    if (nj > 1) {
        const int lastK = (nj - 1) / sLat;
        rows.first = ClampedIndex(std::floor((n0 - top) / dLat + kEps), 0, lastK);
        rows.last = ClampedIndex(std::ceil((n0 - bottom) / dLat - kEps), rows.first, lastK);
    }
    const int qNj = rows.last - rows.first + 1;
    const int j0 = rows.first * sLat;

    if (qNi > 65535 || qNj > 65535)
        return std::nullopt; // more points than a grid description can count
    PutUnsigned(&gds[6], 2, static_cast<std::uint32_t>(qNi));
    PutUnsigned(&gds[8], 2, static_cast<std::uint32_t>(qNj));
    PutSignMagnitude24(&gds[10], Millidegrees(n0 - rows.first * dLat));
    PutSignMagnitude24(&gds[13], Millidegrees(NormaliseCutLon(w0 + cols.first * dLon)));
    PutSignMagnitude24(&gds[17], Millidegrees(n0 - rows.last * dLat));
    PutSignMagnitude24(&gds[20], Millidegrees(NormaliseCutLon(w0 + cols.last * dLon)));

    // --- Points in cut order (west to east, north to south) ------------------------------
    const std::size_t points = static_cast<std::size_t>(qNi) * static_cast<std::size_t>(qNj);
    std::vector<std::size_t> source;
    source.reserve(points);
    for (int r = 0; r < qNj; ++r) {
        const std::size_t row = static_cast<std::size_t>(j0 + r * sLat);
        int column = i0;
        for (int c = 0; c < qNi; ++c) {
            source.push_back(row * static_cast<std::size_t>(ni) + static_cast<std::size_t>(column));
            column = (column + sLon) % period;
        }
    }
    const bool withMap = HasBitmap();
    std::size_t absent = 0;
    if (withMap) {
        for (std::size_t at : source)
            absent += m_presence.cells[at] == 0 ? 1 : 0;
    }

    // --- Section sizes: every section of even length --------------------------------------
    const int bits = BitsPerValue();
    const std::uint64_t dataBits = static_cast<std::uint64_t>(points - absent) *
                                   static_cast<unsigned>(bits);
    std::uint64_t d8 = (dataBits + 7) / 8;
    std::uint64_t unused = d8 * 8 - dataBits;
    if ((11 + d8) % 2 != 0) {
        ++d8;
        unused += 8;
    }
    std::uint64_t m8 = 0;
    std::uint64_t mapUnused = 0;
    if (withMap) {
        m8 = (points + 7) / 8;
        mapUnused = m8 * 8 - points;
        if (m8 % 2 != 0) {
            ++m8;
            mapUnused += 8;
        }
    }
    const std::uint64_t total = 83 + d8 + (withMap ? m8 + 6 : 0);
    if (total > 0xFFFFFF)
        return std::nullopt;

    // --- Bit map and packed data, in zero-filled buffers of their final size --------------
    std::vector<std::uint8_t> map(static_cast<std::size_t>(m8), 0);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(d8), 0);
    BitmapBits mapBits;
    mapBits.StartWriting(points, map.data());
    const double maxPacked = bits >= 32 ? 4294967295.0 : std::ldexp(1.0, bits) - 1;
    GribBuffer<std::uint32_t> packed;
    packed.resize(points - absent);
    std::size_t n = 0;
    for (std::size_t at : source) {
        if (withMap) {
            const bool has = m_presence.cells[at] != 0;
            mapBits.Write(has);
            if (!has)
                continue;
        }
        // Negative (and not-a-number) results pack as 0, results past the width as its
        // largest number.
        double p = (m_values.cells[at] * m_tenD - m_r) / m_twoE + 0.5;
        if (!(p >= 0.0))
            p = 0.0;
        packed[n++] = static_cast<std::uint32_t>(std::min(p, maxPacked));
    }
    PackValues(packed.data(), n, bits, data.data(), data.size());

    // --- The message -----------------------------------------------------------------
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(total));
    // The cut is always laid out as edition 1 (its PDS carries a century and a length).
    const std::uint8_t indicator[8] = {'G', 'R', 'I', 'B', 0, 0, 0, 1};
    out.insert(out.end(), indicator, indicator + 8);
    PutUnsigned(&out[4], 3, static_cast<std::uint32_t>(total));
    std::array<std::uint8_t, 28> pds = m_pds;
    PutUnsigned(&pds[0], 3, 28);
    out.insert(out.end(), pds.begin(), pds.end());
    out.insert(out.end(), gds.begin(), gds.end());
    if (withMap) {
        std::array<std::uint8_t, 6> bms = m_bmsHeader;
        PutUnsigned(&bms[0], 3, static_cast<std::uint32_t>(m8 + 6));
        bms[3] = static_cast<std::uint8_t>(mapUnused);
        out.insert(out.end(), bms.begin(), bms.end());
        out.insert(out.end(), map.begin(), map.end());
    }
    std::array<std::uint8_t, 11> bds = m_bdsHeader;
    PutUnsigned(&bds[0], 3, static_cast<std::uint32_t>(d8 + 11));
    bds[3] = static_cast<std::uint8_t>(unused);
    out.insert(out.end(), bds.begin(), bds.end());
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), {'7', '7', '7', '7'});
    return out;
}

bool GribMessage::WriteCut(std::FILE* file, float left, float top, float right, float bottom,
                           int latStep, int lonStep) const
{
    const auto message = CutMessage(left, top, right, bottom, latStep, lonStep);
    if (!message)
        return false;
    return std::fwrite(message->data(), 1, message->size(), file) == message->size();
}
