/*
 * Tests GribMessage's CutMessage and WriteCut, which cut a rectangle from an unpacked message's
 * grid into a new message. Each cut is checked by reading it back with ReadAll, by byte comparison
 * with the cut of a hand-folded area, and, where ecCodes tools are installed, against the grid
 * keys and point values ecCodes reads. SectionLengths walks the output's section headers so every
 * length can be checked as even. SourcePoint maps a position back to a source row and column so a
 * cut value can be matched with its source. FiveDegreeGlobe gives each point its own number as its
 * value, so a value tells which source point it came from.
 */
#include <cmath>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "GribMessage.h"
#include "GribTestUtil.h"

namespace {

// Edges in degrees: left is the western longitude and top the northern latitude; the steps are the
// thinning passed to CutMessage.
struct Area {
    float left, top, right, bottom;
    int latStep, lonStep;
};

std::unique_ptr<GribMessage> ReadBack(const std::vector<std::uint8_t>& octets)
{
    // Fails the test unless exactly one message reads back, and returns null when none does so
    // callers can check before use.
    auto list = ReadAll(TempFile(octets, "cut.grb"), GribTool::Trim);
    EXPECT_EQ(1u, list.size());
    return list.empty() ? nullptr : std::move(list[0]);
}

// The section lengths of a message written by the cutter, in order.
std::vector<std::uint32_t> SectionLengths(const std::vector<std::uint8_t>& o)
{
    // A 3-octet big-endian length; each octet is promoted to int before the shift.
    auto u3 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(o[at] << 16 | o[at + 1] << 8 | o[at + 2]);
    };
    // The first entry is the whole message's length from the indicator section, which is 8 octets
    // long.
    std::vector<std::uint32_t> lengths{u3(4)};
    std::size_t at = 8;
    // Bit 0x40 of the product section's flag octet says a bit-map section follows, giving four
    // sections to walk instead of three.
    const bool withMap = (o[at + 7] & 0x40) != 0;
    for (int k = 0; k < (withMap ? 4 : 3); ++k) {
        // Each section starts with its own length, so the next one begins that many octets on.
        lengths.push_back(u3(at));
        at += u3(at);
    }
    return lengths;
}

// Source row and column of a position on a message's grid.
std::pair<int, int> SourcePoint(const GribMessage& m, double lat, double lon)
{
    float west, north, east, south;
    m.GetBounds(west, north, east, south);
    // Increments are in millidegrees, and rows count south from the northern edge.
    const int row = static_cast<int>(std::lround((north - lat) / (m.Dj() / 1000.0)));
    // Adding 720 keeps fmod's argument positive west of the western edge: for west 170 and lon
    // -175, -175 - 170 + 720 = 375, fmod gives 15, and 15 / 5 is column 3.
    const int col = static_cast<int>(
        std::lround(std::fmod(lon - west + 720.0, 360.0) / (m.Di() / 1000.0)));
    return {row, col};
}

// A global 5 degree grid (longitudes 0 to 355, latitudes 90 to -90), value = point number.
MessageLayout FiveDegreeGlobe()
{
    MessageLayout five;
    five.ni = 72;
    five.nj = 37;
    five.la1 = 90000;
    five.la2 = -90000;
    five.lo1 = 0;
    five.lo2 = 355000;
    five.di = five.dj = 5000;
    // 12 bits hold point numbers up to 72 × 37 - 1 = 2663.
    five.bits = 12;
    five.packed.resize(72 * 37);
    // Point k is row k / 72, column k % 72.
    for (std::size_t k = 0; k < five.packed.size(); ++k)
        five.packed[k] = static_cast<std::uint32_t>(k);
    return five;
}

} // namespace

