/*
 * Checks how GribMessage reads and unpacks single GRIB messages: grid values against the ecCodes
 * tools, scanning modes, IBM floats and sign-magnitude numbers, scale factors, bit maps, valid
 * times, edition 0, refused depths, data blocks whose value count does not match the grid, bounds,
 * and the limits that make a message bad. Numbered and InFileOrder drive FindNext, Read and Unpack
 * by hand and keep file order, whereas ReadAll and ReadGribFile return the time-sorted list.
 * ExpectMatchesEccodes maps every point ecCodes prints back to a row and column of our grid.
 * Messages mostly come from BuildMessage, read from a temporary file or, through ReadFromMemory,
 * straight from memory.
 */
#include "GribMessage.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "GribTestUtil.h"
#include "TestSupport.h"

namespace {

// Every message of a file with its number in the file (from 1), read and unpacked with the
// given tool; skipped messages are passed over.
std::vector<std::pair<int, std::unique_ptr<GribMessage>>> Numbered(const std::filesystem::path& file,
                                                                  GribTool tool)
{
    std::vector<std::pair<int, std::unique_ptr<GribMessage>>> list;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr)
        return list;
    // n counts every message found, skipped ones included, so it stays the message's position in
    // the file, from 1.
    int n = 0;
    while (GribMessage::FindNext(f, tool)) {
        ++n;
        auto m = std::make_unique<GribMessage>(tool);
        const int result = m->Read(f);
        // A skipped message has still used up its number; any other failure ends the walk and
        // keeps what was read before it.
        if (result == kGribSkipped)
            continue;
        if (result != kGribOk)
            break;
        // Unpack's result is not checked here; callers that need values check IsUnpacked
        // themselves.
        m->Unpack();
        list.emplace_back(n, std::move(m));
    }
    std::fclose(f);
    return list;
}

// Numbered without the numbers: the messages in the order the file holds them, not sorted by time.
GribMessageList InFileOrder(const std::filesystem::path& file, GribTool tool)
{
    GribMessageList list;
    for (auto& [n, m] : Numbered(file, tool))
        list.push_back(std::move(m));
    return list;
}

// Our grid against grib_get_data, point by point by position, to the packing precision.
void ExpectMatchesEccodes(const std::filesystem::path& file, int n, const GribMessage& m)
{
    SCOPED_TRACE(file.filename().string() + " message " + std::to_string(n));
    ASSERT_TRUE(m.IsUnpacked());
    const auto points = EccodesPoints(file, n);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(m.Rows() * m.Columns()));
    float west, north, east, south;
    m.GetBounds(west, north, east, south);
    // Di and Dj are stored in thousandths of a degree.
    const double di = m.Di() / 1000.0;
    const double dj = m.Dj() / 1000.0;
    // One step of the packed integers in real units, 2^E over 10^D; a correct value lies within
    // half a step of what ecCodes prints.
    const double step = m.BinaryFactor() / m.DecimalFactor();
    for (const auto& p : points) {
        // Rows count down from the north edge.
        const int row = static_cast<int>(std::lround((north - p.lat) / dj));
        // Adding 720 before fmod keeps the offset positive across the date line: with west 178 and
        // a point at -178, (-178 - 178 + 720) mod 360 is 4, column 4 at one-degree spacing.
        const int col = static_cast<int>(std::lround(std::fmod(p.lon - west + 720.0, 360.0) / di));
        ASSERT_GE(row, 0);
        ASSERT_LT(row, m.Rows());
        ASSERT_GE(col, 0);
        ASSERT_LT(col, m.Columns());
        // A point ecCodes prints without a value must be absent in our bit map and unpack as 0.
        if (!p.value) {
            EXPECT_FALSE(m.Present(row, col)) << p.lat << " " << p.lon;
            EXPECT_EQ(0.0f, m.Value(row, col));
        } else {
            EXPECT_TRUE(m.Present(row, col));
            // Tolerance is half a packing step plus a millionth of the value, which covers the
            // rounding of float storage for large values.
            EXPECT_NEAR(*p.value, m.Value(row, col), step / 2 + 1e-6 * std::fabs(*p.value))
                << p.lat << " " << p.lon;
        }
    }
}

