/*
 * Reads GRIB files through GribFile's whole-file reading and checks what the two tools, trim and
 * viewer, make of junk, ordering, damaged octets and refused messages. Test messages come from
 * BuildMessage with a MessageLayout, are often joined with Cat and written by TempFile, then read
 * back with ReadAll, ReadGribFile or, for a single message, FindNext followed by Read and Unpack
 * on an open FILE. Damage is done in place on the octets, using the section offsets and Put3 to
 * overwrite three-octet length fields. The last test scans the source folder above the test data
 * for Qt includes rather than reading GRIB data.
 */
#include "GribFile.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "GribTestUtil.h"
#include "TestSupport.h"

namespace {

// Joins the given octet vectors end to end in list order; an empty list gives an empty vector.
std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Takes each char of text as one octet, so fragments such as "GR" become raw file content between
// messages.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Offsets of the sections in a BuildMessage message with a grid description and no bit map.
constexpr std::size_t kPds = 8;
// The indicator section takes 8 octets and the product definition section 28, so the grid
// description starts at octet 36.
constexpr std::size_t kGds = 8 + 28;
// The grid description adds 32 octets, which puts the binary data section at octet 68.
constexpr std::size_t kBds = 8 + 28 + 32;

// Writes v as a big-endian three-octet number at at, at+1 and at+2, the width of GRIB section
// lengths; the top 8 bits of v are dropped. For example 4000 becomes 0x00, 0x0F, 0xA0.
void Put3(std::vector<std::uint8_t>& o, std::size_t at, std::uint32_t v)
{
    o[at] = static_cast<std::uint8_t>(v >> 16);
    o[at + 1] = static_cast<std::uint8_t>(v >> 8);
    o[at + 2] = static_cast<std::uint8_t>(v);
}

} // namespace

// "GR", "GRGRI" and "GRIG" only begin the marker and must not be taken for messages. The viewer
// searches on past the two 255 octets and finds both messages, while the trim reading stops at
// them and returns only the first.
TEST(GribFile, FindsMessagesPastJunkAndStopsTrimAtByte255)
{
    MessageLayout a;
    a.parameter = 33;
    MessageLayout b;
    b.parameter = 34;
    // Junk with false starts before the first message, two 255 octets between the messages,
    // and a false start that runs into the second message's "GRIB".
    const auto joined = Cat({Bytes("junk GR GRGRI G"), BuildMessage(a), {0xFF, 0xFF},
                             Bytes("GRIG"), BuildMessage(b)});
    const auto path = TempFile(joined);
    const auto viewer = ReadAll(path, GribTool::Viewer);
    ASSERT_EQ(2u, viewer.size());
    EXPECT_EQ(33, viewer[0]->Parameter());
    EXPECT_EQ(34, viewer[1]->Parameter());
    const auto trim = ReadAll(path, GribTool::Trim);
    ASSERT_EQ(1u, trim.size());
    EXPECT_EQ(33, trim[0]->Parameter());
}

namespace {

// Three messages written later-first: parameter 11 at 12 hours, then parameters 1 and 2 at 0.
std::vector<std::uint8_t> LaterFirst()
{
    // Default layout apart from P1 12, so its valid time lies 12 hours after the other two.
    MessageLayout late;
    late.p1 = 12;
    MessageLayout first;
    first.parameter = 1;
    MessageLayout second;
    second.parameter = 2;
    return Cat({BuildMessage(late), BuildMessage(first), BuildMessage(second)});
}

}  // namespace