TEST(GribCut, FullExtentReproducesTheGridScannedWestToEastNorthToSouth)
{
    // Fixtures with different scans, bit maps and scales; a full-extent cut must give each grid
    // back scanned west to east and north to south.
    for (const char* name : {"scan.grb", "bitmap.grb", "scales.grb"}) {
        const auto list = ReadAll(Fixture(name), GribTool::Trim);
        for (const auto& m : list) {
            SCOPED_TRACE(std::string(name) + " mode " + std::to_string(m->ScanningMode()));
            float west, north, east, south;
            m->GetBounds(west, north, east, south);
            // Steps of 0 keep every point.
            const auto cut = m->CutMessage(west, north, east, south, 0, 0);
            ASSERT_TRUE(cut);
            const auto q = ReadBack(*cut);
            ASSERT_TRUE(q && q->IsUnpacked());
            EXPECT_EQ(0, q->ScanningMode());
            EXPECT_EQ(m->Ni(), q->Ni());
            EXPECT_EQ(m->Nj(), q->Nj());
            EXPECT_EQ(std::lround(north * 1000), q->La1()); // the northern edge first
            EXPECT_EQ(std::lround(south * 1000), q->La2());
            EXPECT_EQ(m->Di(), q->Di());
            EXPECT_EQ(m->Dj(), q->Dj());
            EXPECT_EQ(m->HasBitmap(), q->HasBitmap());
            EXPECT_EQ(m->BitsPerValue(), q->BitsPerValue());
            EXPECT_EQ(m->DecimalScale(), q->DecimalScale());
            EXPECT_EQ(m->BinaryScale(), q->BinaryScale());
            EXPECT_EQ(m->Parameter(), q->Parameter());
            for (int r = 0; r < m->Rows(); ++r) {
                for (int c = 0; c < m->Columns(); ++c) {
                    // Compared by row and column, so reordering the rows north first must keep
                    // each value at its place.
                    EXPECT_EQ(m->Present(r, c), q->Present(r, c));
                    EXPECT_FLOAT_EQ(m->Value(r, c), q->Value(r, c));
                }
            }
            // Every section, and the message as a whole, must have an even length.
            for (std::uint32_t length : SectionLengths(*cut))
                EXPECT_EQ(0u, length % 2) << length;
        }
    }
}

