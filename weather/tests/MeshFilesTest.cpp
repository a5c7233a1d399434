/*
 * These tests cover the mesh file formats and the grid built from a triangulated wind mesh. Node
 * files must format and parse back byte for byte, and damaged node images are checked for their
 * status and what they still yield. A MeshGrid built from a MeshTriangulation is checked for its
 * extent, for values that match direct interpolation, and for refusing meshes without area. Grids
 * are saved as records through SaveGridRecord, new or appended, and read back through GribGrid and
 * ReadCgf to compare points and values. Date and time texts are also turned into record times.
 */
#include "MeshFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

#include "GribGrid.h"
#include "MeshTriangulation.h"
#include "TestSupport.h"

namespace {

// Degrees become integer position units by multiplying by kDeg and rounding to the nearest unit.
// The screen fields are derived from serial so that each node carries distinct values for the
// round trip to compare; serial 0 gives both as zero.
MeshNode Node(double lat, double lon, float speed, float direction, int serial = 0) {
    MeshNode n;
    n.pos = position(static_cast<int32_t>(std::lround(lat * kDeg)), static_cast<int32_t>(std::lround(lon * kDeg)));
    n.speed = speed;
    n.direction = direction;
    n.serial = serial;
    n.screenX = serial * 10;
    n.screenY = -serial;
    return n;
}

// Every grid test builds its triangulation through this helper. Init sizes the triangulation for
// the node count before SetNode fills each index, and then Build, BuildTree and Compact run in
// that order, all before MeshGrid::Build reads it.
void Triangulate(MeshTriangulation& t, const std::vector<MeshNode>& nodes) {
    t.Init(static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) t.SetNode(static_cast<int>(i), nodes[i]);
    t.Build();
    t.BuildTree();
    t.Compact();
}

// A wind mesh over 59 to 60.5 N, 20 to 22.5 E.
std::vector<MeshNode> WindMesh() {
    // The first four nodes are the corners of the box and the fifth lies inside it. Speeds run
    // from 8 to 14, which the bounds checked on an interpolated value later rely on.
    return {Node(59, 20, 10, 200, 1), Node(59, 22.5, 14, 220, 2), Node(60.5, 20, 8, 180, 3),
            Node(60.5, 22.5, 12, 250, 4), Node(59.8, 21.3, 11, 210, 5)};
}

}  // namespace

TEST(MeshFilesTest, NodeFilesRoundTrip) {
    const std::vector<MeshNode> nodes = WindMesh();
    const std::string image = FormatNodeFile(1, nodes);
    // The image is a 6-byte header, then 52 bytes per node, then 2 trailing bytes. For five nodes
    // that is 6 + 260 + 2 = 268 bytes.
    ASSERT_EQ(image.size(), 6u + 52u * nodes.size() + 2u);
    int16_t count;
    // The node count is the header's first two bytes, read as a raw int16 in host byte order.
    std::memcpy(&count, image.data(), 2);
    EXPECT_EQ(count, 5);
    const NodeFileContents read = ParseNodeFile(image);
    EXPECT_EQ(read.status, NodeFileContents::kRead);
    EXPECT_EQ(read.gridType.value_or(-1), 1);
    ASSERT_EQ(read.nodes.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(read.nodes[i].pos, nodes[i].pos);
        EXPECT_EQ(read.nodes[i].speed, nodes[i].speed);
        EXPECT_EQ(read.nodes[i].direction, nodes[i].direction);
        EXPECT_EQ(read.nodes[i].serial, nodes[i].serial);
        EXPECT_EQ(read.nodes[i].screenX, nodes[i].screenX);
        EXPECT_EQ(read.nodes[i].screenY, nodes[i].screenY);
    }
    // Formatting the parsed nodes again must give the same image, so no field is lost or altered
    // on the way through.
    EXPECT_EQ(FormatNodeFile(1, read.nodes), image);
}

