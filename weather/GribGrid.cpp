/*
 * Holds the records of one grid file as range-and-bearing cells, each with its own edits (latitude
 * and longitude offsets, rotation, scale in percent, time offset), and answers values between its
 * points and between its times. A query at a time picks the two records whose effective times
 * enclose it, reads each through GridRecord::ValueAt's bilinear interpolation, optionally shifted
 * along the link between them, and mixes the two linearly. Load must come before any query, and
 * constructing a GribGrid sets g_utcOffset, which every record's effective time uses. Edits reach
 * the stored form only through Edited, ToCgf and Save.
 */
#include "GribGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "CNumbers.h"
#include "FloatValue.h"

// Seconds added to local time to reach UTC, from UtcOffsetSeconds: -7200 at UTC+2, where
// EffectiveTime therefore lies 7200 s after the stored time plus offset.
int32_t g_utcOffset = 0;

namespace {

constexpr int64_t kFullTurn = geo::kFullTurn;
// The reciprocal of degrees per radian at full precision; degrees are multiplied by it to give
// radians.
constexpr double kRadiansPerExactDegree = 1.0 / 57.29577951308232;

// A window coordinate from a value that a file's numbers may have made huge: kept far outside
// any window on its own side (0 when it is no number).
int32_t WindowCoordinate(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -1.0e8, 1.0e8));
}

// Reduces a longitude sum below one turn in size before the 32-bit cast, then hands it to
// WrapLongitude.
int32_t Fold(int64_t lon) {
    return WrapLongitude(static_cast<int32_t>(lon % kFullTurn));
}

// A float fraction into a cell index within [0, cells - 2] (0 for a single cell); never
// converts a value that does not fit.
int CellIndex(float value, int points) {
    // The far edge lands in the last cell with fraction 1: with five points, 4.0 gives cell 3 and
    // fraction 1.0, and 3.7 gives cell 3 and fraction 0.7.
    const int last = points >= 2 ? points - 2 : 0;
    if (!(value >= 0.0f)) return 0;  // also NaN
    if (value >= static_cast<float>(last)) return last;
    return static_cast<int>(value);
}

float NormaliseBearing(double deg) {
    double d = std::fmod(deg, 360.0);
    if (d < 0) d += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which is taken as 0.
    if (d >= 360.0) d = 0.0;
    return static_cast<float>(d);
}

// Brings an angle into -180 to 180 for turning the short way: 350 gives fmod(530, 360) = 170, less
// 180 = -10.
double Normalise180(double deg) {
    double d = std::fmod(deg + 180.0, 360.0);
    if (d < 0) d += 360.0;
    return d - 180.0;
}

}  // namespace

// tm_gmtoff is the local zone's seconds east of UTC at the moment of the call, so a zone at UTC+2
// gives -7200.
int32_t UtcOffsetSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>(-local.tm_gmtoff);
}

// a, b, c, d are the corners (row, column), (row, column + 1), (row + 1, column), (row + 1, column
// + 1); fc and fr are the fractions across and down. At fc = fr = 0.5 the result is the mean of
// the four.
float Bilinear(float a, float b, float c, float d, float fc, float fr) {
    return a + (b - a) * fc + (c - a) * fr + fc * fr * (d - b - c + a);
}

// ---------------------------------------------------------------- GridRecord

GridRecord::GridRecord(const CgfRecord& stored)
    : validTime(stored.validTime), rows(stored.rows), columns(stored.columns), west(stored.west),
      north(stored.north), east(stored.east), south(stored.south), cells(stored.rows, stored.columns) {
    // When the stored cells differ in number from the grid made from rows and columns, they are
    // not copied and the grid stays as it was made.
    if (cells.Cells().size() != stored.cells.size()) return;
    cells.Cells() = stored.cells;
    // Cells the stored form marks as without data become NoDataValue().
    for (vec& c : cells.Cells())
        if (!StoredCellHasData(c)) c = NoDataValue();
}

// Scale is in percent and rotation in degrees: scale 20 multiplies the range by 1.2; the bearing
// is not brought back into 0 to 360 here.
vec GridRecord::EditedCell(int row, int column) const {
    const vec& c = cells.Item(row, column);
    return vec(c.Range() * (1.0f + scale / 100.0f), c.Bearing() + rotation);
}