TEST(GribCut, EccodesReadsCutsWithTheExpectedGridAndValues)
{
    if (!HaveEccodes())
        GTEST_SKIP() << "ecCodes tools not installed";
    struct Case {
        const char* name;
        const char* file;
        int message; // in file order, from 1
        Area area;
        // Ni Nj La1 Lo1 La2 Lo2 Di Dj (millidegrees) as ecCodes reads them
        std::vector<int> grid;
    };
    // Edges between grid lines widen outward to the next line: -45 to 35 on the 30-degree grid
    // becomes -60 to 60, 5 columns. A step of 1 keeps every second point, so the thinned case gets
    // 60-degree increments: 6 columns from 0 to 300 and 3 rows.
    const Case kCases[] = {
        {"across the seam of a global grid", "global.grb", 1, {-45, 35, 45, -35, 0, 0},
         {5, 5, 60000, -60000, -60000, 60000, 30000, 30000}},
        {"across the seam with absent points", "global.grb", 2, {-45, 35, 45, -35, 0, 0},
         {5, 5, 60000, -60000, -60000, 60000, 30000, 30000}},
        {"thinned", "global.grb", 1, {0, 60, -90, -60, 1, 1},
         {6, 3, 60000, 0, -60000, -60000, 60000, 60000}},
        {"single point", "global.grb", 1, {30, 0, 30, 0, 0, 0},
         {1, 1, 0, 30000, 0, 30000, 30000, 30000}},
        {"south of the grid limited to its last row", "global.grb", 2, {90, 0, 150, -80, 0, 0},
         {3, 3, 0, 90000, -60000, 150000, 30000, 30000}},
        {"single row", "global.grb", 1, {-30, 30, 60, 30, 0, 0},
         {4, 1, 30000, -30000, 30000, 60000, 30000, 30000}},
        {"regional grid across 180, edges between grid lines", "wind.grb", 1,
         {176, -31, 179, -36, 0, 0}, {2, 3, -30000, 175000, -40000, -180000, 5000, 5000}},
        {"regional grid, area reaching west of it", "wind.grb", 2, {160, -29, 178, -50, 0, 0},
         {3, 3, -30000, 170000, -40000, -180000, 5000, 5000}},
        {"south-to-north source", "wind.grb", 10, {170, -30, -175, -40, 0, 0},
         {4, 3, -30000, 170000, -40000, -175000, 5000, 5000}},
    };
    const std::string keys = "Ni,Nj,latitudeOfFirstGridPoint,longitudeOfFirstGridPoint,"
                             "latitudeOfLastGridPoint,longitudeOfLastGridPoint,"
                             "iDirectionIncrement,jDirectionIncrement,scanningMode";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The source in file order.
        std::FILE* f = std::fopen(Fixture(c.file).c_str(), "rb");
        GribMessage source(GribTool::Trim);
        // Reads messages in turn up to the wanted one, counting from 1.
        for (int n = 0; n < c.message; ++n) {
            ASSERT_TRUE(GribMessage::FindNext(f, GribTool::Trim));
            ASSERT_EQ(kGribOk, source.Read(f));
        }
        std::fclose(f);
        // CutMessage works from unpacked values.
        ASSERT_EQ(kGribOk, source.Unpack());

        const Area& a = c.area;
        const auto cut = source.CutMessage(a.left, a.top, a.right, a.bottom, a.latStep, a.lonStep);
        ASSERT_TRUE(cut);
        const auto file = TempFile(*cut, "cut.grb");

        std::vector<std::string> expected;
        for (int v : c.grid)
            expected.push_back(std::to_string(v));
        // Each cut must have scanning mode 0.
        expected.push_back("0");
        EXPECT_EQ(expected, EccodesKeys(file, 1, keys));

        const auto points = EccodesPoints(file, 1);
        // ecCodes lists one point per grid point, Ni × Nj in all.
        ASSERT_EQ(static_cast<std::size_t>(c.grid[0] * c.grid[1]), points.size());
        const auto back = ReadBack(*cut);
        ASSERT_TRUE(back && back->IsUnpacked());
        for (std::size_t k = 0; k < points.size(); ++k) {
            const auto& p = points[k];
            // Every point ecCodes reports must fall on the source grid, found from its latitude
            // and longitude.
            const auto [row, col] = SourcePoint(source, p.lat, p.lon);
            ASSERT_TRUE(row >= 0 && row < source.Rows() && col >= 0 && col < source.Columns())
                << p.lat << " " << p.lon;
            // Points are numbered row by row from the north-west, so point k is row k / Ni, column
            // k % Ni of the read-back cut.
            const int qr = static_cast<int>(k) / c.grid[0];
            const int qc = static_cast<int>(k) % c.grid[0];
            // ecCodes gives no value for an absent point, and presence must match both the source
            // and the read-back cut.
            EXPECT_EQ(source.Present(row, col), p.value.has_value()) << p.lat << " " << p.lon;
            EXPECT_EQ(source.Present(row, col), back->Present(qr, qc));
            if (p.value) {
                EXPECT_NEAR(source.Value(row, col), *p.value, 1e-4) << p.lat << " " << p.lon;
                EXPECT_FLOAT_EQ(source.Value(row, col), back->Value(qr, qc));
            }
        }
        for (std::uint32_t length : SectionLengths(*cut))
            EXPECT_EQ(0u, length % 2) << length;
    }
}

TEST(GribCut, CutOfABitMappedGridPacksOnlyPresentPoints)
{
    const auto list = ReadAll(Fixture("global.grb"), GribTool::Trim);
    ASSERT_EQ(2u, list.size());
    const GribMessage& mapped = *list[1];
    // Rows 60 and 30, columns 300 to 0 across the seam: one absent point (row 0, column 11).
    const auto cut = mapped.CutMessage(-60, 60, 0, 30, 0, 0);
    ASSERT_TRUE(cut);
    const auto lengths = SectionLengths(*cut);
    ASSERT_EQ(5u, lengths.size());
    // 3 x 2 points, one absent: 5 values of 10 bits = 50 bits in 7 octets (11 + 7 is already
    // even); the map of 6 bits takes 1 octet, 2 with the padding that makes it even.
    EXPECT_EQ(11u + 7u, lengths[4]);
    EXPECT_EQ(6u + 2u, lengths[3]);
    const auto back = ReadBack(*cut);
    ASSERT_TRUE(back && back->IsUnpacked());
    // Columns 300, 330 and 0 of rows 60 and 30.
    EXPECT_FLOAT_EQ(10.0f, back->Value(0, 0));
    EXPECT_FALSE(back->Present(0, 1));
    EXPECT_FLOAT_EQ(0.0f, back->Value(0, 2));
    EXPECT_FLOAT_EQ(110.0f, back->Value(1, 0));
    EXPECT_FLOAT_EQ(111.0f, back->Value(1, 1));
    EXPECT_FLOAT_EQ(100.0f, back->Value(1, 2));
}

