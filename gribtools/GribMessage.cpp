#include "GribMessage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "CNumbers.h"
#include "UiServices.h"

namespace {

// The largest grid we unpack (a 0.05 degree global grid has 26 million points). A few corrupt
// octets in Ni and Nj must not make a small file claim gigabytes.
constexpr std::size_t kMaxPoints = std::size_t{1} << 25;

// Large blocks go to the C library in one call: it reads them straight into the buffer.
bool ReadExact(std::FILE* file, std::uint8_t* dst, std::size_t n)
{
    return n == 0 || std::fread(dst, 1, n, file) == n;
}

bool SkipExact(std::FILE* file, std::size_t n)
{
    std::uint8_t scratch[4096];
    while (n > 0) {
        const std::size_t chunk = std::min(n, sizeof scratch);
        if (std::fread(scratch, 1, chunk, file) != chunk)
            return false;
        n -= chunk;
    }
    return true;
}

// Bytes from the current position to the end of the file; -1 when the file cannot seek.
long BytesLeft(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return -1;
    return end - here;
}

// Message bookkeeping while reading. gribtrim holds every section to what is left of the
// message's stated length; the viewer only counts (its check is the "7777" behind the data);
// an edition 0 message has no length at all.
struct Budget {
    bool counted = true;
    bool strict = true;
    std::int64_t remaining = 0;
    bool Take(std::uint32_t length)
    {
        if (!counted)
            return true;
        if (strict && length > remaining)
            return false;
        remaining -= length;
        return true;
    }
};

// A section of fixed layout: its length, then up to the stored size, the rest skipped.
bool ReadFixedSection(std::FILE* file, std::uint8_t* store, std::size_t storeSize,
                      std::uint32_t minLength, Budget& budget, std::uint32_t& length)
{
    if (!ReadExact(file, store, 3))
        return false;
    length = Unsigned(store, 3);
    if (length < minLength || !budget.Take(length))
        return false;
    const std::size_t kept = std::min<std::size_t>(length, storeSize);
    std::fill(store + kept, store + storeSize, 0);
    return ReadExact(file, store + 3, kept - 3) && SkipExact(file, length - kept);
}

// A section with a header and a body of its own length (bit map, binary data).
bool ReadVariableSection(std::FILE* file, std::uint8_t* header, std::size_t headerSize,
                         GribBuffer<std::uint8_t>& body, Budget& budget, std::uint32_t& length)
{
    if (!ReadExact(file, header, 3))
        return false;
    length = Unsigned(header, 3);
    if (length < headerSize || !budget.Take(length))
        return false;
    if (!ReadExact(file, header + 3, headerSize - 3))
        return false;
    body.clear();
    body.resize(length - headerSize); // read over at once: not zero-filled first
    return ReadExact(file, body.data(), body.size());
}

} // namespace

double IbmFloat(const std::uint8_t* o)
{
    const std::uint32_t mantissa = Unsigned(o + 1, 3);
    const int exponent = o[0] & 0x7F;
    const double magnitude = std::ldexp(static_cast<double>(mantissa), 4 * (exponent - 70));
    return (o[0] & 0x80) ? -magnitude : magnitude;
}

int SignMagnitude16(const std::uint8_t* o)
{
    const int magnitude = ((o[0] & 0x7F) << 8) | o[1];
    return (o[0] & 0x80) ? -magnitude : magnitude;
}

int SignMagnitude24(const std::uint8_t* o)
{
    const int magnitude = ((o[0] & 0x7F) << 16) | (o[1] << 8) | o[2];
    return (o[0] & 0x80) ? -magnitude : magnitude;
}

void PutSignMagnitude24(std::uint8_t* o, int value)
{
    const std::uint32_t magnitude =
        static_cast<std::uint32_t>(value < 0 ? -static_cast<std::int64_t>(value) : value) &
        0x7FFFFFu;
    PutUnsigned(o, 3, magnitude | (value < 0 ? 0x800000u : 0u));
}

std::uint32_t Unsigned(const std::uint8_t* o, int n)
{
    std::uint32_t v = 0;
    for (int k = 0; k < n; ++k)
        v = (v << 8) | o[k];
    return v;
}

void PutUnsigned(std::uint8_t* o, int n, std::uint32_t value)
{
    for (int k = n - 1; k >= 0; --k, value >>= 8)
        o[k] = static_cast<std::uint8_t>(value & 0xFF);
}

GribMessage::GribMessage(GribTool tool) : m_tool(tool) {}

bool GribMessage::FindNext(std::FILE* file, GribTool tool)
{
    static constexpr char kWord[] = "GRIB";
    int matched = 0;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF)
            return false;
        if (c == 255 && tool == GribTool::Trim)
            return false;
        if (c == kWord[matched]) {
            if (++matched == 4)
                return true;
        } else {
            matched = (c == 'G') ? 1 : 0;
        }
    }
}