int GridRecord::ValueAt(int32_t longitude, int32_t latitude, vec* out) const {
    if (rows <= 0 || columns <= 0) return kGridOutside;
    // The offsets are taken off the query so the unedited grid is read: a record moved 1° north
    // answers at 51° what it holds at 50°.
    const int64_t lon = Fold(static_cast<int64_t>(longitude) - lonOffset);
    const int64_t lat = static_cast<int64_t>(latitude) - latOffset;
    if (lat < south || lat > north) return kGridOutside;
    // West equal to east counts as crossing, a full turn wide. Example: west 170°, east -170°,
    // span 20°; longitude -175° is 15° from west and inside, longitude 0° is 190° from west, past
    // 170 + 20, and outside.
    const bool crossing = west >= east;
    int64_t fromWest = lon - west;
    int64_t span = static_cast<int64_t>(east) - west;
    if (crossing) {
        if (lon < west) fromWest += kFullTurn;
        span += kFullTurn;
        if (static_cast<int64_t>(west) + fromWest > static_cast<int64_t>(east) + kFullTurn)
            return kGridOutside;
    } else if (lon < west || lon > east) {
        return kGridOutside;
    }
    // x and y are the fractional column and row counted from the north-west corner, 0 where the
    // box has no extent.
    const float x = span > 0 ? static_cast<float>(fromWest) / static_cast<float>(span) *
                                   static_cast<float>(columns - 1)
                             : 0.0f;
    const float y = north != south ? static_cast<float>(north - lat) /
                                         static_cast<float>(static_cast<int64_t>(north) - south) *
                                         static_cast<float>(rows - 1)
                                   : 0.0f;
    const int c = CellIndex(x, columns), r = CellIndex(y, rows);
    const float fc = x - static_cast<float>(c), fr = y - static_cast<float>(r);
    // On the last column or row the next corner is the same cell, so a one-column grid still reads
    // four cells.
    const int c1 = c + 1 < columns ? c + 1 : c, r1 = r + 1 < rows ? r + 1 : r;
    const vec& a = cells.Item(r, c);
    const vec& b = cells.Item(r, c1);
    const vec& cc = cells.Item(r1, c);
    const vec& d = cells.Item(r1, c1);
    // Directions are mixed as north and east components of unit vectors, so 350° and 10° give 0°
    // rather than 180°; the range is mixed on its own.
    const auto n = [](const vec& v) { return static_cast<float>(std::cos(v.Bearing() * kRadiansPerExactDegree)); };
    const auto e = [](const vec& v) { return static_cast<float>(std::sin(v.Bearing() * kRadiansPerExactDegree)); };
    float speed, north, eastC;
    if (HasData(a) && HasData(b) && HasData(cc) && HasData(d)) {
        speed = Bilinear(a.Range(), b.Range(), cc.Range(), d.Range(), fc, fr);
        north = Bilinear(n(a), n(b), n(cc), n(d), fc, fr);
        eastC = Bilinear(e(a), e(b), e(cc), e(d), fc, fr);
    } else {
        // The corners with data and a weight, their bilinear weights scaled back up to one.
        const float gc = std::clamp(fc, 0.0f, 1.0f), gr = std::clamp(fr, 0.0f, 1.0f);
        const vec* corner[4] = {&a, &b, &cc, &d};
        // Example: fc 0.25, fr 0 with b without data: weights 0.75, 0.25, 0, 0; only a counts, the
        // sum is 0.75, and the result is a's value.
        const float weight[4] = {(1 - gc) * (1 - gr), gc * (1 - gr), (1 - gc) * gr, gc * gr};
        float sum = 0.0f;
        speed = north = eastC = 0.0f;
        for (int i = 0; i < 4; ++i) {
            if (!(weight[i] > 0.0f) || !HasData(*corner[i])) continue;
            sum += weight[i];
            speed += weight[i] * corner[i]->Range();
            north += weight[i] * n(*corner[i]);
            eastC += weight[i] * e(*corner[i]);
        }
        // No corner with both weight and data: the point lies inside but has no data.
        if (!(sum > 0.0f)) {
            *out = NoDataValue();
            return kGridNoData;
        }
        speed /= sum;
        north /= sum;
        eastC /= sum;
    }
    float direction = 0.0f;
    // Components that cancel, as two opposite bearings at equal weight, have no direction; 0 is
    // used.
    if (std::sqrt(north * north + eastC * eastC) >= 1e-6f)
        direction = NormaliseBearing(std::atan2(eastC, north) / kRadiansPerExactDegree);
    // Scale and rotation act on the interpolated value, not on the corners.
    const vec value(speed * (1.0f + scale / 100.0f), direction + rotation);
    // Cells near the float's limits (+3.4e38 beside -3.4e38) overflow on the way: a value that
    // is not a number is none.
    if (!HasData(value)) {
        *out = NoDataValue();
        return kGridNoData;
    }
    *out = value;
    return kGridOk;
}

