/*
 * Tests export of paired wind and current fields to the .cgf image, the pairing of fields that
 * feeds it, output file naming, and GribFileModel's message texts. Test files are built from
 * MessageLayout values with BuildMessage, joined into one temporary file, read with ReadAll and
 * paired with PairFields before BuildCgf turns the pairs into bytes. CgfReader walks those bytes
 * field by field, and Records decodes them after the header. The layout checked is: two one-byte
 * fields, an int16 record count, then records of time, rows, columns, four edges, speed and
 * direction floats, and a closing int32 7777.
 */
#include "CgfExport.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "GribFileModel.h"
#include "GribTestUtil.h"
#include "TestSupport.h"

namespace {

// A little-endian reader over a .cgf image.
struct CgfReader {
    // The image being read; the reader only refers to it, so the string must outlive the reader.
    const std::string& s;
    // Byte offset of the next read; tests set it to skip header fields, and compare it with the
    // image size to prove nothing follows the last record.
    std::size_t at = 0;
    template <typename T>
    T Get()
    {
        T v;
        // An overrun fails the test but does not stop it; the read then returns a zero value and
        // does not move at, so later reads also stop short of the end.
        EXPECT_LE(at + sizeof(T), s.size());
        if (at + sizeof(T) > s.size())
            return T{};
        // memcpy copies bytes in host order and needs no alignment, since fields follow each other
        // without padding.
        std::memcpy(&v, s.data() + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
};

// One decoded record, with fields in the order the image stores them.
struct Record {
    std::int32_t time = 0;
    int rows = 0, columns = 0;
    // Edges as stored, which the tests compare in kDeg units per degree.
    std::int32_t west = 0, north = 0, east = 0, south = 0;
    std::vector<std::pair<float, float>> cells; // speed, direction
};

// Reads count records from where in stands; the caller must have read or skipped the header first.
std::vector<Record> Records(CgfReader& in, int count)
{
    std::vector<Record> out;
    for (int k = 0; k < count; ++k) {
        Record r;
        r.time = in.Get<std::int32_t>();
        // Rows and columns are int16 in the image, widened to int here.
        r.rows = in.Get<std::int16_t>();
        r.columns = in.Get<std::int16_t>();
        r.west = in.Get<std::int32_t>();
        r.north = in.Get<std::int32_t>();
        r.east = in.Get<std::int32_t>();
        r.south = in.Get<std::int32_t>();
        // Cells follow row by row, rows × columns of them, each as two floats.
        for (int c = 0; c < r.rows * r.columns; ++c) {
            // Speed goes into a local first because the evaluation order of emplace_back's
            // arguments is unspecified; two reads inside the call could swap speed and direction.
            const float speed = in.Get<float>();
            r.cells.emplace_back(speed, in.Get<float>());
        }
        // Each record must end with the int32 7777; a mismatch means the record's length or layout
        // was misread.
        EXPECT_EQ(7777, in.Get<std::int32_t>());
        out.push_back(r);
    }
    return out;
}

struct Cell {
    int row, col;
    float speed, direction;
};

// Finds each listed cell at row × columns + col; for a 4-column record, row 1 column 2 is
// cells[6]. Speed is checked to 1e-4 and direction to 1e-3 degrees.
void ExpectCells(const Record& r, std::initializer_list<Cell> cells)
{
    for (const Cell& c : cells) {
        const auto& [speed, direction] = r.cells[static_cast<std::size_t>(c.row * r.columns + c.col)];
        EXPECT_NEAR(c.speed, speed, 1e-4) << c.row << "," << c.col;
        EXPECT_NEAR(c.direction, direction, 1e-3) << c.row << "," << c.col;
    }
}

// Multiplies a speed in m/s to give knots, the unit of the expected cells.
constexpr double kKn = 1.943844;
constexpr std::int32_t kT0 = 1710504000; // 2024-03-15 12:00 UTC

// Concatenates the built messages in the given order, which is the order ReadAll then lists them.
std::vector<std::uint8_t> Join(const std::vector<MessageLayout>& layouts)
{
    std::vector<std::uint8_t> out;
    for (const auto& s : layouts) {
        const auto m = BuildMessage(s);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

// A default message of one parameter; p1 separates times, so Field(33, 6) is parameter 33 six
// hours after Field(33).
MessageLayout Field(int parameter, int p1 = 0)
{
    MessageLayout s;
    s.parameter = parameter;
    s.p1 = p1;
    return s;
}

// Reduces each pair to its two parameter numbers so a case's expected pairs can be written as
// plain numbers.
std::vector<std::pair<int, int>> ParameterPairs(const std::vector<GribPair>& pairs)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& p : pairs)
        out.emplace_back(p.first->Parameter(), p.second->Parameter());
    return out;
}

} // namespace

// The lower parameter comes first whatever the file order, so 32 then 31 gives {31, 32}. A field
// of another parameter between two components leaves the pair, a different p1 breaks it, and with
// kCurrentBase only currents pair, so wind components 33 and 34 in the same file are ignored.
TEST(GribPair, PairsWindAndCurrentFields)
{
    using P = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        std::vector<MessageLayout> fields;
        int base;
        P pairs;
    } kCases[] = {
        {"direction and speed", {Field(31), Field(32)}, kWindBase, {{31, 32}}},
        {"speed before direction", {Field(32), Field(31)}, kWindBase, {{31, 32}}},
        {"components either order", {Field(34), Field(33), Field(33, 6), Field(34, 6)}, kWindBase,
         {{33, 34}, {33, 34}}},
        {"another field between", {Field(33), Field(2), Field(34)}, kWindBase, {{33, 34}}},
        {"a change of time breaks the pair", {Field(33), Field(34, 6)}, kWindBase, {}},
        {"a lone component", {Field(33)}, kWindBase, {}},
        {"current components", {Field(49), Field(50), Field(33), Field(34)}, kCurrentBase,
         {{49, 50}}},
        {"current direction and speed", {Field(48), Field(47)}, kCurrentBase, {{47, 48}}},
        {"direction with a northward component does not pair", {Field(31), Field(34)}, kWindBase,
         {}},
        {"a field outside the four never pairs", {Field(34), Field(29)}, kWindBase, {}},
    };
    for (const auto& c : kCases) {
        // Each case gets its own file, so fields of one case cannot pair with another's.
        const auto list = ReadAll(TempFile(Join(c.fields)), GribTool::Viewer);
        EXPECT_EQ(c.pairs, ParameterPairs(PairFields(list, c.base))) << c.name;
    }
}

// The fixture's three wind pairs become three records, 6 hours apart.
TEST(CgfExport, WindFileAsTheGridsGiveIt)
{
    GribFileModel model;
    ASSERT_TRUE(model.Open(Fixture("wind.grb")));
    ASSERT_EQ(3u, model.WindPairs().size());
    const auto cgf = BuildCgf(kCgfWind, model.WindPairs(), model.CurrentPairs());
    ASSERT_TRUE(cgf);
    CgfReader in{*cgf};
    // Header: first byte 2, second byte 0 for a wind file, then the int16 record count.
    EXPECT_EQ(2, in.Get<std::uint8_t>());
    EXPECT_EQ(0, in.Get<std::uint8_t>());
    ASSERT_EQ(3, in.Get<std::int16_t>());
    const auto records = Records(in, 3);
    // The last record must end exactly at the end of the image.
    EXPECT_EQ(cgf->size(), in.at);

    const Record& r = records[0];
    EXPECT_EQ(kT0, r.time);
    EXPECT_EQ(3, r.rows);
    EXPECT_EQ(4, r.columns);
    // The grid crosses 180, and its eastern edge is stored as -175, not 185.
    EXPECT_EQ(170 * kDeg, r.west);
    EXPECT_EQ(-30 * kDeg, r.north);
    EXPECT_EQ(-175 * kDeg, r.east);
    EXPECT_EQ(-40 * kDeg, r.south);
    // u, v in m/s -> knots and the direction the wind blows from.
    ExpectCells(r, {{0, 0, 1e-6f, 0.0f},
                    {0, 1, float(5 * kKn), 270.0f},
                    {0, 2, float(5 * kKn), 90.0f},
                    {0, 3, float(5 * kKn), 180.0f},
                    {1, 0, float(5 * kKn), 216.8699f},
                    {1, 3, float(10 * kKn), 0.0f},
                    {2, 3, float(std::sqrt(8.0) * kKn), 135.0f}});
    // Records follow in time order, one per pair.
    EXPECT_EQ(kT0 + 6 * 3600, records[1].time);
    ExpectCells(records[1], {{0, 0, float(std::sqrt(2.0) * kKn), 135.0f}});
    EXPECT_EQ(kT0 + 12 * 3600, records[2].time);
    ExpectCells(records[2], {{1, 1, float(std::sqrt(8.0) * kKn), 315.0f}});
}

TEST(CgfExport, CurrentFileFlowsTowardsAndKeepsTheNorthernEdgeNorth)
{
    GribFileModel model;
    ASSERT_TRUE(model.Open(Fixture("wind.grb")));
    const auto cgf = BuildCgf(kCgfCurrent, model.WindPairs(), model.CurrentPairs());
    ASSERT_TRUE(cgf);
    CgfReader in{*cgf};
    EXPECT_EQ(2, in.Get<std::uint8_t>());
    // 255 in the second byte marks a current file, where the wind file has 0.
    EXPECT_EQ(255, in.Get<std::uint8_t>());
    ASSERT_EQ(2, in.Get<std::int16_t>());
    const auto records = Records(in, 2);
    EXPECT_EQ(cgf->size(), in.at);
    ExpectCells(records[0], {{0, 0, float(0.5 * kKn), 90.0f},
                             {0, 1, float(0.5 * kKn), 0.0f},
                             {0, 3, float(0.5 * kKn), 180.0f},
                             {1, 1, float(std::sqrt(2.0) * kKn), 135.0f}});
    // Scanned south to north in the file: still written from the north-west corner.
    const Record& s = records[1];
    // The edges stay north above south even though this field's rows are stored from the south.
    EXPECT_EQ(-30 * kDeg, s.north);
    EXPECT_EQ(-40 * kDeg, s.south);
    ExpectCells(s, {{2, 0, float(1 * kKn), 90.0f}, {0, 3, float(std::sqrt(8.0) * kKn), 45.0f}});
}

TEST(CgfExport, AbsentPointsAreWrittenAsMissing)
{
    MessageLayout u = Field(33);
    MessageLayout v = Field(34);
    // Six points on a 2 by 3 grid, so point k is row k / 3, column k % 3: u lacks point 1 (row 0,
    // column 1) and v lacks point 5 (row 1, column 2).
    u.bitmap = {true, false, true, true, true, true};
    // Only present points are packed: five values for five true bits.
    u.packed = {1, 3, 4, 5, 6};
    v.bitmap = {true, true, true, true, true, false};
    v.packed = {1, 2, 3, 4, 5};
    const auto list = ReadAll(TempFile(Join({u, v})), GribTool::Viewer);
    // A point missing in either component becomes a missing cell, with both speed and direction
    // set to kCgfMissing.
    const auto pairs = PairFields(list, kWindBase);
    ASSERT_EQ(1u, pairs.size());
    const auto cgf = BuildCgf(kCgfWind, pairs, {});
    CgfReader in{*cgf};
    // Skips the 4-byte header: two one-byte fields and the int16 count.
    in.at = 4;
    const auto records = Records(in, 1);
    // The expected sqrt(2) m/s from 225 degrees is what u = v = 1 m/s gives: the air moves
    // north-east, so it comes from the south-west.
    ExpectCells(records[0], {{0, 1, kCgfMissing, kCgfMissing},
                             {1, 2, kCgfMissing, kCgfMissing},
                             {0, 0, float(std::sqrt(2.0) * kKn), 225.0f}});
}

TEST(CgfExport, PairsThatCannotMakeARecordAreLeftOut)
{
    MessageLayout small = Field(33);
    MessageLayout large = Field(34);
    // The v field gets 6 columns and another eastern edge, so its grid no longer matches u's and
    // the first pair cannot make a record.
    large.ni = 6;
    large.lo2 = 5000;
    large.packed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto list = ReadAll(TempFile(Join({small, large, Field(33, 6), Field(34, 6)})),
                              GribTool::Viewer);
    const auto pairs = PairFields(list, kWindBase);
    // Both pairs still form; BuildCgf leaves out the one whose grids differ.
    ASSERT_EQ(2u, pairs.size());
    const auto cgf = BuildCgf(kCgfWind, pairs, {});
    CgfReader in{*cgf};
    // Skips the two one-byte fields; the count covers only records written, 1 of the 2 pairs.
    in.at = 2;
    EXPECT_EQ(1, in.Get<std::int16_t>());
    EXPECT_EQ(kT0 + 6 * 3600, Records(in, 1)[0].time);
}

TEST(CgfExport, OnlyWindAndCurrentChoicesExport)
{
    GribFileModel model;
    ASSERT_TRUE(model.Open(Fixture("wind.grb")));
    TempDataFolder folder;
    const auto path = folder.Path() / "out.cgf";
    // Choices other than wind and current export nothing, and no file is created.
    EXPECT_FALSE(model.Export(path, kCgfOther));
    EXPECT_FALSE(model.Export(path, kCgfNoChoice));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(model.Export(folder.Path() / "no such folder" / "out.cgf", kCgfWind));
    ASSERT_TRUE(model.Export(path, kCgfCurrent));
    // A successful export writes exactly the image BuildCgf returns.
    EXPECT_EQ(*BuildCgf(kCgfCurrent, model.WindPairs(), model.CurrentPairs()), ReadFile(path));
}

// A choice that exports nothing gives no reason (the viewer stays silent on it); a file that
// cannot be written gives the system's, and whatever stood at its place stays.
TEST(CgfExport, AnExportThatCannotBeWrittenGivesTheSystemsReason)
{
    GribFileModel model;
    ASSERT_TRUE(model.Open(Fixture("wind.grb")));
    TempDataFolder folder;
    const auto blocked = folder.Path() / "blocked.cgf";
    // A directory under the output name, so opening it as a file fails with EISDIR.
    std::filesystem::create_directory(blocked);
    const struct {
        const char* name;
        int dataType;
        std::filesystem::path path;
        const char* why;
    } kCases[] = {
        {"other data", kCgfOther, folder.Path() / "out.cgf", ""},
        {"no choice", kCgfNoChoice, folder.Path() / "out.cgf", ""},
        {"a missing folder", kCgfWind, folder.Path() / "no such folder" / "out.cgf",
         std::strerror(ENOENT)},
        {"a folder in the file's place", kCgfCurrent, blocked, std::strerror(EISDIR)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Prefilled, so the test sees Export overwrite the reason, even with an empty string for
        // choices that export nothing.
        std::string why = "left from before";
        EXPECT_FALSE(model.Export(c.path, c.dataType, &why));
        EXPECT_EQ(why, c.why);
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked)) << "the folder stays";
    std::vector<std::string> left;
    // Only the blocked directory may remain: a failed export leaves no partial or temporary file
    // behind.
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"blocked.cgf"}) << "no temporary file stays";
}