// Reads the one message of octets from memory the tool's way: Read's result.
int ReadFromMemory(const std::vector<std::uint8_t>& octets, GribMessage& m)
{
    // fmemopen takes a non-const buffer, but in "rb" mode the octets are only read.
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(octets.data()), octets.size(), "rb");
    if (f == nullptr)
        return -1;
    // -1 marks a stream that could not be opened or held no message, before Read is ever called.
    const int result = GribMessage::FindNext(f, m.Tool()) ? m.Read(f) : -1;
    std::fclose(f);
    return result;
}

} // namespace

TEST(GribMessage, UnpacksEveryFixtureLikeEccodes)
{
    if (!HaveEccodes())
        GTEST_SKIP() << "ecCodes tools not installed";
    const struct {
        const char* file;
        std::size_t trimMessages, viewerMessages;
    } kFiles[] = {{"scan.grb", 8, 8},   {"bitmap.grb", 3, 3}, {"scales.grb", 7, 7},
                  {"wind.grb", 12, 12}, {"global.grb", 2, 2}, {"depth.grb", 2, 1}};
    for (const auto& f : kFiles) {
        for (GribTool tool : {GribTool::Trim, GribTool::Viewer}) {
            const auto list = Numbered(Fixture(f.file), tool);
            ASSERT_EQ(tool == GribTool::Trim ? f.trimMessages : f.viewerMessages, list.size())
                << f.file;
            // Every message either tool keeps is checked point by point under its file position.
            for (const auto& [n, m] : list)
                ExpectMatchesEccodes(Fixture(f.file), n, *m);
        }
    }
}

TEST(GribMessage, ScanningModesPutTheFirstValuesInPlace)
{
    // scan.grb holds one field in the eight modes; its first two values in the file are 1.5
    // and 2.5.
    const struct {
        int mode;
        int row1, col1, row2, col2;
    } kCases[] = {
        {0x00, 0, 0, 0, 1}, {0x80, 0, 4, 0, 3}, {0x40, 3, 0, 3, 1}, {0xC0, 3, 4, 3, 3},
        {0x20, 0, 0, 1, 0}, {0x60, 3, 0, 2, 0}, {0xA0, 0, 4, 1, 4}, {0xE0, 3, 4, 2, 4},
    };
    // InFileOrder keeps the eight modes in the order the fixture holds them, matching kCases.
    const auto list = InFileOrder(Fixture("scan.grb"), GribTool::Trim);
    ASSERT_EQ(8u, list.size());
    for (std::size_t k = 0; k < 8; ++k) {
        const auto& c = kCases[k];
        const GribMessage& m = *list[k];
        ASSERT_EQ(c.mode, m.ScanningMode());
        EXPECT_NEAR(1.5, m.Value(c.row1, c.col1), 0.05) << "mode " << c.mode;
        EXPECT_NEAR(2.5, m.Value(c.row2, c.col2), 0.05) << "mode " << c.mode;
        // The last value of the file, 20.5, lies in the opposite corner.
        EXPECT_NEAR(20.5, m.Value(m.Rows() - 1 - c.row1, m.Columns() - 1 - c.col1), 0.05);
    }
}