bool GridRecord::GetPoint(int n, position* at, vec* value) const {
    if (n < 0 || columns <= 0) return false;
    // Points count row by row from the north-west: with 4 columns, point 9 is row 2, column 1.
    const int column = n % columns, row = n / columns;
    if (row >= rows) return false;
    int64_t lonSpan = static_cast<int64_t>(east) - west;
    if (east <= west) lonSpan += kFullTurn;
    const double lonStep = columns > 1 ? static_cast<double>(lonSpan) / (columns - 1) : 0.0;
    const double latStep =
        rows > 1 ? static_cast<double>(static_cast<int64_t>(north) - south) / (rows - 1) : 0.0;
    int64_t lon = static_cast<int64_t>(static_cast<double>(west) + lonOffset + column * lonStep);
    const int64_t lat = static_cast<int64_t>(static_cast<double>(north) + latOffset - row * latStep);
    // Brought once into -180° to 180° in units; the offsets are included, so this is the edited
    // position.
    if (lon >= geo::kHalfTurn) lon -= kFullTurn;
    if (lon < -geo::kHalfTurn) lon += kFullTurn;
    at->SetLat(static_cast<int32_t>(lat));
    at->SetLon(static_cast<int32_t>(lon));
    *value = EditedCell(row, column);
    return true;
}

// The edited box: the offsets added to each side, longitude not folded into one turn.
void GridRecord::GetBounds(int32_t bounds[4]) const {
    bounds[0] = static_cast<int32_t>(static_cast<int64_t>(west) + lonOffset);
    bounds[1] = static_cast<int32_t>(static_cast<int64_t>(north) + latOffset);
    bounds[2] = static_cast<int32_t>(static_cast<int64_t>(east) + lonOffset);
    bounds[3] = static_cast<int32_t>(static_cast<int64_t>(south) + latOffset);
}

int64_t GridRecord::EffectiveTime() const {
    // Summed in 64 bits, so an offset on a time near the 32-bit limit does not overflow.
    return static_cast<int64_t>(validTime) + timeOffset - g_utcOffset;
}

// Shows the stored valid time in local time, without the time offset; "yy/mm/dd hh:mm:ss" takes 17
// of the 21 characters, and a failed format gives an empty text.
std::string GridRecord::TimeText() const {
    const std::time_t t = validTime;
    std::tm local{};
    localtime_r(&t, &local);
    char text[21] = {};
    if (std::strftime(text, sizeof text, "%y/%m/%d %H:%M:%S", &local) == 0) text[0] = 0;
    return text;
}

// Seconds to hours truncate: 5400 s gives 1; offsets go back to degrees.
GridEdit GridRecord::GetEdit() const {
    GridEdit e;
    e.rotation = static_cast<int32_t>(rotation);
    e.scale = static_cast<int32_t>(scale);
    e.timeOffset = timeOffset / 3600;
    e.latOffset = static_cast<float>(latOffset / 360000.0);
    e.lonOffset = static_cast<float>(lonOffset / 360000.0);
    return e;
}

void GridRecord::SetEdit(int flags, const GridEdit& e) {
    // Offsets beyond half a turn make no sense and would not fit: they are held there.
    const auto units = [](float degrees) {
        // NaN fails the first test and is held at -2,000,000,000 units.
        const double u = static_cast<double>(degrees) * 360000.0;
        if (!(u > -2.0e9)) return static_cast<int32_t>(u > 0 ? 2000000000 : -2000000000);
        return static_cast<int32_t>(u < 2.0e9 ? u : 2.0e9);
    };
    // Only the fields whose flags are set change; the others keep their values.
    if (flags & kEditLatitude) latOffset = units(e.latOffset);
    if (flags & kEditLongitude) lonOffset = units(e.lonOffset);
    if (flags & kEditRotation) rotation = static_cast<float>(e.rotation);
    if (flags & kEditScale) scale = static_cast<float>(e.scale);
    if (flags & kEditTime)
        timeOffset = static_cast<int32_t>(static_cast<int64_t>(e.timeOffset) * 3600 % 2000000000);
}