TEST(MeshFilesTest, BadNodeFiles) {
    const std::string good = FormatNodeFile(0, WindMesh());
    std::string badEnd = good;
    // Zeroing the last byte spoils the terminator while keeping the length right.
    badEnd[badEnd.size() - 1] = 0;
    // A gridType of -1 means no grid type was read, matching value_or(-1) below. A file cut inside
    // a node or at its terminator still yields its grid type, but no nodes. One cut inside the
    // 6-byte header yields neither.
    struct Case {
        const char* name;
        std::string bytes;
        NodeFileContents::Status status;
        int gridType;
        std::size_t nodes;
    } cases[] = {
        {"a terminator that is not 7777", badEnd, NodeFileContents::kBadFile, 0, 0},
        {"ends before its terminator", good.substr(0, good.size() - 1), NodeFileContents::kBadFile, 0, 0},
        {"ends inside a node", good.substr(0, 40), NodeFileContents::kBadFile, 0, 0},
        {"ends inside its header", good.substr(0, 5), NodeFileContents::kBadFile, -1, 0},
        {"count 0 reads nothing more, the grid type is taken", FormatNodeFile(1, {}).substr(0, 6),
         NodeFileContents::kRead, 1, 0},
        {"a negative count reads no nodes", std::string("\xff\xff\x01\x00\x00\x00", 6), NodeFileContents::kRead, 1, 0},
    };
    for (const auto& c : cases) {
        const NodeFileContents read = ParseNodeFile(c.bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.gridType.value_or(-1), c.gridType) << c.name;
        EXPECT_EQ(read.nodes.size(), c.nodes) << c.name;
    }
}

// The west to east span of 2.5 degrees at a 1-degree resolution rounds up to 3 steps, giving 4
// columns and an east edge of 23. The 1.5-degree span from south to north takes 2 steps, giving 3
// rows from 60.5 down to 58.5. Point(1, 2) is one row below north and two columns east of west:
// 59.5 N, 22 E.
TEST(MeshFilesTest, TwoAndAHalfStepsGiveFourColumns) {
    // Nodes 2.5 degrees apart west to east and 1.5 south to north, resolution 1 degree.
    MeshTriangulation t;
    Triangulate(t, WindMesh());
    MeshGrid grid(1.0f);
    ASSERT_TRUE(grid.Build(t));
    EXPECT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.West(), 20 * kDeg);
    EXPECT_EQ(grid.East(), 23 * kDeg) << "three steps east of west";
    EXPECT_EQ(grid.North(), static_cast<int32_t>(60.5 * kDeg));
    EXPECT_EQ(grid.South(), static_cast<int32_t>(58.5 * kDeg));
    EXPECT_EQ(grid.Point(1, 2), position(static_cast<int32_t>(59.5 * kDeg), 22 * kDeg));
    // Points beyond the nodes take the hull's values; inside, the triangles'.
    vec v;
    // Interpolate takes the longitude before the latitude. The point 21 E, 59.5 N is the grid
    // point at row 1, column 1.
    t.Interpolate(21 * kDeg, static_cast<int32_t>(59.5 * kDeg), &v);
    EXPECT_EQ(grid.Value(1, 1).Range(), v.Range());
    EXPECT_EQ(grid.Value(1, 1).Bearing(), v.Bearing());
    // A resolution of zero, a negative one and 1e-6 each make Build fail and leave the grid with
    // no rows.
    for (float r : {0.0f, -1.0f, 1e-6f}) {
        MeshGrid none(r);
        EXPECT_FALSE(none.Build(t)) << r;
        EXPECT_EQ(none.Rows(), 0) << r;
    }
}

TEST(MeshFilesTest, StepsBeyondTheIntegerRangeWrapOrStop) {
    // A resolution of 1e30 degrees: one step east wraps whole turns off and stays a longitude.
    MeshTriangulation t;
    Triangulate(t, WindMesh());
    // Two columns means only the west edge and one step east of it. That step's longitude must
    // still lie within 180 degrees either side.
    MeshGrid huge(1e30f);
    ASSERT_TRUE(huge.Build(t));
    ASSERT_EQ(huge.Columns(), 2);
    EXPECT_LE(std::abs(huge.Point(0, 1).Lon()), 180 * kDeg);
    // Nodes of a file far past the poles: the rows fall to the latitude range's end, not round it.
    MeshNode top = Node(0, 20, 10, 0, 1), bottom = Node(0, 21, 10, 0, 2), side = Node(0, 22, 10, 0, 3);
    // SetLat puts these two nodes just inside the int32 limits, so stepping a row from north can
    // pass the integer range.
    top.pos.SetLat(INT32_MAX - 5);
    bottom.pos.SetLat(INT32_MIN + 5);
    MeshTriangulation far;
    Triangulate(far, {top, bottom, side});
    MeshGrid grid(10.0f);
    ASSERT_TRUE(grid.Build(far));
    EXPECT_GT(grid.Rows(), 1000);
    // Each row's latitude is at most the one above it, so no row wraps back to the north.
    for (int r = 1; r < grid.Rows(); ++r) ASSERT_LE(grid.Point(r, 0).Lat(), grid.Point(r - 1, 0).Lat()) << r;
    EXPECT_EQ(grid.South(), INT32_MIN);
}