TEST(GribCut, GlobalGridGivingTheSeamTwiceWrapsWithoutShifting)
{
    // 13 columns from 0 to 360 east: the first and last are the same meridian.
    MessageLayout layout;
    layout.ni = 13;
    layout.nj = 1;
    layout.lo1 = 0;
    layout.lo2 = 360000;
    layout.la1 = layout.la2 = 0;
    layout.di = 30000;
    // The last value repeats the first, since both stand on meridian 0.
    layout.packed = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
    const auto list = ReadAll(TempFile(BuildMessage(layout)), GribTool::Trim);
    ASSERT_EQ(1u, list.size());
    const auto cut = list[0]->CutMessage(-45, 0, 45, 0, 0, 0);
    ASSERT_TRUE(cut);
    const auto back = ReadBack(*cut);
    ASSERT_TRUE(back && back->IsUnpacked());
    // -45 and 45 widen to -60 and 60: 5 columns 30 degrees apart.
    ASSERT_EQ(5, back->Ni());
    EXPECT_EQ(-60000, back->Lo1());
    // Meridians 300, 330, 0, 30, 60.
    const float expected[] = {10, 11, 0, 1, 2};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(expected[c], back->Value(0, c)) << c;
}

TEST(GribCut, SourceWithoutIncrementsGivesCutWithoutIncrements)
{
    MessageLayout layout;
    // Flags of 0 with di and dj at 65535: the source states no increments, and the cut must keep
    // them so.
    layout.resolutionFlags = 0;
    layout.di = layout.dj = 65535;
    layout.ni = 4;
    layout.nj = 2;
    // 4 columns up to 3000 millidegrees stand 1 degree apart, at 0, 1, 2 and 3.
    layout.lo2 = 3000;
    layout.packed = {1, 2, 3, 4, 5, 6, 7, 8};
    auto list = ReadAll(TempFile(BuildMessage(layout)), GribTool::Viewer);
    ASSERT_EQ(1u, list.size());
    // Longitudes 1 to 2 take columns 1 and 2, so Lo1 is 1000 and Lo2 2000; cut point (0, 0) is
    // source point 1, value 2, and (1, 1) is source point 4 + 2 = 6, value 7.
    const auto cut = list[0]->CutMessage(1, 1, 2, 0, 0, 0);
    ASSERT_TRUE(cut);
    auto back = ReadAll(TempFile(*cut), GribTool::Viewer);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(65535, back[0]->Di());
    EXPECT_EQ(65535, back[0]->Dj());
    EXPECT_EQ(2, back[0]->Ni());
    EXPECT_EQ(1000, back[0]->Lo1());
    EXPECT_EQ(2000, back[0]->Lo2());
    EXPECT_EQ(2.0f, back[0]->Value(0, 0));
    EXPECT_EQ(7.0f, back[0]->Value(1, 1));
}