TEST(GribMessage, DecodesIbmFloatsAndSignMagnitudeNumbers)
{
    // Each four-octet IBM single-precision float is paired with the value IbmFloat must return for
    // it.
    const struct {
        std::uint8_t o[4];
        double value;
    } kFloats[] = {
        {{0x42, 0x64, 0x00, 0x00}, 100.0},
        {{0xC1, 0x10, 0x00, 0x00}, -1.0},
        {{0x00, 0x00, 0x00, 0x00}, 0.0},
        {{0x40, 0x80, 0x00, 0x00}, 0.5},
        {{0x45, 0x18, 0xBB, 0xA0}, 101306.0},
    };
    for (const auto& c : kFloats)
        EXPECT_DOUBLE_EQ(c.value, IbmFloat(c.o));
    // In sign-magnitude the top bit of the first octet is the sign and the rest the magnitude, as
    // plusTwo and minusTwo differ only in that bit.
    const std::uint8_t minusTwo[] = {0x80, 0x02};
    const std::uint8_t plusTwo[] = {0x00, 0x02};
    const std::uint8_t minus180000[] = {0x82, 0xBF, 0x20};
    const std::uint8_t plus60000[] = {0x00, 0xEA, 0x60};
    EXPECT_EQ(-2, SignMagnitude16(minusTwo));
    EXPECT_EQ(2, SignMagnitude16(plusTwo));
    EXPECT_EQ(-180000, SignMagnitude24(minus180000));
    EXPECT_EQ(60000, SignMagnitude24(plus60000));
    // PutSignMagnitude24 must write back exactly the octets SignMagnitude24 decodes to -180000.
    std::uint8_t out[3];
    PutSignMagnitude24(out, -180000);
    EXPECT_EQ(0, std::memcmp(out, minus180000, 3));
}

TEST(GribMessage, ZeroScaleFactorsGiveFactorsOfExactlyOne)
{
    const auto list = InFileOrder(Fixture("scales.grb"), GribTool::Trim);
    ASSERT_EQ(7u, list.size());
    const GribMessage& m = *list[2]; // D = 0, E = 0, the integers 0 to 11 in 4 bits
    ASSERT_EQ(0, m.DecimalScale());
    ASSERT_EQ(0, m.BinaryScale());
    // With D and E zero, both factors must be exactly 1, not merely close, so the small integers
    // come through unchanged.
    EXPECT_EQ(1.0, m.DecimalFactor());
    EXPECT_EQ(1.0, m.BinaryFactor());
    // Four columns per row: value k sits at row k/4, column k%4.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(static_cast<float>(k), m.Value(k / 4, k % 4));
}

TEST(GribMessage, ConstantFieldOfZeroBitsIsTheReferenceValue)
{
    const auto list = InFileOrder(Fixture("scales.grb"), GribTool::Trim);
    // The sixth message packs no bits per value, so every cell must equal the reference value
    // exactly.
    const GribMessage& m = *list[5];
    ASSERT_EQ(0, m.BitsPerValue());
    ASSERT_TRUE(m.IsUnpacked());
    for (float v : m.Values().cells)
        EXPECT_EQ(7.25f, v);
}

TEST(GribMessage, CombinedScaleFactorsAndWideValuesMatchEccodes)
{
    if (!HaveEccodes())
        GTEST_SKIP() << "ecCodes tools not installed";
    // Cases mix positive and negative D and E, widths from 9 to 32 bits, and the extremes of each
    // width, such as 2047 at 11 bits and 4294967295 at 32.
    const struct {
        int d, e, bits;
        double r;
        std::vector<std::uint32_t> packed;
    } kCases[] = {
        {2, -3, 11, -12.5, {0, 1, 2047, 1000, 512, 3}},
        {-1, 2, 9, 9870.0, {0, 511, 100, 200, 300, 7}},
        {0, -20, 32, 0.25, {0, 1, 4294967295u, 2147483648u, 65536, 12345678}},
        {3, 4, 24, 1.5, {16777215u, 0, 8388608, 1, 2, 3}},
    };
    for (const auto& c : kCases) {
        MessageLayout layout;
        layout.d = c.d;
        layout.e = c.e;
        layout.bits = c.bits;
        layout.r = c.r;
        layout.packed = c.packed;
        const auto file = TempFile(BuildMessage(layout));
        const auto list = InFileOrder(file, GribTool::Trim);
        ASSERT_EQ(1u, list.size());
        ExpectMatchesEccodes(file, 1, *list[0]);
        // And the formula itself, for the first and third values.
        const GribMessage& m = *list[0];
        // Y = X × 2^E / 10^D + R / 10^D, with R read back from the four octets at index 6 of the
        // binary data section rather than taken from c.r, so the formula is checked against what
        // the message stores.
        const double scale = std::ldexp(1.0, c.e) / std::pow(10.0, c.d);
        const double r = IbmFloat(&m.BdsHeader()[6]);
        // Relative tolerance with a small absolute floor, so a value of 0 is still compared.
        EXPECT_NEAR(c.packed[0] * scale + r / std::pow(10.0, c.d), m.Value(0, 0),
                    1e-6 * std::fabs(m.Value(0, 0)) + 1e-9);
        EXPECT_NEAR(c.packed[2] * scale + r / std::pow(10.0, c.d), m.Value(0, 2),
                    1e-6 * std::fabs(m.Value(0, 2)) + 1e-9);
    }
}