// Bakes the edits in: the result carries the offset time and box and the scaled, turned cells row
// by row, and needs no edit of its own.
CgfRecord GridRecord::Edited() const {
    CgfRecord r;
    r.validTime = static_cast<int32_t>(static_cast<int64_t>(validTime) + timeOffset);
    r.rows = rows;
    r.columns = columns;
    int32_t b[4];
    GetBounds(b);
    r.west = b[0], r.north = b[1], r.east = b[2], r.south = b[3];
    r.cells.reserve(cells.Cells().size());
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c) r.cells.push_back(EditedCell(row, c));
    return r;
}

std::vector<GridLine> GridRecord::VectorLines(const GridProjection& p) const {
    std::vector<GridLine> lines;
    if (rows <= 0 || columns <= 0) return lines;
    int64_t lonSpan = static_cast<int64_t>(east) - west;
    if (east <= west) lonSpan += kFullTurn;
    const double lonStep = columns > 1 ? static_cast<double>(lonSpan) / (columns - 1) : 0.0;
    const double latStep =
        rows > 1 ? static_cast<double>(static_cast<int64_t>(north) - south) / (rows - 1) : 0.0;
    // Every (n / 80 + 1)th row and column: 200 rows step by 3, drawing rows 0 to 198, 67 of them,
    // so no axis draws more than 80.
    for (int row = 0; row < rows; row += rows / 80 + 1)
        for (int c = 0; c < columns; c += columns / 80 + 1) {
            // The same projection as ProjectToWindow: longitude from the centre brought into -180
            // to 180 once, then scaled by the cosine factor.
            double lon = (west + static_cast<double>(lonOffset) + c * lonStep) / 360000.0 - p.centreLon;
            if (lon > 180.0) lon -= 360.0;
            if (lon < -180.0) lon += 360.0;
            const double lat = (north + static_cast<double>(latOffset) - row * latStep) / 360000.0;
            const int32_t x = WindowCoordinate(p.originX + p.pixelsPerDegree * lon * p.lonFactor);
            const int32_t y = WindowCoordinate(p.originY - p.pixelsPerDegree * (lat - p.centreLat));
            const vec v = EditedCell(row, c);
            // The length in pixels is the edited range divided by 1.5; the line runs along the
            // bearing, clockwise from north, y taken away because window rows grow downward.
            double length = cells.Item(row, c).Range() / 1.5 * (1.0 + scale / 100.0);
            double a = v.Bearing() * kRadiansPerExactDegree;
            if (std::isnan(length) || !std::isfinite(a)) length = a = 0.0;  // no number: no vector
            lines.push_back({x, y, WindowCoordinate(x + length * std::sin(a)), WindowCoordinate(y - length * std::cos(a))});
        }
    return lines;
}

// ---------------------------------------------------------------- GribGrid

GribGrid::GribGrid() { g_utcOffset = UtcOffsetSeconds(); }

int GribGrid::Load(const std::filesystem::path& path) {
    const auto file = ReadCgf(path);
    // 0 when the file cannot be read; the records then stay as they were.
    return file ? Load(*file) : 0;
}

int GribGrid::Load(const CgfFile& file) {
    // Cleared first, so a file without records leaves an empty grid and returns 0.
    records.clear();
    links.clear();
    if (file.records.empty()) return 0;
    for (const CgfRecord& r : file.records) records.emplace_back(r);
    kind = static_cast<int16_t>(file.kind);
    // Link mode is kept only from version 3 files; others interpolate without links.
    linkMode = file.version == 3 ? file.linkMode : 0;
    // A link belongs to each pair of successive records; any other count cannot be matched to
    // the records, so the default links take its place.
    if (file.links.size() + 1 == file.records.size() && !file.links.empty())
        links = file.links;
    else
        MakeDefaultLinks();
    return 1;
}

// Each link runs from the centre of one record's edited box to the centre of the next one's, so
// linked interpolation follows the boxes' movement. A crossing box has its east moved a turn on
// before the mean: west 170°, east -170° gives 180° before folding.
void GribGrid::MakeDefaultLinks() {
    links.clear();
    const auto centre = [](const GridRecord& r, int32_t* lat, int32_t* lon) {
        int32_t b[4];
        r.GetBounds(b);
        int64_t e = b[2];
        if (b[2] < b[0]) e += kFullTurn;
        *lat = static_cast<int32_t>((static_cast<int64_t>(b[1]) + b[3]) / 2);
        *lon = Fold((static_cast<int64_t>(b[0]) + e) / 2);
    };
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        GridLink l;
        centre(records[i], &l.lat0, &l.lon0);
        centre(records[i + 1], &l.lat1, &l.lon1);
        links.push_back(l);
    }
}