TEST(GribCut, RefusesWhatCannotBeCut)
{
    const auto wind = ReadAll(Fixture("wind.grb"), GribTool::Trim);
    const GribMessage& regional = *wind[0]; // 170 to -175 east, -30 to -40 north
    MessageLayout zeroStep;
    zeroStep.di = 0;
    const auto zero = ReadAll(TempFile(BuildMessage(zeroStep)), GribTool::Trim);
    MessageLayout notUnpackable;
    notUnpackable.packed = {1, 2, 3, 4, 5, 6, 7}; // one value too many
    const auto bad = ReadAll(TempFile(BuildMessage(notUnpackable)), GribTool::Trim);
    ASSERT_FALSE(bad[0]->IsUnpacked());
    const struct {
        const char* name;
        const GribMessage& m;
        // Steps must lie from 0 to 3, edges must be finite, and the area must meet the grid.
        Area area;
    } kCases[] = {
        {"area north of the grid", regional, {170, 10, 180, -20, 0, 0}},
        {"area south of the grid", regional, {170, -50, 180, -60, 0, 0}},
        {"area east of a regional grid", regional, {-100, -30, -90, -40, 0, 0}},
        {"step beyond 3", regional, {170, -30, 180, -40, 4, 0}},
        {"negative step", regional, {170, -30, 180, -40, 0, -1}},
        {"zero increment", *zero[0], {0, 1, 2, 0, 0, 0}},
        {"message that did not unpack", *bad[0], {0, 1, 2, 0, 0, 0}},
        {"not-a-number edge", regional, {std::nanf(""), -30, 180, -40, 0, 0}},
        {"infinite edge", regional, {170, -30, 180, -INFINITY, 0, 0}},
    };
    for (const auto& c : kCases) {
        const Area& a = c.area;
        EXPECT_FALSE(c.m.CutMessage(a.left, a.top, a.right, a.bottom, a.latStep, a.lonStep))
            << c.name;
        // A refused cut must also write nothing through WriteCut: the temporary file stays at
        // position 0.
        std::FILE* f = std::tmpfile();
        EXPECT_FALSE(c.m.WriteCut(f, a.left, a.top, a.right, a.bottom, a.latStep, a.lonStep));
        EXPECT_EQ(0L, std::ftell(f)) << c.name;
        std::fclose(f);
    }
}

TEST(GribCut, AreasTurnsAwayFromTheGridCutLikeTheAreaFoldedByHand)
{
    const auto fiveList = ReadAll(TempFile(BuildMessage(FiveDegreeGlobe())), GribTool::Trim);
    const auto global = ReadAll(Fixture("global.grb"), GribTool::Trim); // 30 degrees, 2 fields
    const auto wind = ReadAll(Fixture("wind.grb"), GribTool::Trim); // 170 to -175 east
    ASSERT_EQ(1u, fiveList.size());
    ASSERT_EQ(2u, global.size());
    // Each area differs from its folded form by whole turns: -400 + 360 = -40, and -1090 + 3 × 360
    // = -10. An area wider than a turn, -725 to 725, becomes -5 to 355, and latitudes beyond the
    // poles become 90 and -90.
    const struct {
        const char* name;
        const GribMessage& m;
        Area area;
        Area folded;
    } kCases[] = {
        {"one turn west", *fiveList[0], {-400, 50, -390, 40, 0, 0}, {-40, 50, -30, 40, 0, 0}},
        {"three turns west", *fiveList[0], {-1090, 20, -1050, -20, 1, 2},
         {-10, 20, 30, -20, 1, 2}},
        {"across the seam a turn west", *fiveList[0], {-370, 10, -350, 0, 0, 0},
         {-10, 10, 10, 0, 0, 0}},
        {"one turn east", *fiveList[0], {400, 60, 430, 30, 0, 0}, {40, 60, 70, 30, 0, 0}},
        {"three turns east", *fiveList[0], {1120, 60, 1190, 30, 0, 1}, {40, 60, 110, 30, 0, 1}},
        {"wider than a turn", *fiveList[0], {-725, 10, 725, 0, 0, 0}, {-5, 10, 355, 0, 0, 0}},
        {"latitudes beyond the poles", *fiveList[0], {0, 1e30f, 30, -1e30f, 3, 0},
         {0, 90, 30, -90, 3, 0}},
        {"30 degrees, two turns west", *global[0], {-780, 60, -690, 0, 0, 0},
         {-60, 60, 30, 0, 0, 0}},
        {"bit map, two turns west", *global[1], {-780, 60, -690, 0, 0, 0},
         {-60, 60, 30, 0, 0, 0}},
        {"regional grid, two turns west", *wind[0], {-550, -30, -545, -40, 0, 0},
         {170, -30, 175, -40, 0, 0}},
        {"regional grid, a turn east", *wind[0], {530, -30, 540, -40, 0, 0},
         {170, -30, 180, -40, 0, 0}},
    };
    for (const auto& c : kCases) {
        const Area& a = c.area;
        const Area& f = c.folded;
        const auto cut = c.m.CutMessage(a.left, a.top, a.right, a.bottom, a.latStep, a.lonStep);
        const auto byHand =
            c.m.CutMessage(f.left, f.top, f.right, f.bottom, f.latStep, f.lonStep);
        ASSERT_TRUE(byHand) << c.name;
        ASSERT_TRUE(cut) << c.name;
        // The two cuts must be equal byte for byte.
        EXPECT_EQ(*byHand, *cut) << c.name;
    }
    // And the folded area itself: one turn west of the 5 degree grid is 320 to 330 east, rows
    // 50 to 40 north (rows 8 to 10, columns 64 to 66).
    const auto back = ReadBack(*fiveList[0]->CutMessage(-400, 50, -390, 40, 0, 0));
    ASSERT_TRUE(back && back->IsUnpacked());
    ASSERT_EQ(3, back->Ni());
    ASSERT_EQ(3, back->Nj());
    EXPECT_EQ(-40000, back->Lo1());
    EXPECT_EQ(50000, back->La1());
    // Values are point numbers, row × 72 + column, so the corners read 8 × 72 + 64 = 640 and 10 ×
    // 72 + 66 = 786.
    EXPECT_EQ(8.0f * 72 + 64, back->Value(0, 0));
    EXPECT_EQ(10.0f * 72 + 66, back->Value(2, 2));
}