TEST(GribMessage, AbsentPointsUnpackAsZeroAndAreMarked)
{
    const auto list = InFileOrder(Fixture("bitmap.grb"), GribTool::Trim);
    ASSERT_EQ(3u, list.size());
    const GribMessage& m = *list[0];
    ASSERT_TRUE(m.HasBitmap());
    // Points 0, 6, 13 and 19 of the file are absent (west to east, north to south).
    for (int k = 0; k < 20; ++k) {
        const bool absent = k == 0 || k == 6 || k == 13 || k == 19;
        EXPECT_EQ(!absent, m.Present(k / 5, k % 5)) << k;
        if (absent) {
            EXPECT_EQ(0.0f, m.Value(k / 5, k % 5));
        }
    }
    // The same map scanned east to west and south to north lands mirrored.
    EXPECT_FALSE(list[1]->Present(3, 4));
    EXPECT_TRUE(list[1]->Present(3, 3));
}

TEST(GribMessage, ValidTimeAndDateText)
{
    const std::int64_t t2024 = 1710504000; // 2024-03-15 12:00 UTC
    // Each case sets a few time fields on the default layout and names the tool whose reading it
    // checks.
    struct Case {
        const char* name;
        GribTool tool;
        std::function<void(MessageLayout&)> set;
        std::int64_t expected;
    };
    // For range 10 the viewer reads P1 and P2 as one 16-bit number: 1 × 256 + 44 = 300 hours. Both
    // year-2000 cases expect the same instant, century 20 with year 0 for the viewer and year 100
    // for trim.
    const Case kCases[] = {
        {"hours", GribTool::Trim, [](MessageLayout& s) { s.p1 = 6; }, t2024 + 6 * 3600},
        {"minutes", GribTool::Trim, [](MessageLayout& s) { s.timeUnit = 0, s.p1 = 30; },
         t2024 + 1800},
        {"days", GribTool::Viewer, [](MessageLayout& s) { s.timeUnit = 2, s.p1 = 2; },
         t2024 + 2 * 86400},
        {"other unit adds nothing", GribTool::Trim, [](MessageLayout& s) { s.timeUnit = 3, s.p1 = 2; },
         t2024},
        {"table 2 centre 7 P1 0 adds P2 hours", GribTool::Trim,
         [](MessageLayout& s) { s.timeUnit = 0, s.p2 = 9; }, t2024 + 9 * 3600},
        {"trim ignores P2 for another centre", GribTool::Trim,
         [](MessageLayout& s) { s.centre = 98, s.p2 = 5; }, t2024},
        {"viewer takes P2 when P1 is 0", GribTool::Viewer,
         [](MessageLayout& s) { s.centre = 98, s.p2 = 5; }, t2024 + 5 * 3600},
        {"viewer joins P1 and P2 for range 10", GribTool::Viewer,
         [](MessageLayout& s) { s.timeRange = 10, s.p1 = 1, s.p2 = 44; }, t2024 + 300 * 3600},
        {"viewer reads century 20 year 0 as 2000", GribTool::Viewer,
         [](MessageLayout& s) { s.century = 20, s.yearOfCentury = 0; }, 953121600},
        {"year 2000 the standard way", GribTool::Trim,
         [](MessageLayout& s) { s.century = 20, s.yearOfCentury = 100; }, 953121600},
    };
    for (const auto& c : kCases) {
        MessageLayout layout;
        c.set(layout);
        const auto list = ReadAll(TempFile(BuildMessage(layout)), c.tool);
        ASSERT_EQ(1u, list.size()) << c.name;
        EXPECT_EQ(c.expected, list[0]->ValidTime()) << c.name;
    }
    MessageLayout layout;
    layout.p1 = 6;
    const auto list = ReadAll(TempFile(BuildMessage(layout)), GribTool::Trim);
    EXPECT_EQ("15/03/24 12:00    1    6    0", list[0]->DateText());
}