TEST(MeshFilesTest, AnExportedGridLoadsBackWithTheSameValues) {
    TempDataFolder data;
    MeshTriangulation t;
    Triangulate(t, WindMesh());
    MeshGrid grid(0.5f);
    ASSERT_TRUE(grid.Build(t));
    // The time set here becomes the record's validTime, which is checked after loading.
    grid.time = 1718409600;
    const auto path = data.Path() / "mesh.cgf";
    // Passing false writes a new file rather than appending.
    ASSERT_EQ(SaveGridRecord(path, kCgfKindWind, grid.Record(), false), CgfSave::kSaved);
    const std::string bytes = data.Read("mesh.cgf");
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x00\x01\x00", 4)) << "version 2, wind, one record";
    GribGrid g;
    // Load returns 1 here for a file that loaded.
    ASSERT_EQ(g.Load(path), 1);
    ASSERT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(g.Record(0).validTime, 1718409600);
    int columns = 0, rows = 0;
    g.GetSize(0, &columns, &rows);
    ASSERT_EQ(columns, grid.Columns());
    ASSERT_EQ(rows, grid.Rows());
    for (int n = 0; n < rows * columns; ++n) {
        position at;
        vec value;
        ASSERT_TRUE(g.GetPoint(0, n, &at, &value));
        // GetPoint numbers the points row by row: n / columns gives the row and n % columns gives
        // the column. Positions may differ by 1 unit, while the values must match exactly.
        const int r = n / columns, c = n % columns;
        EXPECT_NEAR(at.Lat(), grid.Point(r, c).Lat(), 1) << n;
        EXPECT_NEAR(at.Lon(), grid.Point(r, c).Lon(), 1) << n;
        EXPECT_EQ(value.Range(), grid.Value(r, c).Range()) << n;
        EXPECT_EQ(value.Bearing(), grid.Value(r, c).Bearing()) << n;
    }
    // The value the router reads between the points is the grid's.
    vec between;
    // ValueAt also takes the longitude first. 59.75 N lies between the rows of the 0.5-degree
    // grid, and the accepted range of 7 to 15 brackets the node speeds of 8 to 14.
    ASSERT_EQ(g.ValueAt(0, 21 * kDeg, static_cast<int32_t>(59.75 * kDeg), &between), kGridOk);
    EXPECT_GT(between.Range(), 7.0f);
    EXPECT_LT(between.Range(), 15.0f);
}

TEST(MeshFilesTest, AppendingCountsOneMoreRecordOfTheSameKindOnly) {
    TempDataFolder data;
    MeshTriangulation t;
    Triangulate(t, WindMesh());
    MeshGrid grid(1.0f);
    ASSERT_TRUE(grid.Build(t));
    const auto path = data.Path() / "wind.cgf";
    // The first pass (i == 0) overwrites, and the next two append, leaving three records.
    for (int i = 0; i < 3; ++i) {
        grid.time = 1718409600 + 3600 * i;
        ASSERT_EQ(SaveGridRecord(path, kCgfKindWind, grid.Record(), i > 0), CgfSave::kSaved);
    }
    const std::string three = data.Read("wind.cgf");
    grid.time = 1718409600 + 3 * 3600;
    ASSERT_EQ(SaveGridRecord(path, kCgfKindWind, grid.Record(), true), CgfSave::kSaved);
    const std::string four = data.Read("wind.cgf");
    int16_t count;
    // The record count is stored in header bytes 2 and 3.
    std::memcpy(&count, four.data() + 2, 2);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(four.substr(4, three.size() - 4), three.substr(4)) << "the records before stay";
    // With three records of R bytes each, three.size() is 4 + 3R. Integer division gives (4 + 3R)
    // / 3 = R + 1, so subtracting 1 leaves R, the size of the one added record.
    EXPECT_EQ(four.size() - three.size(), three.size() / 3 - 1) << "one record more after the last byte";
    GribGrid g;
    ASSERT_EQ(g.Load(path), 1);
    EXPECT_EQ(g.RecordCount(), 4);
    EXPECT_EQ(g.Record(3).validTime, 1718409600 + 3 * 3600);

    // CgfFileKind gives an empty optional for a file that does not exist.
    EXPECT_EQ(CgfFileKind(path).value_or(99), kCgfKindWind);
    EXPECT_FALSE(CgfFileKind(data.Path() / "none.cgf"));
    // Appending a record of another kind is refused with kOtherKind.
    EXPECT_EQ(SaveGridRecord(path, kCgfKindCurrent, grid.Record(), true), CgfSave::kOtherKind);
    EXPECT_EQ(data.Read("wind.cgf"), four) << "a refused append leaves the file";
    // A version-3 file (the forecast editor's) counts its records after its links.
    GribGrid v3;
    v3.Load(path);
    // GribGrid::Save writes the copy that the append below refuses with kNotVersion2.
    ASSERT_TRUE(v3.Save(data.Path() / "edited.cgf"));
    EXPECT_EQ(SaveGridRecord(data.Path() / "edited.cgf", kCgfKindWind, grid.Record(), true), CgfSave::kNotVersion2);
    // Overwriting makes a new one-record file.
    ASSERT_EQ(SaveGridRecord(path, kCgfKindCurrent, grid.Record(), false), CgfSave::kSaved);
    // Overwriting with the current kind changes the kind byte while keeping version 2 and a count
    // of one.
    EXPECT_EQ(data.Read("wind.cgf").substr(0, 4), std::string("\x02\xff\x01\x00", 4));
}