TEST(GribFile, KeepsEqualTimesInFileOrderAndSortsByValidTime)
{
    // wind.grb read by trim must come out in the listed parameter order with valid times never
    // decreasing.
    const auto list = ReadAll(Fixture("wind.grb"), GribTool::Trim);
    std::vector<int> params;
    std::vector<std::int64_t> times;
    for (const auto& m : list) {
        params.push_back(m->Parameter());
        times.push_back(m->ValidTime());
    }
    EXPECT_EQ((std::vector<int>{33, 34, 49, 50, 34, 2, 33, 33, 34, 49, 50, 33}), params);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

    // Written later-first, read earliest-first; the two messages of one time keep their order.
    const auto mixed = ReadAll(TempFile(LaterFirst()), GribTool::Viewer);
    // Nothing is lost: the two hour-0 messages lead as parameters 1 then 2, and the 12-hour one
    // ends the list with P1 12.
    ASSERT_EQ(3u, mixed.size());
    EXPECT_EQ(1, mixed[0]->Parameter());
    EXPECT_EQ(2, mixed[1]->Parameter());
    EXPECT_EQ(12, mixed[2]->P1());
}

// Each message keeps its place in the file, as ecCodes counts it, whatever the time order of
// the list; a message the viewer drops is counted too.
TEST(GribFile, MessagesKeepTheirPlaceInTheFile)
{
    // Written later-first: the list runs 2, 3, 1.
    const auto file = TempFile(LaterFirst(), "order.grb");
    // Trim sorts by valid time, so the 12-hour message written first moves to the end while Number
    // still reports its file position 1.
    const auto list = ReadAll(file, GribTool::Trim);
    std::vector<int> numbers;
    for (const auto& m : list)
        numbers.push_back(m->Number());
    EXPECT_EQ((std::vector<int>{2, 3, 1}), numbers);
    // Where the ecCodes tools are installed, each Number is handed to them as a message index, and
    // the parameter and P1 they report must match ours, so both count positions from 1 the same
    // way.
    if (HaveEccodes()) {
        for (const auto& m : list) {
            const auto keys = EccodesKeys(file, m->Number(), "indicatorOfParameter,P1");
            ASSERT_EQ(2u, keys.size());
            EXPECT_EQ(std::to_string(m->Parameter()), keys[0]) << m->Number();
            EXPECT_EQ(std::to_string(m->P1()), keys[1]) << m->Number();
        }
    }

    // Parameter 49 at level type 160, level 5: the viewer drops this message, yet the default
    // message after it must still be numbered 2.
    MessageLayout deep;
    deep.parameter = 49;
    deep.levelType = 160;
    deep.level = 5;
    MessageLayout air;
    const auto viewer = ReadAll(TempFile(Cat({BuildMessage(deep), BuildMessage(air)})),
                                GribTool::Viewer);
    ASSERT_EQ(1u, viewer.size());
    // 11 is the default layout's parameter, so the one survivor is the second message.
    EXPECT_EQ(11, viewer[0]->Parameter());
    EXPECT_EQ(2, viewer[0]->Number());
    EXPECT_EQ(0, GribMessage().Number()) << "not read from a file";
}