int GribGrid::ValueAt(int64_t time, int32_t longitude, int32_t latitude, vec* out) const {
    if (records.empty()) return kGridOutside;
    if (records.size() == 1) return records[0].ValueAt(longitude, latitude, out);
    // Records are taken as ordered by effective time; j becomes the first whose time is not before
    // the query.
    if (time < records[0].EffectiveTime()) return kGridBeforeFirst;
    std::size_t j = 1;
    while (j < records.size() && records[j].EffectiveTime() < time) ++j;
    if (j == records.size()) return kGridAfterLast;
    const std::size_t i = j - 1;
    const int64_t ti = records[i].EffectiveTime(), tj = records[j].EffectiveTime();
    if (ti == time) return records[i].ValueAt(longitude, latitude, out);
    // After the exact match above ti < time <= tj, so tj - ti is never 0 and d lies in (0, 1]: ti
    // 0, tj 3 h, time 1 h gives d = 1/3.
    const double d = static_cast<double>(time - ti) / static_cast<double>(tj - ti);
    vec a, b;
    int sa, sb;
    if (linkMode == 0 || i >= links.size()) {
        sa = records[i].ValueAt(longitude, latitude, &a);
        sb = records[j].ValueAt(longitude, latitude, &b);
    } else {
        // The link's point moves from its start at d = 0 to its end at d = 1, the longitude change
        // folded first; the query's offset u from that point is looked up at the same offset from
        // the start in the earlier record and from the end in the later one, so a field moving
        // with the link is followed.
        const GridLink& l = links[i];
        position p;
        p.SetLat(static_cast<int32_t>(l.lat0 + (static_cast<int64_t>(l.lat1) - l.lat0) * d));
        p.SetLon(Fold(l.lon0 + static_cast<int64_t>(
                                   Fold(static_cast<int64_t>(l.lon1) - l.lon0) * d)));
        const vec u = position(latitude, longitude) - p;
        const position from = position(l.lat0, l.lon0) + u;
        const position to = position(l.lat1, l.lon1) + u;
        sa = records[i].ValueAt(from.Lon(), from.Lat(), &a);
        sb = records[j].ValueAt(to.Lon(), to.Lat(), &b);
    }
    if (sa == kGridOutside || sb == kGridOutside) return kGridOutside;
    // A record without data here is left out: the other one's value stands alone, unless its
    // weight is 0.
    if (sa == kGridNoData || sb == kGridNoData) {
        // d is never 0 here, so a record without data is dropped; at d = 1 the earlier record has
        // no weight, and if the later one lacks data the point has none.
        const bool useA = sa == kGridOk && d < 1.0, useB = sb == kGridOk && d > 0.0;
        if (!useA && !useB) {
            *out = NoDataValue();
            return kGridNoData;
        }
        *out = useA ? a : b;
        return kGridOk;
    }
    // Speed mixes linearly and direction turns the short way: 350° to 10° at d = 0.5 gives 350 +
    // 0.5 × 20 = 360, brought to 0.
    const double speed = a.Range() + (b.Range() - a.Range()) * d;
    const double direction = a.Bearing() + d * Normalise180(b.Bearing() - a.Bearing());
    *out = vec(static_cast<float>(speed), NormaliseBearing(direction));
    return kGridOk;
}

vec GribGrid::ValueAtRecord(int index, const position& at) const {
    vec v;
    // No such record or a point outside gives a default vec; a point inside without data gives
    // NoDataValue().
    if (IsInsideRecord(index, at, &v) == 0) return vec();
    return v;
}

int GribGrid::IsInsideRecord(int index, const position& at, vec* out) const {
    // A point inside counts even where ValueAt finds no data there.
    return HasRecord(index) && Record(index).ValueAt(at.Lon(), at.Lat(), out) != kGridOutside ? 1 : 0;
}

int GribGrid::RecordAtTime(int64_t time) const {
    // The first record whose effective time equals the time exactly; -1 when none does.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].EffectiveTime() == time) return static_cast<int>(i);
    return -1;
}