std::uint32_t GribMessage::TotalLength() const { return Unsigned(&m_indicator[4], 3); }

int GribMessage::La1() const { return SignMagnitude24(&m_gds[10]); }
int GribMessage::Lo1() const { return SignMagnitude24(&m_gds[13]); }
int GribMessage::La2() const { return SignMagnitude24(&m_gds[17]); }
int GribMessage::Lo2() const { return SignMagnitude24(&m_gds[20]); }

int GribMessage::Read(std::FILE* file)
{
    m_indicator = {'G', 'R', 'I', 'B', 0, 0, 0, 0};
    m_pds.fill(0);
    m_gds.fill(0);
    m_bmsHeader.fill(0);
    m_bdsHeader.fill(0);
    m_bitmap.clear();
    m_data.clear();
    m_pdsLength = m_gdsLength = 0;
    m_values = {};
    m_presence = {};
    m_valueCount = {};
    m_unpacked = false;
    m_bdsLength = 0;

    if (!ReadExact(file, &m_indicator[4], 4))
        return kGribBad;
    const int edition = m_indicator[7];
    Budget budget;
    budget.strict = m_tool == GribTool::Trim;
    if (edition == 0 && m_tool == GribTool::Viewer) {
        // Edition 0 has no length in its indicator: those octets already belong to the PDS.
        if (std::fseek(file, -4, SEEK_CUR) != 0)
            return kGribBad;
        budget.counted = false;
    } else if (edition != 1) {
        return kGribBad;
    } else {
        const std::uint32_t total = TotalLength();
        if (m_tool == GribTool::Trim) {
            // The message, counted from its "GRIB", must lie wholly inside the file.
            const long left = BytesLeft(file);
            if (left < 0 || static_cast<std::int64_t>(total) > left + 8)
                return kGribBad;
        }
        budget.remaining = static_cast<std::int64_t>(total) - 8;
    }

    if (!ReadFixedSection(file, m_pds.data(), m_pds.size(), edition == 0 ? 24 : 28, budget,
                          m_pdsLength))
        return kGribBad;
    if (edition == 0)
        m_pds[24] = 20; // edition 0 carries no century
    if (HasGds() &&
        !ReadFixedSection(file, m_gds.data(), m_gds.size(), 32, budget, m_gdsLength))
        return kGribBad;
    std::uint32_t bmsLength = 0;
    if (HasBitmap() &&
        !ReadVariableSection(file, m_bmsHeader.data(), m_bmsHeader.size(), m_bitmap, budget,
                             bmsLength))
        return kGribBad;
    if (!budget.counted || budget.remaining > 4) {
        if (!ReadVariableSection(file, m_bdsHeader.data(), m_bdsHeader.size(), m_data, budget,
                                 m_bdsLength))
            return kGribBad;
    }
    if (m_tool == GribTool::Trim && budget.remaining != 4)
        return kGribBad;
    std::uint8_t end[4];
    if (!ReadExact(file, end, 4))
        return kGribBad;
    if (m_tool == GribTool::Viewer && !(end[0] == '7' && end[1] == '7' && end[2] == '7' &&
                                        end[3] == '7'))
        return kGribBad;

    m_d = SignMagnitude16(&m_pds[26]);
    m_e = SignMagnitude16(&m_bdsHeader[4]);
    m_r = IbmFloat(&m_bdsHeader[6]);
    m_tenD = m_d == 0 ? 1.0 : std::pow(10.0, m_d);
    m_twoE = m_e == 0 ? 1.0 : std::ldexp(1.0, m_e);
    ComputeValidTime();

    // The viewer drops current fields below 3 m depth (level type 160, depth in metres).
    if (m_tool == GribTool::Viewer && Parameter() >= 47 && Parameter() <= 50 &&
        LevelType() == 160 && Level() > 3)
        return kGribSkipped;
    return kGribOk;
}