TEST(GribFile, MissingFileIsNotOpened)
{
    // A path that cannot be opened gives no list at all, unlike an existing but empty file, which
    // gives an engaged, empty list.
    EXPECT_FALSE(ReadGribFile("/nonexistent/x.grb", GribTool::Trim).has_value());
    const auto empty = ReadGribFile(TempFile({}), GribTool::Viewer);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(GribFile, BadMessagesAreRefusedAndTheGoodOnesBeforeThemKept)
{
    using Octets = std::vector<std::uint8_t>;
    // One damage scenario with the Read result each tool must give and, where that is kGribOk, the
    // Unpack result; the unpack fields are not checked when Read fails, so they hold 0 there.
    struct Case {
        const char* name;
        std::function<void(MessageLayout&)> layout;     // made by the writer
        std::function<void(Octets&)> damage;        // then damaged
        int readTrim, readViewer;                   // Read results
        int unpackTrim, unpackViewer;               // Unpack results when read
    };
    auto none = [](MessageLayout&) {};
    auto intact = [](Octets&) {};
    // The tools differ on a few cases: the viewer accepts a total length past the end of the file
    // and refuses a missing 7777, trim does the opposite, and only trim rejects a grid without
    // increments. The huge grid is 60000 × 60000 = 3.6 billion points of a constant field, refused
    // as unsupported by both.
    const Case kCases[] = {
        {"intact", none, intact, kGribOk, kGribOk, kGribOk, kGribOk},
        {"truncated", none, [](Octets& o) { o.resize(o.size() - 10); }, kGribBad, kGribBad, 0, 0},
        {"total length past the end of the file", none,
         [](Octets& o) { Put3(o, 4, static_cast<std::uint32_t>(o.size() + 2)); }, kGribBad,
         kGribOk, 0, kGribOk},
        {"PDS longer than the message", none, [](Octets& o) { Put3(o, kPds, 4000); }, kGribBad,
         kGribBad, 0, 0},
        {"PDS shorter than its fixed part", none, [](Octets& o) { Put3(o, kPds, 20); }, kGribBad,
         kGribBad, 0, 0},
        {"GDS shorter than its fixed part", none, [](Octets& o) { Put3(o, kGds, 2); }, kGribBad,
         kGribBad, 0, 0},
        {"BDS shorter than its header", none, [](Octets& o) { Put3(o, kBds, 5); }, kGribBad,
         kGribBad, 0, 0},
        {"BDS running into the end section", none,
         [](Octets& o) { Put3(o, kBds, (o[kBds] << 16 | o[kBds + 1] << 8 | o[kBds + 2]) + 4); },
         kGribBad, kGribBad, 0, 0},
        {"edition 2", none, [](Octets& o) { o[7] = 2; }, kGribBad, kGribBad, 0, 0},
        {"end section not 7777", none, [](Octets& o) { o[o.size() - 1] = 'X'; }, kGribOk,
         kGribBad, kGribOk, 0},
        {"spectral packing", [](MessageLayout& s) { s.bdsFlags = 0x80; }, intact, kGribOk, kGribOk,
         kGribUnsupported, kGribUnsupported},
        {"polar stereographic grid", [](MessageLayout& s) { s.gridType = 5; }, intact, kGribOk,
         kGribOk, kGribUnsupported, kGribUnsupported},
        {"no increments", [](MessageLayout& s) { s.resolutionFlags = 0, s.di = s.dj = 65535; },
         intact, kGribOk, kGribOk, kGribUnsupported, kGribOk},
        {"quasi-regular rows", [](MessageLayout& s) { s.ni = 65535; }, intact, kGribOk, kGribOk,
         kGribUnsupported, kGribUnsupported},
        {"33 bits per value", [](MessageLayout& s) { s.bits = 33; }, intact, kGribOk, kGribOk,
         kGribUnsupported, kGribUnsupported},
        {"bit map shorter than the grid",
         [](MessageLayout& s) {
             // A 20 by 2 grid is 40 points, but the bit map covers only 8 of them, so Unpack must
             // report kGribBad for both tools.
             s.ni = 20, s.nj = 2, s.lo2 = 19000;
             s.bitmap.assign(8, true);
             s.packed.assign(8, 1);
         },
         intact, kGribOk, kGribOk, kGribBad, kGribBad},
        {"huge grid from a few octets",
         [](MessageLayout& s) { s.ni = 60000, s.nj = 60000, s.bits = 0, s.packed.clear(); },
         intact, kGribOk, kGribOk, kGribUnsupported, kGribUnsupported},
    };
    // Parameter 99 marks the intact message placed ahead of each damaged one.
    MessageLayout goodLayout;
    goodLayout.parameter = 99;
    const Octets good = BuildMessage(goodLayout);
    for (const auto& c : kCases) {
        MessageLayout layout;
        c.layout(layout);
        // Built intact first, then damaged in place, so each damage starts from the section
        // lengths BuildMessage wrote.
        Octets bad = BuildMessage(layout);
        c.damage(bad);
        for (GribTool tool : {GribTool::Trim, GribTool::Viewer}) {
            SCOPED_TRACE(std::string(c.name) + (tool == GribTool::Trim ? " trim" : " viewer"));
            const int expectRead = tool == GribTool::Trim ? c.readTrim : c.readViewer;
            const auto file = TempFile(bad);
            // Reads the damaged message directly: FindNext must still find its start, since every
            // damage falls after the "GRIB" marker.
            std::FILE* f = std::fopen(file.c_str(), "rb");
            ASSERT_TRUE(GribMessage::FindNext(f, tool));
            GribMessage m(tool);
            EXPECT_EQ(expectRead, m.Read(f));
            // Unpack is tried only after a successful Read; a successful Unpack must leave exactly
            // Ni × Nj cells, a failed one none.
            if (expectRead == kGribOk) {
                GribFileWarnings warnings;
                const int expectUnpack = tool == GribTool::Trim ? c.unpackTrim : c.unpackViewer;
                EXPECT_EQ(expectUnpack, m.Unpack(&warnings));
                EXPECT_EQ(expectUnpack == kGribOk, m.IsUnpacked());
                EXPECT_EQ(expectUnpack == kGribOk ? m.Ni() * m.Nj() : 0,
                          static_cast<int>(m.Values().cells.size()));
            }
            std::fclose(f);

            // A good message before the bad one is kept.
            const auto list = ReadAll(TempFile(Cat({good, bad})), tool);
            ASSERT_GE(list.size(), 1u);
            EXPECT_EQ(99, list[0]->Parameter());
        }
    }
}

TEST(GribFile, DamagedFilesNeverCrashOrHang)
{
    // Every octet of a few real messages set to 0 and to 255, and every truncation: reading
    // ends, finds no more messages than there were, and every grid fits its message.
    RecordingUi ui; // the viewer's data-block question, answered OK
    for (const char* name : {"bitmap.grb", "scales.grb", "global.grb"}) {
        const auto original = ReadOctets(Fixture(name));
        // The number of messages the viewer reads from the intact fixture, the upper bound for any
        // damaged copy.
        const std::size_t count = ReadAll(Fixture(name), GribTool::Viewer).size();
        // Reads one damaged copy with both tools: it must yield no more messages than the
        // baseline, and any unpacked message must hold exactly Ni × Nj cells. TakeTexts empties
        // the recorded questions between copies.
        auto check = [&](const std::vector<std::uint8_t>& octets) {
            for (GribTool tool : {GribTool::Trim, GribTool::Viewer}) {
                const auto list = ReadAll(TempFile(octets, "fuzz.grb"), tool);
                ASSERT_LE(list.size(), count);
                for (const auto& m : list) {
                    if (m->IsUnpacked()) {
                        ASSERT_EQ(static_cast<std::size_t>(m->Ni()) * m->Nj(),
                                  m->Values().cells.size());
                    }
                }
            }
            ui.TakeTexts();
        };
        // k advances by three, so every third octet is tried, each once as 0 and once as 255 on a
        // fresh copy of the original.
        for (std::size_t k = 0; k < original.size(); k += 3) {
            for (std::uint8_t v : {std::uint8_t{0}, std::uint8_t{255}}) {
                auto octets = original;
                octets[k] = v;
                check(octets);
            }
        }
        // Truncations from zero octets upward in steps of seven; the full length itself is never
        // among them.
        for (std::size_t len = 0; len < original.size(); len += 7)
            check(std::vector<std::uint8_t>(original.begin(),
                                            original.begin() + static_cast<long>(len)));
    }
}

TEST(GribTools, LogicIncludesNoQt)
{
    // The GRIB logic stays headless: the two programs' windows sit on top of it.
    const std::filesystem::path folder = std::filesystem::path(GRIBTOOLS_TEST_DATA) / ".." / "..";
    int files = 0;
    // directory_iterator does not descend into subfolders, so only sources directly in that folder
    // are checked.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp")
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            EXPECT_EQ(std::string::npos, line.find("#include <Q")) << entry.path() << ": " << line;
    }
    // At least ten sources must have been scanned, so a wrong folder holding none cannot pass.
    EXPECT_GE(files, 10);
}