// An area a little wider than a turn and off the lattice takes one turn of columns: one more
// would span more than a turn, which the reader refuses.
TEST(GribCut, AnAreaWiderThanATurnCutsOneTurnThatReadsBack)
{
    const auto list = ReadAll(TempFile(BuildMessage(FiveDegreeGlobe())), GribTool::Trim);
    ASSERT_EQ(1u, list.size());
    // -3 to 358 spans 361 degrees; 2 to 367 spans 365 with lon step 1, every second column, 10
    // degrees apart.
    for (const Area& a : {Area{-3, 10, 358, 0, 0, 0}, Area{2, 10, 367, 0, 0, 1}}) {
        const auto cut = list[0]->CutMessage(a.left, a.top, a.right, a.bottom, a.latStep,
                                             a.lonStep);
        ASSERT_TRUE(cut) << a.left;
        const auto back = ReadBack(*cut);
        ASSERT_TRUE(back && back->IsUnpacked()) << a.left;
        // Exactly one turn: with step 0, 73 columns 5 degrees apart give 72 × 5000 = 360000.
        EXPECT_EQ(360000, (back->Ni() - 1) * back->Di()) << a.left;
        // West to east from the first column: the same meridian at both ends.
        EXPECT_EQ(back->Value(0, 0), back->Value(0, back->Ni() - 1)) << a.left;
    }
}

TEST(GribCut, WriteCutAppendsAtTheFilePosition)
{
    const auto list = ReadAll(Fixture("global.grb"), GribTool::Trim);
    // The file begins with one stray byte, and append mode writes after it.
    const auto path = TempFile({'x'}, "appended.grb");
    std::FILE* f = std::fopen(path.c_str(), "ab");
    // Each call writes one message at the file's current position.
    ASSERT_TRUE(list[0]->WriteCut(f, 0, 60, 90, 0, 0, 0));
    ASSERT_TRUE(list[1]->WriteCut(f, 0, 60, 90, 0, 0, 0));
    std::fclose(f);
    // ReadAll still finds both cut messages after the leading byte.
    const auto back = ReadAll(path, GribTool::Trim);
    ASSERT_EQ(2u, back.size());
    EXPECT_FALSE(back[1]->Present(2, 0)); // 9999 at row 2 column 0 of the second field
}