int GribMessage::Unpack(GribFileWarnings* warnings)
{
    if (m_unpacked)
        return kGribOk;
    m_valueCount = {};
    // Only simple grid-point packing of floating-point data on a latitude/longitude or
    // Gaussian grid.
    if (BdsFlags() > 15)
        return kGribUnsupported;
    if (m_tool == GribTool::Trim && !(ResolutionFlags() & 0x80))
        return kGribUnsupported;
    if (!HasGds() || (GridType() != 0 && GridType() != 4))
        return kGribUnsupported;
    const int ni = Ni();
    const int nj = Nj();
    if (ni == 0 || nj == 0 || ni == 0xFFFF || nj == 0xFFFF)
        return kGribUnsupported;
    const int bits = BitsPerValue();
    if (bits > 32)
        return kGribUnsupported;
    const std::size_t count = static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj);
    if (count > kMaxPoints)
        return kGribUnsupported;
    if (m_bdsLength == 0)
        return kGribBad; // no data section at all
    // Corners off the globe, and scale factors or a reference value that give values beyond a
    // float (10^D or 2^E out of a double's range, e.g. D = -2561), make a bad message: nothing
    // later may meet an infinite value or an absurd coordinate.
    if (std::abs(La1()) > 90000 || std::abs(La2()) > 90000 || std::abs(Lo1()) > 360000 ||
        std::abs(Lo2()) > 360000)
        return kGribBad;
    // Rows and columns as the increments lay them out from the corners must stay on the globe
    // too: a last row beyond a pole, or columns spanning more than one turn, make a bad message
    // (a cut of it would carry corners that no reader takes). A Gaussian grid's rows lie between
    // its corners by definition (its Dj is a count of parallels, not an increment).
    if (Di() != 0xFFFF && static_cast<std::int64_t>(ni - 1) * Di() > 360000)
        return kGribBad;
    if (GridType() == 0 && Dj() != 0xFFFF) {
        const std::int64_t span = static_cast<std::int64_t>(nj - 1) * Dj();
        const bool northToSouth = (ScanningMode() & 0x40) == 0;
        if (northToSouth ? La1() - span < -90000
                         : La1() + span > 90000 || La2() - span < -90000)
            return kGribBad;
    }
    if (!(std::isfinite(m_tenD) && m_tenD > 0 && std::isfinite(m_twoE) && m_twoE > 0))
        return kGribBad;
    {
        const double maxPacked = bits == 0 ? 0.0 : std::ldexp(1.0, bits) - 1;
        const double lowest = m_r / m_tenD;
        const double highest = maxPacked * (m_twoE / m_tenD) + lowest;
        if (!(std::fabs(lowest) <= FLT_MAX && std::fabs(highest) <= FLT_MAX))
            return kGribBad;
    }

    std::size_t present = count;
    if (HasBitmap()) {
        if (m_bmsHeader[4] != 0 || m_bmsHeader[5] != 0)
            return kGribUnsupported; // a predefined bit map
        if (m_bitmap.size() * 8 < count)
            return kGribBad; // the map does not cover the grid
        present = 0;
        const std::size_t whole = count / 8;
        for (std::size_t k = 0; k < whole; ++k)
            present += static_cast<std::size_t>(__builtin_popcount(m_bitmap[k]));
        for (std::size_t k = whole * 8; k < count; ++k)
            present += (m_bitmap[k >> 3] >> (7 - (k & 7))) & 1u;
    }

    // The packed values must fill the data up to the stated unused bits: no more, and (for a
    // present point never reads as a made-up 0) no fewer.
    const std::uint64_t dataBits = static_cast<std::uint64_t>(m_data.size()) * 8;
    const std::uint64_t unusedBits = static_cast<std::uint64_t>(BdsFlags() & 0x0F);
    const std::uint64_t needed = static_cast<std::uint64_t>(present) * static_cast<unsigned>(bits);
    m_valueCount.points = present;
    m_valueCount.values =
        bits == 0 ? present
                  : (dataBits - std::min(unusedBits, dataBits)) / static_cast<unsigned>(bits);
    m_valueCount.exact = needed <= dataBits && dataBits - needed == unusedBits;
    if (!m_valueCount.exact) {
        if (m_tool == GribTool::Trim)
            return kGribBad;
        if (warnings != nullptr && warnings->refuseShortData && m_valueCount.Short())
            return kGribBad;
        if (warnings == nullptr || warnings->askDataBlock) {
            if (Ui().MessageBox(kDataBlockQuestion, MB_OKCANCEL | MB_ICONWARNING) != IDOK)
                return kGribBad;
            if (warnings != nullptr)
                warnings->askDataBlock = false;
        }
    }

    const double scale = m_twoE / m_tenD;
    const double offset = m_r / m_tenD;

    // Every cell below is written exactly once, so the grids are not zero-filled first.
    m_values.rows = nj;
    m_values.columns = ni;
    m_values.cells.clear();
    m_values.cells.resize(count);
    float* const out = m_values.cells.data();
    const std::uint8_t* const data = m_data.data();
    const std::size_t dataBytes = m_data.size();
    const int scan = ScanningMode();
    const bool southToNorth = (scan & 0x40) != 0;
    const bool eastToWest = (scan & 0x80) != 0;
    const bool columnsConsecutive = (scan & 0x20) != 0;

    if (!HasBitmap() && !columnsConsecutive) {
        // Row after row: each row of the file unpacks straight into its place.
        if (!southToNorth && !eastToWest) {
            UnpackValues(data, dataBytes, 0, bits, count, scale, offset, out);
        } else {
            const std::uint64_t rowBits =
                static_cast<std::uint64_t>(ni) * static_cast<unsigned>(bits);
            for (int k = 0; k < nj; ++k) {
                float* row = out + static_cast<std::size_t>(southToNorth ? nj - 1 - k : k) * ni;
                UnpackValues(data, dataBytes, rowBits * static_cast<unsigned>(k), bits,
                             static_cast<std::size_t>(ni), scale, offset, row);
                if (eastToWest)
                    std::reverse(row, row + ni);
            }
        }
    } else {
        // A bit map or points running down the columns: the values in file order first, then
        // each put in its place.
        GribBuffer<float> values;
        values.resize(present);
        UnpackValues(data, dataBytes, 0, bits, present, scale, offset, values.data());
        BitmapBits map;
        if (HasBitmap()) {
            m_presence.rows = nj;
            m_presence.columns = ni;
            m_presence.cells.clear();
            m_presence.cells.resize(count);
            map.Start(count, m_bitmap.data(), m_bitmap.size());
        }
        const int dr = southToNorth ? -1 : 1;
        const int dc = eastToWest ? -1 : 1;
        int r = dr < 0 ? nj - 1 : 0;
        int c = dc < 0 ? ni - 1 : 0;
        std::size_t next = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = static_cast<std::size_t>(r) * ni + c;
            bool has = true;
            if (HasBitmap()) {
                has = map.Read();
                m_presence.cells[at] = has ? 1 : 0;
            }
            out[at] = has ? values[next++] : 0.0f;
            if (columnsConsecutive) {
                r += dr;
                if (r < 0 || r >= nj) {
                    r = dr > 0 ? 0 : nj - 1;
                    c += dc;
                }
            } else {
                c += dc;
                if (c < 0 || c >= ni) {
                    c = dc > 0 ? 0 : ni - 1;
                    r += dr;
                }
            }
        }
    }
    m_unpacked = true;
    return kGribOk;
}