TEST(GribMessage, ViewerReadsEditionZeroAndTrimRefusesIt)
{
    MessageLayout layout;
    layout.edition = 0;
    layout.tableVersion = 0; // edition 0 had no table version: its octet reads as edition 0
    layout.packed = {10, 20, 30, 40, 50, 60};
    const auto file = TempFile(BuildMessage(layout));
    const auto viewer = ReadAll(file, GribTool::Viewer);
    ASSERT_EQ(1u, viewer.size());
    EXPECT_TRUE(viewer[0]->IsUnpacked());
    // Six values in two rows of three; the last, 60, sits at row 1, column 2.
    EXPECT_EQ(60.0f, viewer[0]->Value(1, 2));
    EXPECT_EQ(20, viewer[0]->Century());
    // Trim reads nothing at all from the same file.
    EXPECT_TRUE(ReadAll(file, GribTool::Trim).empty());
}

TEST(GribMessage, ViewerSkipsCurrentsDeeperThanThreeMetres)
{
    const auto viewer = ReadAll(Fixture("depth.grb"), GribTool::Viewer);
    ASSERT_EQ(1u, viewer.size());
    // Only the level 3 message survives the viewer, while trim keeps both.
    EXPECT_EQ(3, viewer[0]->Level());
    EXPECT_EQ(2u, ReadAll(Fixture("depth.grb"), GribTool::Trim).size());
}

TEST(GribMessage, DataBlockThatDoesNotCheck)
{
    // Seven values for six points: the data runs on past the grid.
    MessageLayout longer;
    longer.packed = {1, 2, 3, 4, 5, 6, 7};
    // Five values for six points: the data ends early.
    MessageLayout shorter;
    shorter.packed = {1, 2, 3, 4, 5};
    for (const MessageLayout& layout : {longer, shorter}) {
        // Two copies of the same message show whether one answer to the viewer's question covers
        // the whole file.
        std::vector<std::uint8_t> two = BuildMessage(layout);
        const auto one = two;
        two.insert(two.end(), one.begin(), one.end());
        const auto file = TempFile(two);

        auto trim = ReadAll(file, GribTool::Trim);
        ASSERT_EQ(2u, trim.size());
        // Trim reads both messages but leaves the mismatched block packed, asking nothing.
        EXPECT_FALSE(trim[0]->IsUnpacked());

        {
            // Answered OK once: both messages unpack, the question is asked only for the first,
            // and askDataBlock is cleared so it is not asked again.
            RecordingUi ui;
            ui.ScriptAnswers({IDOK});
            GribFileWarnings warnings;
            auto viewer = ReadGribFile(file, GribTool::Viewer, &warnings);
            ASSERT_EQ(2u, viewer->size());
            EXPECT_TRUE((*viewer)[0]->IsUnpacked());
            EXPECT_TRUE((*viewer)[1]->IsUnpacked());
            EXPECT_FALSE(warnings.askDataBlock);
            EXPECT_EQ(std::vector<std::string>{kDataBlockQuestion}, ui.TakeTexts());
        }
        {
            // Cancelled: neither message unpacks, askDataBlock stays set, and the question comes
            // once per message.
            RecordingUi ui;
            ui.ScriptAnswers({IDCANCEL, IDCANCEL});
            GribFileWarnings warnings;
            auto viewer = ReadGribFile(file, GribTool::Viewer, &warnings);
            ASSERT_EQ(2u, viewer->size());
            EXPECT_FALSE((*viewer)[0]->IsUnpacked());
            EXPECT_FALSE((*viewer)[1]->IsUnpacked());
            EXPECT_TRUE(warnings.askDataBlock);
            EXPECT_EQ(2u, ui.TakeTexts().size());
        }
    }
}