TEST(MeshFilesTest, GridTimesFromTheSaveOptionsTexts) {
    // The expected seconds come from treating the fields as UTC through timegm and then adding
    // UtcOffsetSeconds.
    const auto local = [](int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
        return static_cast<int32_t>(timegm(&t) + UtcOffsetSeconds());
    };
    struct Case {
        const char* date;
        const char* time;
        std::optional<int32_t> seconds;
    } cases[] = {
        {"991231", "2359", local(1999, 12, 31, 23, 59)},
        {"050102", "0000", local(2005, 1, 2, 0, 0)},
        {"240615", "2575", local(2024, 6, 15, 1, 15)},  // hour 25 mod 24, minute 75 mod 60
        {"371231", "1200", local(2037, 12, 31, 12, 0)},
        {"690101", "1200", std::nullopt},  // 2069 is past what a record's 32-bit time holds
        {"700101", "1200", local(1970, 1, 1, 12, 0)},
        {"240229", "1200", local(2024, 2, 29, 12, 0)},
        {"230229", "1200", std::nullopt},  // no 29 February in 2023
        {"241301", "1200", std::nullopt},
        {"240600", "1200", std::nullopt},
        {"ab0101", "1200", std::nullopt},
        {"240101", "hhmm", std::nullopt},
    };
    // Dates are read as YYMMDD and times as HHMM. Going by these cases, two-digit years from 70 up
    // fall in the 1900s and lower ones in the 2000s. Years past 2037, impossible days, months 0
    // and 13, and non-digit text all give nullopt.
    for (const auto& c : cases) EXPECT_EQ(GridTimeFromText(c.date, c.time), c.seconds) << c.date << " " << c.time;
}