void GribMessage::ComputeValidTime()
{
    std::tm tm{};
    if (m_tool == GribTool::Trim) {
        tm.tm_year = YearOfCentury() + 100 * (Century() - 20);
    } else {
        int year = Century() * 100 + YearOfCentury() - 100;
        if (Century() == 20 && YearOfCentury() == 0)
            year = 2000;
        tm.tm_year = year - 1900;
    }
    tm.tm_mon = Month() - 1;
    tm.tm_mday = Day();
    tm.tm_hour = Hour();
    tm.tm_min = Minute();
    tm.tm_sec = 0;
    std::int64_t t = static_cast<std::int64_t>(timegm(&tm));

    int offset = 0;
    if (m_tool == GribTool::Trim) {
        if (TableVersion() == 2 && Centre() == 7 && P1() == 0) {
            t += static_cast<std::int64_t>(P2()) * 3600;
            m_validTime = t;
            return;
        }
        offset = P1();
    } else if (TimeRange() == 10) {
        offset = (P1() << 8) | P2();
    } else {
        offset = P1() != 0 ? P1() : P2();
    }
    switch (TimeUnit()) {
    case 0: t += static_cast<std::int64_t>(offset) * 60; break;
    case 1: t += static_cast<std::int64_t>(offset) * 3600; break;
    case 2: t += static_cast<std::int64_t>(offset) * 86400; break;
    default: break;
    }
    m_validTime = t;
}

std::string GribMessage::DateText() const
{
    char text[64];
    CSnprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d %4d %4d %4d", Day(), Month(),
              YearOfCentury(), Hour(), Minute(), TimeUnit(), P1(), P2());
    return text;
}

double GribMessage::NormaliseLon(double degrees) const
{
    if (m_tool == GribTool::Trim) {
        double x = std::fmod(degrees + 180.0, 360.0);
        if (x < 0)
            x += 360.0;
        return x - 180.0;
    }
    double y = std::fmod(degrees - 180.0, 360.0);
    if (y > 0)
        y -= 360.0;
    return y + 180.0;
}

void GribMessage::GetBounds(float& west, float& north, float& east, float& south) const
{
    const bool eastToWest = (ScanningMode() & 0x80) != 0;
    const bool southToNorth = (ScanningMode() & 0x40) != 0;
    west = static_cast<float>(NormaliseLon((eastToWest ? Lo2() : Lo1()) / 1000.0));
    east = static_cast<float>(NormaliseLon((eastToWest ? Lo1() : Lo2()) / 1000.0));
    north = static_cast<float>((southToNorth ? La2() : La1()) / 1000.0);
    south = static_cast<float>((southToNorth ? La1() : La2()) / 1000.0);
}