// Only the file name's last extension is replaced; a point in a folder name, as in /data.d, does
// not count, so the extension is added.
TEST(CgfExport, FileNameReplacesTheExtension)
{
    const struct {
        const char* in;
        const char* out;
    } kCases[] = {
        {"/data/gfs.grb", "/data/gfs.cgf"},
        {"/data/gfs.2024.bin", "/data/gfs.2024.cgf"},
        {"/data/gfs", "/data/gfs.cgf"},
        {"/data.d/gfs", "/data.d/gfs.cgf"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.out, CgfFileName(c.in).string()) << c.in;
}

TEST(GribFileModel, ListsMessagesAndTheirTexts)
{
    GribFileModel model;
    // A path that cannot be opened gives false; the same model then opens the fixture.
    EXPECT_FALSE(model.Open("/nonexistent/file.grb"));
    ASSERT_TRUE(model.Open(Fixture("wind.grb")));
    EXPECT_EQ(12, model.MessageCount());
    EXPECT_EQ((std::vector<int>{33, 34, 49, 50, 34, 2, 33, 33, 34, 49, 50, 33}),
              model.Parameters());
    EXPECT_EQ(2u, model.CurrentPairs().size());
    const GribMessage& first = *model.Messages()[0];
    EXPECT_EQ("  33", GribFileModel::ParameterText(first));
    EXPECT_EQ(" 4  3 -30.00  170.00 -40.00 -175.00  5.00  5.00 80  0",
              GribFileModel::GridLine(first));
    EXPECT_EQ(" 33 15/03/24 12:00    1    0    0", GribFileModel::SelectionLine(first));
    // Column longitudes step 5 degrees from 170 and are shown signed: columns 0, 2 and 3 give 170,
    // 180, then -175 instead of 185.
    EXPECT_EQ("     170.000", GribFileModel::ColumnLongitudeText(first, 0));
    EXPECT_EQ("     180.000", GribFileModel::ColumnLongitudeText(first, 2));
    EXPECT_EQ("    -175.000", GribFileModel::ColumnLongitudeText(first, 3));
    // Row 1 is one 5-degree step south of -30.
    EXPECT_EQ("     -35.000", GribFileModel::RowLatitudeText(first, 1));
    EXPECT_EQ("        5.00", GribFileModel::CellText(first, 0, 1));
    // The current scanned south to north: its rows still start at the northern edge.
    EXPECT_EQ("     -30.000", GribFileModel::RowLatitudeText(*model.Messages()[9], 0));

    GribFileModel mapped;
    ASSERT_TRUE(mapped.Open(Fixture("bitmap.grb")));
    // A point absent from the bit map shows as x.
    EXPECT_EQ("           x", GribFileModel::CellText(*mapped.Messages()[0], 0, 0));
}

TEST(GribFileModel, OtherGridTypesWaitForTheGridQuestion)
{
    MessageLayout polar;
    polar.gridType = 5;
    const auto file = TempFile(Join({Field(33), polar}));
    GribFileModel model;
    ASSERT_TRUE(model.Open(file));
    ASSERT_EQ(2, model.MessageCount());
    // The message of grid type 5 needs the question; the regular grid does not.
    EXPECT_TRUE(model.NeedsGridQuestion(*model.Messages()[1]));
    // Until the question is answered only message 0 can be selected.
    EXPECT_EQ(std::vector<int>{0}, model.SelectableMessages());
    model.Warnings().askGrid = false; // answered OK
    EXPECT_FALSE(model.NeedsGridQuestion(*model.Messages()[1]));
    EXPECT_EQ((std::vector<int>{0, 1}), model.SelectableMessages());
    // The other grid type's message was never unpacked, so its cells have empty text.
    EXPECT_EQ("", GribFileModel::CellText(*model.Messages()[1], 0, 0)); // never unpacked
}