bool GribGrid::GetPoint(int record, int n, position* at, vec* value) const {
    return HasRecord(record) && Record(record).GetPoint(n, at, value);
}

void GribGrid::GetSize(int record, int* columns, int* rows) const {
    *columns = HasRecord(record) ? Record(record).columns : 0;
    *rows = HasRecord(record) ? Record(record).rows : 0;
}

std::vector<std::string> GribGrid::TimeList() const {
    std::vector<std::string> out;
    char line[64];
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Numbers count from 1, padded to two places.
        CSnprintf(line, sizeof line, "%2d %s", static_cast<int>(i + 1), records[i].TimeText().c_str());
        out.emplace_back(line);
    }
    return out;
}

std::vector<std::string> GribGrid::IntervalList() const {
    std::vector<std::string> out;
    char line[80];
    // One line per pair of successive records, the same pairs the links cover.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        CSnprintf(line, sizeof line, "%2d %s - %s", static_cast<int>(i + 1),
                  records[i].TimeText().c_str(), records[i + 1].TimeText().c_str());
        out.emplace_back(line);
    }
    return out;
}

std::vector<std::array<int32_t, 4>> GribGrid::GetBoundsList() const {
    std::vector<std::array<int32_t, 4>> out(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) records[i].GetBounds(out[i].data());
    return out;
}

namespace {

// A record's time offset moved by `by` seconds, held within the +-2,000,000,000 s an edited time
// can carry: a file's times may lie decades apart, and no neighbour is pushed past that.
int32_t MovedOffset(int32_t offset, int64_t by) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(offset) + by, -2000000000, 2000000000));
}

}  // namespace

// Time is edited first, then offsets, then rotation and scale, each group on this record or, with
// its own All flag, on every record.
void GribGrid::ApplyEdit(int index, int flags, const GridEdit& edit) {
    if (!HasRecord(index)) return;
    const auto at = static_cast<std::size_t>(index);
    if (flags & kEditTime) {
        const int32_t old = records[at].timeOffset;
        records[at].SetEdit(kEditTime, edit);
        const int32_t now = records[at].timeOffset;
        if (flags & kEditTimeAll) {
            // Every record gets the new offset itself, not the change.
            for (auto& r : records) r.timeOffset = now;
        } else if (now > old) {
            // Moved later: each following record is pushed to at least 3600 s after its
            // predecessor, walking forward so pushes carry on. Records at 0, 3 and 6 h with the
            // first set 4 h on: the second goes to 5 h, the third stays at 6 h.
            for (std::size_t k = at + 1; k < records.size(); ++k) {
                const int64_t want = records[k - 1].EffectiveTime() + 3600;
                if (records[k].EffectiveTime() < want)
                    records[k].timeOffset =
                        MovedOffset(records[k].timeOffset, want - records[k].EffectiveTime());
            }
        } else if (now < old) {
            // Moved earlier: each preceding record is pulled back to at least 3600 s before its
            // successor, walking backward.
            for (std::size_t k = at; k-- > 0;) {
                const int64_t want = records[k + 1].EffectiveTime() - 3600;
                if (records[k].EffectiveTime() > want)
                    records[k].timeOffset =
                        MovedOffset(records[k].timeOffset, want - records[k].EffectiveTime());
            }
        }
    }
    const int offsets = flags & (kEditLatitude | kEditLongitude);
    if (offsets != 0) {
        if (flags & kEditOffsetsAll)
            for (auto& r : records) r.SetEdit(offsets, edit);
        else
            records[at].SetEdit(offsets, edit);
    }
    const int turnScale = flags & (kEditRotation | kEditScale);
    if (turnScale != 0) {
        if (flags & kEditTurnScaleAll)
            for (auto& r : records) r.SetEdit(turnScale, edit);
        else
            records[at].SetEdit(turnScale, edit);
    }
}

// A version 3 file of kind kCgfKindWind with the link mode and links as they stand and every
// record with its edits baked in.
CgfFile GribGrid::ToCgf() const {
    CgfFile f;
    f.version = 3;
    f.kind = kCgfKindWind;
    f.linkMode = linkMode;
    f.links = links;
    for (const auto& r : records) f.records.push_back(r.Edited());
    return f;
}

bool GribGrid::Save(const std::filesystem::path& path, std::string* why) const {
    return WriteCgf(path, ToCgf(), why);
}