// A data block with fewer values than the points that need one shifts every value behind the
// first gap onto the next point and gives the last ones the reference value. The reading that
// refuses it leaves it packed without a question, as gribtrim does; a block that is merely long
// is still the viewer's question, and one that checks is read.
TEST(GribMessage, ShortDataIsLeftPackedWhereTheReadingRefusesIt)
{
    const std::vector<bool> all(6, true);
    // hole marks the third point absent, so only five points need a value.
    const std::vector<bool> hole{true, true, false, true, true, true};
    // points is the number of points that need a value, values what the data block holds, exact
    // whether they agree; a block is short when values < points.
    struct Case {
        const char* name;
        int bits;
        std::vector<std::uint32_t> packed;
        std::vector<bool> bitmap;
        std::uint64_t points, values;
        bool exact;
    } const kCases[] = {
        {"bit map marks six present, data holds five", 8, {1, 2, 3, 4, 5}, all, 6, 5, false},
        {"no bit map, data holds five for six points", 8, {1, 2, 3, 4, 5}, {}, 6, 5, false},
        // The sixth value would come out of the unused bits behind the fifth.
        {"sixth value only in the unused bits", 4, {1, 2, 3, 4, 5}, {}, 6, 5, false},
        {"seven values for six points", 8, {1, 2, 3, 4, 5, 6, 7}, {}, 6, 7, false},
        {"bit map with a hole, five values", 8, {1, 2, 3, 4, 5}, hole, 5, 5, true},
        {"six values for six points", 8, {1, 2, 3, 4, 5, 6}, {}, 6, 6, true},
        {"constant field, 0 bits a value", 0, {}, all, 6, 6, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        MessageLayout layout;
        layout.bits = c.bits;
        layout.packed = c.packed;
        layout.bitmap = c.bitmap;
        const auto file = TempFile(BuildMessage(layout));
        const bool isShort = c.values < c.points;

        const auto trim = ReadAll(file, GribTool::Trim);
        ASSERT_EQ(1u, trim.size());
        // Trim unpacks only exact blocks, while ValueCount reports the counts either way.
        EXPECT_EQ(c.exact, trim[0]->IsUnpacked());
        EXPECT_EQ(c.points, trim[0]->ValueCount().points);
        EXPECT_EQ(c.values, trim[0]->ValueCount().values);
        EXPECT_EQ(c.exact, trim[0]->ValueCount().exact);
        EXPECT_EQ(isShort, trim[0]->ValueCount().Short());

        // Quiet: nothing is asked, the short block is refused, the long one read.
        {
            RecordingUi ui;
            GribFileWarnings quiet;
            quiet.askDataBlock = false;
            quiet.refuseShortData = true;
            const auto list = ReadGribFile(file, GribTool::Viewer, &quiet);
            ASSERT_EQ(1u, list->size());
            EXPECT_EQ(!isShort, (*list)[0]->IsUnpacked());
            if (isShort) {
                // A refused block leaves no cells at all, not a grid filled with reference values.
                EXPECT_TRUE((*list)[0]->Values().cells.empty()) << "no grid from it";
            }
            EXPECT_EQ(c.points, (*list)[0]->ValueCount().points);
            EXPECT_EQ(c.values, (*list)[0]->ValueCount().values);
            EXPECT_TRUE(ui.TakeTexts().empty());
        }
        // Asking: only the long block is a question.
        {
            RecordingUi ui;
            ui.ScriptAnswers({IDOK});
            GribFileWarnings asking;
            asking.refuseShortData = true;
            const auto list = ReadGribFile(file, GribTool::Viewer, &asking);
            ASSERT_EQ(1u, list->size());
            EXPECT_EQ(!isShort, (*list)[0]->IsUnpacked());
            // Only the seven-value case records a question; every other case records none.
            EXPECT_EQ(!c.exact && !isShort ? 1u : 0u, ui.TakeTexts().size());
        }
    }
}

TEST(GribMessage, SecondUnpackReturnsAtOnce)
{
    auto list = ReadAll(Fixture("scan.grb"), GribTool::Trim);
    ASSERT_FALSE(list.empty());
    // A message from ReadAll taken through Unpack again still reports kGribOk and stays unpacked.
    EXPECT_EQ(kGribOk, list[0]->Unpack());
    EXPECT_TRUE(list[0]->IsUnpacked());
}

TEST(GribMessage, BoundsFollowScanningAndTheToolsNormalisation)
{
    const auto trim = InFileOrder(Fixture("scan.grb"), GribTool::Trim);
    for (const auto& m : trim) {
        float west, north, east, south;
        m->GetBounds(west, north, east, south);
        // With consecutive columns (0x20) the fixture spans -2 to 2; the other modes cross the
        // date line from 178 to -178. North and south are 41 and 38 in all eight.
        if (m->ScanningMode() & 0x20) {
            EXPECT_FLOAT_EQ(-2.0f, west);
            EXPECT_FLOAT_EQ(2.0f, east);
        } else {
            EXPECT_FLOAT_EQ(178.0f, west);
            EXPECT_FLOAT_EQ(-178.0f, east);
        }
        EXPECT_FLOAT_EQ(41.0f, north);
        EXPECT_FLOAT_EQ(38.0f, south);
    }
    GribMessage trimMessage(GribTool::Trim);
    GribMessage viewerMessage(GribTool::Viewer);
    // NormaliseLon differs per tool at the seam: trim sends both 180 and -180 to -180, the viewer
    // both to 180. Away from the seam a full turn is removed, so 190 becomes -170 and 370 becomes
    // 10.
    EXPECT_EQ(-180.0, trimMessage.NormaliseLon(180.0));
    EXPECT_EQ(-180.0, trimMessage.NormaliseLon(-180.0));
    EXPECT_EQ(180.0, viewerMessage.NormaliseLon(-180.0));
    EXPECT_EQ(180.0, viewerMessage.NormaliseLon(180.0));
    EXPECT_EQ(-170.0, trimMessage.NormaliseLon(190.0));
    EXPECT_EQ(10.0, viewerMessage.NormaliseLon(370.0));
}

TEST(GribMessage, ScalesGivingNonFiniteValuesAndCornersOffTheGlobeAreBad)
{
    // Latitudes and longitudes are in thousandths of a degree, so 90000 is the pole and -360000
    // one full turn west. At D = -30, 255 × 10^30 fits a float, while at D = -40, 65535 × 10^40
    // exceeds its largest value of about 3.4 × 10^38.
    const struct {
        const char* name;
        int d, e, bits;
        double r;
        int la1, lo1;
        int expected;
    } kCases[] = {
        {"10^D underflows (D = -2561)", -2561, 0, 8, 0, 1000, 0, kGribBad},
        {"10^D overflows (D = 400)", 400, 0, 8, 0, 1000, 0, kGribBad},
        {"2^E overflows", 0, 32767, 8, 0, 1000, 0, kGribBad},
        {"2^E underflows", 0, -32767, 8, 0, 1000, 0, kGribBad},
        {"widest value beyond a float", -40, 0, 16, 0, 1000, 0, kGribBad},
        {"reference beyond a float", 0, 0, 8, 1e60, 1000, 0, kGribBad},
        {"widest value just inside a float", -30, 0, 8, 0, 1000, 0, kGribOk},
        {"latitude beyond the pole", 0, 0, 8, 0, 6000000, 0, kGribBad},
        {"latitude at the pole", 0, 0, 8, 0, 90000, 0, kGribOk},
        {"longitude beyond a turn", 0, 0, 8, 0, 1000, -360001, kGribBad},
        {"longitude a turn west", 0, 0, 8, 0, 1000, -360000, kGribOk},
    };
    for (const auto& c : kCases) {
        MessageLayout layout;
        layout.d = c.d;
        layout.e = c.e;
        layout.bits = c.bits;
        layout.r = c.r;
        layout.la1 = c.la1;
        layout.lo1 = c.lo1;
        layout.lo2 = c.lo1 + 2000;
        GribMessage m(GribTool::Viewer);
        // Read accepts every case; the limits are enforced only by Unpack.
        ASSERT_EQ(kGribOk, ReadFromMemory(BuildMessage(layout), m)) << c.name;
        EXPECT_EQ(c.expected, m.Unpack()) << c.name;
        EXPECT_EQ(c.expected == kGribOk, m.IsUnpacked()) << c.name;
        // Neither the cut writer nor the .cgf export can take a refused message.
        float west, north, east, south;
        m.GetBounds(west, north, east, south);
        // A refused message must give no cut and no .cgf record, while for an accepted one both
        // must succeed.
        EXPECT_EQ(c.expected == kGribOk,
                  m.CutMessage(west, north, east, south, 0, 0).has_value())
            << c.name;
        std::string cgf;
        EXPECT_EQ(c.expected == kGribOk, m.WriteCgfRecord(cgf, m)) << c.name;
        // No unpacked cell may be infinite or NaN, whatever the case.
        for (float v : m.Values().cells)
            EXPECT_TRUE(std::isfinite(v)) << c.name;
    }
}

// The rows and columns the increments lay out from the corners must stay on the globe: a grid
// whose last row runs past a pole, or whose columns span more than one turn, is a bad message
// for both tools (its cuts would carry corners that neither reads).
TEST(GribMessage, RowsPastAPoleAndColumnsBeyondATurnAreBad)
{
    // Last row = la1 - (nj - 1) × dj: -88000 - 2 × 1000 = -90000 is the pole, while -88500 reaches
    // -90500; south to north, 88000 + 2000 = 90000. 361 columns of one degree span exactly 360
    // degrees, 362 span 361. On the Gaussian grid Dj is a count of parallels, so a Dj of 2 passes;
    // with increments of 65535 the corners of a bad case pass too.
    const struct {
        const char* name;
        int gridType, ni, nj, la1, la2, di, dj, scanningMode;
        int expected;
    } kCases[] = {
        {"last row at the south pole", 0, 2, 3, -88000, -90000, 1000, 1000, 0x00, kGribOk},
        {"last row past the south pole", 0, 2, 3, -88500, -90000, 1000, 1000, 0x00, kGribBad},
        {"65,534 rows running millions of degrees south", 0, 1, 65534, 90000, -90000, 1000,
         60000, 0x00, kGribBad},
        {"south to north, last row at the north pole", 0, 2, 3, 88000, 90000, 1000, 1000, 0x40,
         kGribOk},
        {"south to north, last row past the north pole", 0, 2, 3, 88500, 90000, 1000, 1000, 0x40,
         kGribBad},
        {"south to north, rows from the north corner past the south pole", 0, 2, 3, -90000,
         -89000, 1000, 1000, 0x40, kGribBad},
        {"columns spanning one turn (the seam twice)", 0, 361, 1, 0, 0, 1000, 1000, 0x00, kGribOk},
        {"columns spanning more than a turn", 0, 362, 1, 0, 0, 1000, 1000, 0x00, kGribBad},
        {"columns spanning more than a turn, east to west", 0, 362, 1, 0, 0, 1000, 1000, 0x80,
         kGribBad},
        {"Gaussian: Dj counts parallels", 4, 2, 3, 60000, -60000, 1000, 2, 0x00, kGribOk},
        {"no increments given", 0, 2, 3, -88500, -90000, 65535, 65535, 0x00, kGribOk},
    };
    for (const auto& c : kCases) {
        MessageLayout layout;
        layout.gridType = c.gridType;
        layout.ni = c.ni;
        layout.nj = c.nj;
        layout.la1 = c.la1;
        layout.la2 = c.la2;
        layout.lo1 = 0;
        layout.lo2 = 0;
        layout.di = c.di;
        layout.dj = c.dj;
        layout.scanningMode = c.scanningMode;
        layout.bits = 0; // a constant field: no packed values needed
        layout.packed.clear();
        // Reference 3 gives the constant field its value.
        layout.r = 3;
        for (GribTool tool : {GribTool::Trim, GribTool::Viewer}) {
            if (tool == GribTool::Trim && c.di == 65535)
                continue; // gribtrim takes no grid without increments at all
            GribMessage m(tool);
            ASSERT_EQ(kGribOk, ReadFromMemory(BuildMessage(layout), m)) << c.name;
            // Read must accept the layout; whether its rows and columns stay on the globe is
            // decided by Unpack.
            EXPECT_EQ(c.expected, m.Unpack()) << c.name;
        }
    }
}