TEST(MeshFilesTest, ASquareWithANodeEnteredTwiceGivesTheSquaresGrid) {
    // A 1-degree square of 10, 20, 30 and 40 kn from 000, its south west node clicked twice.
    // Before, the repeat broke the triangulation and the 0.5-degree grid held 0 kn at the
    // corners of 10 and 40 kn.
    const std::vector<MeshNode> square = {Node(0, 0, 10, 0, 1), Node(0, 1, 20, 0, 2), Node(1, 1, 30, 0, 3),
                                          Node(1, 0, 40, 0, 4)};
    // The fifth node repeats the first node's position and values.
    std::vector<MeshNode> twice = square;
    twice.push_back(Node(0, 0, 10, 0, 5));
    MeshTriangulation plain, repeated;
    Triangulate(plain, square);
    Triangulate(repeated, twice);
    MeshGrid want(0.5f), got(0.5f);
    ASSERT_TRUE(want.Build(plain));
    ASSERT_TRUE(got.Build(repeated));
    // A 1-degree square at 0.5-degree resolution gives 3 rows and 3 columns.
    ASSERT_EQ(got.Rows(), 3);
    ASSERT_EQ(got.Columns(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(got.Value(r, c).Range(), want.Value(r, c).Range()) << r << " " << c;
            EXPECT_EQ(got.Value(r, c).Bearing(), want.Value(r, c).Bearing()) << r << " " << c;
        }
    // Rows run north to south, so row 2, column 0 is the south west corner and row 0, column 0 the
    // north west one.
    EXPECT_FLOAT_EQ(got.Value(2, 0).Range(), 10.0f) << "south west corner";
    EXPECT_FLOAT_EQ(got.Value(0, 0).Range(), 40.0f) << "north west corner";
}

TEST(MeshFilesTest, AMeshWithoutATriangleOfAreaMakesNoGrid) {
    // Before, five nodes along the equator gave nine cells of 0 kn from 000, saved as data.
    struct Case {
        const char* name;
        std::vector<MeshNode> nodes;
    } cases[] = {
        {"five nodes along the equator",
         {Node(0, 0, 10, 90), Node(0, 0.5, 20, 90), Node(0, 1, 30, 90), Node(0, 1.5, 40, 90), Node(0, 2, 50, 90)}},
        {"three nodes on a meridian", {Node(59, 20, 10, 90), Node(60, 20, 20, 90), Node(61, 20, 30, 90)}},
        {"two nodes", {Node(59, 20, 10, 90), Node(60, 21, 20, 90)}},
        {"no node", {}},
        {"three nodes in one place", {Node(59, 20, 10, 90), Node(59, 20, 20, 90), Node(59, 20, 30, 90)}},
    };
    // Collinear nodes, too few nodes, no nodes and coincident nodes must each make Build fail with
    // zero rows and zero columns.
    for (const auto& c : cases) {
        MeshTriangulation t;
        Triangulate(t, c.nodes);
        MeshGrid grid(0.25f);
        EXPECT_FALSE(grid.Build(t)) << c.name;
        EXPECT_EQ(grid.Rows(), 0) << c.name;
        EXPECT_EQ(grid.Columns(), 0) << c.name;
    }
}

TEST(MeshFilesTest, AGridPointInATriangleWithoutAreaIsSavedAsNoData) {
    // Node C lies a fraction of a unit off the line from A to B, 78 degrees long: in the single
    // precision of the interpolation the triangle A, B, C has no area, and the 1-degree grid
    // point (row 29, column 40) on C falls in it (E sets the grid's north west corner so). Before,
    // that point was saved as 0 kn from 000 in a field of 10 to 50 kn.
    const auto unitNode = [](int32_t lat, int32_t lon, float speed) {
        MeshNode n;
        n.pos = position(lat, lon);
        n.speed = speed;
        n.direction = 90;
        return n;
    };
    const std::vector<MeshNode> nodes = {unitNode(0, 0, 10), unitNode(20269814, 20884016, 20),
                                         unitNode(10134908, 10442009, 30), unitNode(20269814, 0, 40),
                                         unitNode(20574908, -3957991, 50)};
    MeshTriangulation t;
    Triangulate(t, nodes);
    // The mesh as a whole has area, yet interpolating at C's own position reports kDegenerate.
    ASSERT_TRUE(t.HasArea());
    vec atC;
    EXPECT_EQ(t.Interpolate(10442009, 10134908, &atC), MeshTriangulation::kDegenerate);
    MeshGrid grid(1.0f);
    ASSERT_TRUE(grid.Build(t));
    ASSERT_EQ(grid.Point(29, 40), position(10134908, 10442009));
    // Exactly one grid point, the one on C, must lack data.
    int withoutData = 0;
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Columns(); ++c)
            if (!HasData(grid.Value(r, c))) ++withoutData;
    EXPECT_EQ(withoutData, 1);
    EXPECT_FALSE(HasData(grid.Value(29, 40)));
    // Saved, the point holds the writers' -9999 in both floats, and the grid read back has no
    // value there, while its neighbours bridge it.
    TempDataFolder data;
    const auto path = data.Path() / "sliver.cgf";
    ASSERT_EQ(SaveGridRecord(path, kCgfKindWind, grid.Record(), false), CgfSave::kSaved);
    const auto file = ReadCgf(path);
    ASSERT_TRUE(file);
    // Cells are stored row by row, so row 29, column 40 sits at index 29 * columns + 40.
    const vec stored = file->records[0].cells[static_cast<std::size_t>(29 * grid.Columns() + 40)];
    EXPECT_EQ(stored.Range(), -9999.0f);
    EXPECT_EQ(stored.Bearing(), -9999.0f);
    GribGrid g;
    ASSERT_EQ(g.Load(path), 1);
    vec v;
    EXPECT_EQ(g.ValueAt(0, 10442009, 10134908, &v), kGridNoData);
    // A point further east on the same latitude still gets a value, above the 10 kn minimum of the
    // nodes.
    EXPECT_EQ(g.ValueAt(0, 10442009 + 180000, 10134908, &v), kGridOk);
    EXPECT_GT(v.Range(), 10.0f);
}
